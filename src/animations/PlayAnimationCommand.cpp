/*
 * Both commands hand their animation to one shared routine, which waits on the scene's manager or,
 * without one, logs a warning and ends.
 */
#include "animations/PlayAnimationCommand.h"

#include "Engine/Log.h"
#include "animations/TalvexAnimationManager.h"

namespace Talvex::Animations {

namespace {
// The suspended routine keeps just the pointer in command, so callers pass string literals.
Engine::Routine Play(const TalvexAnimation* animation, const char* command) {
    auto* manager = TalvexAnimationManager::Instance();
    if (!manager) {
        Engine::Log::Warning(std::string(command) + ": no animation manager in the scene; nothing is played");
        co_return;
    }
    co_await manager->PlayAnimationRoutine(animation);
}
}  // namespace

Engine::Routine PlayAnimationCommand::ExecuteRoutine() { return Play(Animation.Get(), "PlayAnimationCommand"); }

Engine::Routine PlayAnimationCommandSO::ExecuteRoutine() { return Play(_animation.Get(), "PlayAnimationCommandSO"); }

}  // namespace Talvex::Animations
