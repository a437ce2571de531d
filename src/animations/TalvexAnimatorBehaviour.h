#pragma once
// Attached to a state of the car's controller: tells whether the state has played through since
// it was last entered, for code that watches one state rather than a layer.
#include "Anim/Controller.h"
#include "Engine/Object.h"
#include "animations/TalvexAnimation.h"

namespace Talvex::Animations {

class TalvexAnimatorBehaviour : public Anim::StateBehaviour {
public:
    // Close enough to the end that a frame's rounding does not leave it unfinished.
    static constexpr float FinishedTime = 0.99f;

    Engine::Handle<TalvexAnimation> _animation;
    bool _isFinished = false;

    void OnStateEnter(Anim::Animator&, const Anim::StateInfo&, int) override { _isFinished = false; }
    void OnStateUpdate(Anim::Animator&, const Anim::StateInfo& info, int) override {
        if (info.normalizedTime >= FinishedTime) _isFinished = true;
    }

    template <class V>
    void Visit(V& v) {
        v("_animation", _animation);
    }
};

}  // namespace Talvex::Animations
