#pragma once

namespace Talvex {
// Settings assets and UI components that hold run-time state implement it; the
// view manager and the configuration manager reset them at teardown.
class IResettable {
public:
    virtual ~IResettable() = default;
    virtual void Reset() = 0;
};
}  // namespace Talvex
