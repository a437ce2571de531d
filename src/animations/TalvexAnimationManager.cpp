/*
 * Plays car motions by setting one boolean on the animation controller and watching a layer of it.
 * Init finds the controller and subscribes to the end of view changes; the handler runs a command
 * list when the new view is a configuration step, and OnDestroy drops the subscription. A play
 * request goes through PlayAnimationRoutine, which records it in _requests under the parameter's
 * hash, sets the value and waits for the layer to start and come to rest. That record tells a
 * second request, made before the next controller update, which value the controller still holds.
 */
#include "animations/TalvexAnimationManager.h"

#include <algorithm>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Time.h"
#include "Kavra/Product.h"
#include "animations/TalvexAnimation.h"
#include "commands/TalvexCommandExecutor.h"
#include "core/KavraUtils.h"
#include "core/TalvexConstants.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Animations {

Engine::Routine TalvexAnimationManager::Init() {
    // A controller already set, by SetAnimator or through Visit, is kept; the product is searched
    // only when there is none.
    if (!_animator) {
        if (auto* product = KavraUtils::CurrentProduct())
            _animator = product->GetGameObject()->GetComponentInChildren<Anim::Animator>(true);
    }
    if (!_animator) Engine::Log::Warning("TalvexAnimationManager: the car model has no animation controller; car animations do nothing");
    // The flag keeps a repeated Init from adding the handler twice.
    if (auto* views = Views::TalvexViewManager::Instance(); views && !_subscribed) {
        views->ChangeViewEnded.Add(this, &TalvexAnimationManager::OnChangeViewEnded);
        _subscribed = true;
    }
    co_return;
}

void TalvexAnimationManager::OnDestroy() { Unsubscribe(); }

// The flag is cleared even when the view manager is already gone, so a second call does nothing
// and a later Init can subscribe again.
void TalvexAnimationManager::Unsubscribe() {
    if (!_subscribed) return;
    if (auto* views = Views::TalvexViewManager::Instance())
        views->ChangeViewEnded.Remove(this, &TalvexAnimationManager::OnChangeViewEnded);
    _subscribed = false;
}

void TalvexAnimationManager::OnChangeViewEnded(const Views::TalvexViewSO*, const Views::TalvexViewSO* newView) {
    const auto* constants = TalvexConstants::Constants();
    if (!constants || !newView) return;
    const auto& steps = constants->Views.ConfigSteps;
    // Steps match by the identity of the view object; an empty step list matches nothing.
    const bool isStep = std::any_of(steps.begin(), steps.end(), [&](const auto& s) { return s.Get() == newView; });
    if (!isStep) return;
    if (auto* executor = Commands::TalvexCommandExecutor::Instance()) executor->ExecuteCommands(this, _enterConfigCommands);
}

void TalvexAnimationManager::PlayAnimation(const TalvexAnimation* animation, std::function<void()> onComplete) {
    StartRoutine(PlayAnimationRoutine(animation, std::move(onComplete)));
}

