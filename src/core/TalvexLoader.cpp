/*
 * Registers each loader with the start-up before running its spawn step.
 */
#include "core/TalvexLoader.h"

#include "core/TalvexBootstrap.h"

namespace Talvex {
void TalvexLoader::Awake() {
    TalvexBootstrap::RegisterLoader(this);
    DoSpawn();
}
}  // namespace Talvex
