#include "bridges/TalvexInactiveBridges.h"

#include "Engine/Serialization.h"

ENGINE_TYPE(Talvex::Bridges::TalvexInactiveBridge, Talvex::Bridges::TalvexBridge);
ENGINE_TYPE(Talvex::Bridges::TalvexIOSBridge, Talvex::Bridges::TalvexInactiveBridge);
ENGINE_TYPE(Talvex::Bridges::TalvexReactBridge, Talvex::Bridges::TalvexInactiveBridge);
ENGINE_TYPE(Talvex::Bridges::TalvexEditorBridge, Talvex::Bridges::TalvexInactiveBridge);

namespace Talvex::Bridges {

// No single-instance registration: the component goes at once, so it never
// answers messages sent to the bridge object nor counts as a manager.
void TalvexInactiveBridge::Awake() { Engine::DestroyImmediate(this); }

}  // namespace Talvex::Bridges
