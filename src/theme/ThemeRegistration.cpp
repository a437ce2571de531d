/*
 * Registers the theme manager with the engine's type registry, as a kind of component.
 */
#include "theme/ThemeRegistration.h"

#include "Engine/Serialization.h"
#include "theme/TalvexThemeManager.h"

namespace Talvex::Theme {

void RegisterTheme() {
    using Engine::Types::Register;
    Register<TalvexThemeManager, Engine::Component>();
}

}  // namespace Talvex::Theme
