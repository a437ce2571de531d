#pragma once
// The car's own animations: sets a parameter of the model's animation controller from an
// animation asset and waits for the motion it starts to finish, and runs a command list each time
// a configuration step is entered.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Anim/Animator.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "commands/ITalvexCommand.h"
#include "core/TalvexManager.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Animations {

class TalvexAnimation;

class TalvexAnimationManager : public TalvexManager<TalvexAnimationManager> {
public:
    Commands::CommandList _enterConfigCommands;

    Anim::Animator* Animator() const { return _animator.Get(); }
    // Init takes the current product's controller; a scene without the product framework sets one.
    void SetAnimator(Anim::Animator* animator) {
        _animator = animator;
        _requests.clear();
    }

    void PlayAnimation(const TalvexAnimation* animation, std::function<void()> onComplete = {});
    // Sets the parameter, then waits (testing once per frame) for the watched layer to start
    // moving, when the parameter takes a new value, and to come to rest. Without a controller,
    // or for a parameter it does not have, one line and it completes at once: a command list
    // must not stall on a missing car. Of two requests for one parameter before the controller
    // takes the first, the later wins: the motion is judged from the value the controller
    // holds, and the earlier request stops waiting for a start that will not come.
    Engine::Routine PlayAnimationRoutine(const TalvexAnimation* animation, std::function<void()> onComplete = {});

    // While the layer's state (the one it fades into, during a cross-fade) has not played through.
    bool IsAnimating(int layer) const;
    // The parameter's value; false without a controller.
    bool GetAnimationState(std::int32_t parameterName) const;
    bool GetAnimationState(std::string_view parameterName) const;
    // The first layer of the controller whose transitions test the parameter; -1 when none does.
    int LayerOf(std::string_view parameterName) const;

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexAnimationManager>::Visit(v);
        v("_enterConfigCommands", _enterConfigCommands);
        v("_animator", _animator);
    }

    void OnDestroy() override;

protected:
    Engine::Routine Init() override;

private:
    void OnChangeViewEnded(const Views::TalvexViewSO* oldView, const Views::TalvexViewSO* newView);
    void Unsubscribe();
    // The state a layer plays, or fades into while cross-fading.
    static Anim::StateInfo TargetState(const Anim::Animator& animator, int layer);
    // Update phases the frame loop has run so far: a value set now is taken by the next one.
    static std::uint64_t UpdatesSoFar();

    // The latest request of a parameter: the value the controller held before it, and when it
    // was made, so that a request made before the controller took it can be replaced.
    struct ParameterRequest {
        std::uint64_t serial = 0;
        bool heldValue = false;
        std::uint64_t updates = 0;
    };

    Engine::Handle<Anim::Animator> _animator;
    std::unordered_map<std::int32_t, ParameterRequest> _requests;
    std::uint64_t _requestSerial = 0;
    bool _subscribed = false;
};

}  // namespace Talvex::Animations
