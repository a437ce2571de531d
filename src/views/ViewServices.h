#pragma once
// What the view manager asks of the subsystems built on top of it. The manager that implements
// one provides it on the runtime's typed services (Engine/Services.h) when it is created.
#include <string>

namespace Talvex::Views {

// The environment manager: the theme of the current environment and time of day. Without it
// the views return to the data document's theme.
class IEnvironmentTheme {
public:
    virtual ~IEnvironmentTheme() = default;
    virtual std::string CurrentEnvironmentThemeId() const = 0;
};

}  // namespace Talvex::Views
