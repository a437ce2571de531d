#pragma once
// What the UI components ask of the environment manager, which is built on top of nothing they
// own: the current environment, its theme, and leaving the AR view. The environment manager
// provides it on the runtime's typed services (Engine/Services.h); components ask each time.
#include <string>

namespace Talvex::UIComponents {

class IEnvironmentState {
public:
    virtual ~IEnvironmentState() = default;
    virtual std::string CurrentEnvironmentId() const = 0;
    virtual std::string CurrentEnvironmentThemeId() const = 0;
    virtual std::string StudioEnvironmentId() const = 0;
    virtual void LeaveAR() = 0;
};

}  // namespace Talvex::UIComponents
