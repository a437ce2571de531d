#pragma once
// The commands that play a car animation and wait for its motion to end: one a component in a
// scene's command list, one a shared command asset.
#include "Engine/Object.h"
#include "animations/TalvexAnimation.h"
#include "commands/TalvexCommand.h"
#include "commands/TalvexCommandSO.h"

namespace Talvex::Animations {

class PlayAnimationCommand : public Commands::TalvexCommand {
public:
    Engine::Handle<TalvexAnimation> Animation;

    Engine::Routine ExecuteRoutine() override;

    template <class V>
    void Visit(V& v) {
        Commands::TalvexCommand::Visit(v);
        v("Animation", Animation);
    }
};

class PlayAnimationCommandSO : public Commands::TalvexCommandSO {
public:
    Engine::Handle<TalvexAnimation> _animation;

    Engine::Routine ExecuteRoutine() override;

    template <class V>
    void Visit(V& v) {
        Commands::TalvexCommandSO::Visit(v);
        v("_animation", _animation);
    }
};

}  // namespace Talvex::Animations
