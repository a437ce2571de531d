/*
 * Makes the backdrop switcher known to the type registry as a component, so content can name it.
 */
#include "env/EnvRegistration.h"

#include "Engine/Serialization.h"
#include "env/StudioSwitcher.h"

namespace Talvex::Env {

void RegisterEnv() {
    using Engine::Types::Register;
    Register<StudioSwitcher, Engine::Component>();
}

}  // namespace Talvex::Env
