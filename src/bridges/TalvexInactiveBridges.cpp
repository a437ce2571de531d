#include "bridges/TalvexInactiveBridges.h"

#include "Engine/Serialization.h"

namespace Talvex::Bridges {

// No single-instance registration, so the component never answers messages
// sent to the bridge object; disabled, it never counts as a manager either.
// The removal itself is left to the end of the frame: the engine is walking the
// object's components while this runs.
void TalvexInactiveBridge::Awake() {
    SetEnabled(false);
    Engine::Destroy(this);
}

}  // namespace Talvex::Bridges