// The branches that only log fall through to onComplete as well. The asset is read only before the
// first wait; the waits work on copied values.
Engine::Routine TalvexAnimationManager::PlayAnimationRoutine(const TalvexAnimation* animation,
                                                             std::function<void()> onComplete) {
    Anim::Animator* animator = _animator.Get();
    if (!animation) {
        Engine::Log::Warning("TalvexAnimationManager: play without an animation asset; nothing to play");
    } else if (!animator) {
        Engine::Log::Warning("TalvexAnimationManager: no animation controller to play '" + animation->Name() + "'");
    } else if (!animator->HasParameter(animation->ParameterName)) {
        Engine::Log::Warning("TalvexAnimationManager: '" + animation->Name() + "' sets parameter '" +
                             animation->_parameterName + "', which the car's controller does not have");
    } else {
        const std::int32_t parameter = animation->ParameterName;
        const int layer = animation->ParameterLayer;
        const bool present = GetAnimationState(parameter);
        // A value set earlier that the controller has not taken yet never reaches it: what
        // moves the car is the change from the value the controller holds.
        ParameterRequest& request = _requests[parameter];
        const std::uint64_t updates = UpdatesSoFar();
        // Serial 0 marks an entry that operator[] has just created, so there is no earlier
        // request. Example: the controller holds false and a toggle sets true. A second toggle
        // before the next update reads back true and sets false, while oldValue is still false
        // from the record; the two are equal, so it does not wait for a start.
        const bool oldValue = request.serial != 0 && request.updates == updates ? request.heldValue : present;
        const bool newValue = animation->ParameterToggleValue ? !present : animation->ParameterBoolValue;
        request = ParameterRequest{++_requestSerial, oldValue, updates};
        // Copied because a later request overwrites the entry and SetAnimator clears the map; the
        // wait detects both by comparing this number.
        const std::uint64_t serial = request.serial;
        // Read before the value is set, as the baseline that shows the layer has moved to another
        // state.
        const std::int32_t stateBefore = TargetState(*animator, layer).nameHash;
        animator->SetBool(parameter, newValue);
        // The controller takes the new value on its next update; a wait tested now would see the
        // old state at rest.
        const Engine::Handle<Anim::Animator> watched(animator);
        // A car taken away mid-motion ends the wait instead of holding the list forever, and so
        // does a new state with nothing to play (a clip whose keys were all dropped), and a later
        // request of the parameter, after which this value never reaches the controller.
        if (oldValue != animation->ParameterBoolValue && newValue != oldValue) {
            co_await Engine::WaitUntil([this, watched, layer, stateBefore, parameter, serial] {
                // IsAnimating does not ask what started the motion, so one already running on the
                // layer ends this wait at once.
                if (!watched || IsAnimating(layer) || TargetState(*watched.Get(), layer).nameHash != stateBefore)
                    return true;
                const auto it = _requests.find(parameter);
                return it == _requests.end() || it->second.serial != serial;
            });
        }
        // Also reached when the start wait was skipped or cut short by a later request, so the
        // routine still waits out whatever the layer is playing.
        co_await Engine::WaitWhile([this, watched, layer] { return watched && IsAnimating(layer); });
    }
    if (onComplete) onComplete();
}

// Example: a request made late in frame 10 counts 10, and one made in the Messages phase of frame
// 11 counts 11 - 1 = 10. Equal counts mean no update ran between them, so the first is still
// pending.
std::uint64_t TalvexAnimationManager::UpdatesSoFar() {
    const std::uint64_t frames = Engine::Time::FrameCount();
    const auto* runtime = Engine::Runtime::Current();
    if (runtime == nullptr) return frames;
    switch (runtime->CurrentPhase()) {
        // The frame's update has not run yet; during it, the controller may not have either.
        case Engine::Phase::Messages:
        case Engine::Phase::Update: return frames - 1;
        default: return frames;
    }
}

Anim::StateInfo TalvexAnimationManager::TargetState(const Anim::Animator& animator, int layer) {
    return animator.IsInTransition(layer) ? animator.GetNextStateInfo(layer) : animator.GetCurrentStateInfo(layer);
}

bool TalvexAnimationManager::IsAnimating(int layer) const {
    const Anim::Animator* animator = _animator.Get();
    if (!animator) return false;
    const Anim::StateInfo info = TargetState(*animator, layer);
    // A two-second state at 0.4 is animating and at 1.0 is finished; a state of length 0 never
    // counts, whatever its time.
    return info.normalizedTime < 1.0f && info.length > 0.0f;
}

bool TalvexAnimationManager::GetAnimationState(std::int32_t parameterName) const {
    const Anim::Animator* animator = _animator.Get();
    // The parameter's existence is checked before its value is read, so an unknown one gives
    // false.
    return animator && animator->HasParameter(parameterName) && animator->GetBool(parameterName);
}

bool TalvexAnimationManager::GetAnimationState(std::string_view parameterName) const {
    return GetAnimationState(Anim::StringToHash(parameterName));
}

int TalvexAnimationManager::LayerOf(std::string_view parameterName) const {
    const Anim::Animator* animator = _animator.Get();
    const Anim::AnimatorController* controller = animator ? animator->controller.Get() : nullptr;
    if (!controller) return -1;
    // Layers are searched in index order: if layers 0 and 2 both test the parameter, the result is
    // 0.
    for (std::size_t i = 0; i < controller->layers.size(); ++i) {
        for (const auto& transition : controller->layers[i].transitions) {
            for (const auto& condition : transition.conditions)
                if (condition.parameter == parameterName) return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace Talvex::Animations
