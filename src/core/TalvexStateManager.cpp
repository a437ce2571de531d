#include "core/TalvexStateManager.h"

#include "Engine/Runtime.h"
#include "core/TalvexConstants.h"

namespace Talvex {

bool TalvexStateManager::IsMobilePlatform() const {
    auto* rt = Engine::Runtime::Current();
    if (rt && rt->Platform().isHandheld) return true;
    auto* c = TalvexConstants::Constants();
    return c && c->Debug.ForceMobile;
}

// The platform facts read the settings (Debug.ForceMobile): load them as the scene
// comes up. This first read is also what the start-up's first step waits for.
void TalvexStateManager::SpawnInit() { TalvexConstants::Constants(); }

Engine::Routine TalvexStateManager::Init() { co_return; }

}  // namespace Talvex
