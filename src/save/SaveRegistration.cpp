/*
 * Makes the save manager known to the engine's type registry as a component.
 */
#include "save/SaveRegistration.h"

#include "Engine/Serialization.h"
#include "save/TalvexSaveManager.h"

namespace Talvex::Save {

void RegisterSave() {
    using Engine::Types::Register;
    Register<TalvexSaveManager, Engine::Component>();
}

}  // namespace Talvex::Save
