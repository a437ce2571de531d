/*
 * Makes the screen manager and the overlay layer known to the engine's type registry as
 * components.
 */
#include "screen/ScreenRegistration.h"

#include "Engine/Serialization.h"
#include "screen/TalvexOverlayLayer.h"
#include "screen/TalvexScreenManager.h"

namespace Talvex::Screen {

void RegisterScreen() {
    using Engine::Types::Register;
    Register<TalvexScreenManager, Engine::Component>();
    Register<TalvexOverlayLayer, Engine::Component>();
}

}  // namespace Talvex::Screen
