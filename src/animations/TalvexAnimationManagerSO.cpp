/*
 * Forwards play requests from content to the scene's animation manager: a path is loaded into an
 * asset first, and a failed step logs a warning and ends the request.
 */
#include "animations/TalvexAnimationManagerSO.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "animations/TalvexAnimation.h"
#include "animations/TalvexAnimationManager.h"

namespace Talvex::Animations {

void TalvexAnimationManagerSO::PlayAnimation(const TalvexAnimation* animation) const {
    auto* manager = TalvexAnimationManager::Instance();
    if (!manager) {
        Engine::Log::Warning("TalvexAnimationManagerSO: no animation manager in the scene; the animation is not played");
        return;
    }
    // The routine is started on the manager, and the caller does not wait for it. A null animation
    // is reported inside the routine.
    manager->StartRoutine(manager->PlayAnimationRoutine(animation));
}

void TalvexAnimationManagerSO::PlayAnimationByPath(const std::string& path) {
    auto* animation = Engine::Resources::Load<TalvexAnimation>(path);
    if (!animation) {
        Engine::Log::Warning("TalvexAnimationManagerSO: no animation asset at '" + path + "'");
        return;
    }
    PlayAnimation(animation);
}

}  // namespace Talvex::Animations
