#pragma once
// The animation controller component: runs an AnimatorController on the object
// it sits on and writes the clips' poses into the transforms of that object's
// children, once per frame in the update phase at game time.
//
// Per frame and layer: a transition whose conditions hold starts (triggers it
// uses are consumed), the playing states advance, behaviours get their updates,
// a finished cross-fade leaves its source state, and the blended pose is written.
// Channels no clip of the controller animates are never written. A transition out
// of a fade's target cuts the fade short: the target becomes the source at once.
//
// Bad input is logged once and ignored: an unknown parameter name or hash, a
// node path no child has, a transition to an unknown state; a non-finite value
// never reaches a transform.
#include <cstdint>
#include <memory>
#include <string_view>

#include "Anim/Controller.h"
#include "Anim/Hash.h"
#include "Engine/Component.h"
#include "Engine/Object.h"

namespace Anim {

class Animator : public Engine::Component {
public:
    Animator();
    ~Animator() override;

    Engine::Handle<AnimatorController> controller;

    // Replaces the controller and starts every layer in its default state.
    void SetController(AnimatorController* value);
    // Binds the current controller now (the first update does it otherwise); from a
    // behaviour's callback, on the next update.
    void Rebind();

    bool HasParameter(std::int32_t hash) const;
    bool HasParameter(std::string_view name) const;
    bool GetBool(std::int32_t hash) const;
    bool GetBool(std::string_view name) const;
    void SetBool(std::int32_t hash, bool value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::int32_t hash) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(std::int32_t hash, float value);  // a non-finite value is ignored
    void SetFloat(std::string_view name, float value);
    int GetInteger(std::int32_t hash) const;
    int GetInteger(std::string_view name) const;
    void SetInteger(std::int32_t hash, int value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::int32_t hash);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::int32_t hash);
    void ResetTrigger(std::string_view name);

    int LayerCount() const;
    int GetLayerIndex(std::string_view name) const;  // -1 when there is none
    // The state a layer plays; while cross-fading, the one it leaves. An empty info
    // (no name, normalised time 0) for a layer that does not exist.
    StateInfo GetCurrentStateInfo(int layer) const;
    // The state a layer cross-fades into; an empty info when not in transition.
    StateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Jumps a layer to a state at a normalised time, without a cross-fade.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    void Play(std::int32_t stateHash, int layer = 0, float normalizedTime = 0.0f);

    // Behaviours added in code to a state of a layer (by state name), after those from
    // content. False when the layer or state does not exist.
    bool AddBehaviour(int layer, std::string_view state, std::unique_ptr<StateBehaviour> behaviour);
    // The first behaviour of type T on any state.
    template <class T>
    T* GetBehaviour() const {
        for (int i = 0;; ++i) {
            StateBehaviour* b = BehaviourAt(i);
            if (!b) return nullptr;
            if (auto* t = dynamic_cast<T*>(b)) return t;
        }
    }

    // Advances by `seconds` of game time; the frame loop calls it with the frame's delta.
    void Advance(float seconds);
    float speed = 1.0f;

    void Update() override;

    template <class V>
    void Visit(V& v) {
        Engine::Component::Visit(v);
        v("controller", controller);
        v("speed", speed);
    }

private:
    StateBehaviour* BehaviourAt(int index) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Anim
