/*
 * Implements the component's public calls on the runtime data that Impl builds from the
 * controller: parameter values, layers and their states. Calls that touch layers first make sure a
 * binding exists, so they may be used before the first update. Each frame Update passes the
 * game-time delta to Advance, which steps the layers in order and then writes the pose. The
 * counter `updating` is raised while behaviour callbacks can run, and Rebind reads it to decide
 * whether the layers may be replaced now or later.
 */
#include "Anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "AnimatorImpl.h"
#include "Engine/Log.h"
#include "Engine/Time.h"

namespace Anim {

Animator::Animator() : impl_(std::make_unique<Impl>(*this)) { RegisterTypes(); }
// Defined here because destroying impl_ needs the complete Impl, which the public header only
// declares.
Animator::~Animator() = default;

void Animator::SetController(AnimatorController* value) {
    controller = value;
    Rebind();
}

// Binding starts from nothing: parameters return to their defaults, layers to their default
// states, and behaviours added in code are dropped. A deferred request only sets a flag, so until
// it is carried out the old layers stay in use.
void Animator::Rebind() {
    if (impl_->updating == 0) impl_->Bind();
    else impl_->rebind = true;  // a behaviour asked: binding now would pull the layers from under the update
}

bool Animator::HasParameter(std::int32_t hash) const {
    impl_->EnsureBound();
    return impl_->ParamIndex(hash) >= 0;
}
bool Animator::HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }

bool Animator::GetBool(std::int32_t hash) const {
    auto* p = impl_->Find(hash, {});
    return p && p->value != 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    auto* p = impl_->Find(StringToHash(name), name);
    return p && p->value != 0.0f;
}
void Animator::SetBool(std::int32_t hash, bool value) {
    if (auto* p = impl_->Find(hash, {})) p->value = value ? 1.0f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = impl_->Find(StringToHash(name), name)) p->value = value ? 1.0f : 0.0f;
}

float Animator::GetFloat(std::int32_t hash) const {
    auto* p = impl_->Find(hash, {});
    return p ? p->value : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
    auto* p = impl_->Find(StringToHash(name), name);
    return p ? p->value : 0.0f;
}
void Animator::SetFloat(std::int32_t hash, float value) { impl_->SetNumber(impl_->Find(hash, {}), value); }
void Animator::SetFloat(std::string_view name, float value) { impl_->SetNumber(impl_->Find(StringToHash(name), name), value); }

// The cast drops the fraction, so a parameter set to 2.7 through SetFloat reads 2 and one set to
// -2.7 reads -2. Being stored as a float, whole numbers are exact up to 16777216 in size.
int Animator::GetInteger(std::int32_t hash) const {
    auto* p = impl_->Find(hash, {});
    return p ? static_cast<int>(p->value) : 0;
}
int Animator::GetInteger(std::string_view name) const {
    auto* p = impl_->Find(StringToHash(name), name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetInteger(std::int32_t hash, int value) {
    if (auto* p = impl_->Find(hash, {})) p->value = static_cast<float>(value);
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = impl_->Find(StringToHash(name), name)) p->value = static_cast<float>(value);
}

void Animator::SetTrigger(std::int32_t hash) {
    if (auto* p = impl_->Find(hash, {})) p->value = 1.0f;
}
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = impl_->Find(StringToHash(name), name)) p->value = 1.0f;
}
void Animator::ResetTrigger(std::int32_t hash) {
    if (auto* p = impl_->Find(hash, {})) p->value = 0.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = impl_->Find(StringToHash(name), name)) p->value = 0.0f;
}

int Animator::LayerCount() const {
    impl_->EnsureBound();
    return static_cast<int>(impl_->layers.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
    impl_->EnsureBound();
    for (std::size_t i = 0; i < impl_->layers.size(); ++i)
        if (impl_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

StateInfo Animator::GetCurrentStateInfo(int layer) const {
    impl_->EnsureBound();
    if (layer < 0 || layer >= LayerCount()) return {};
    const auto& l = impl_->layers[layer];
    return impl_->Info(l, l.current, l.time);
}

// Outside a fade `next` is -1, and that index goes to Info as it is.
StateInfo Animator::GetNextStateInfo(int layer) const {
    impl_->EnsureBound();
    if (layer < 0 || layer >= LayerCount()) return {};
    const auto& l = impl_->layers[layer];
    return impl_->Info(l, l.next, l.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    impl_->EnsureBound();
    return layer >= 0 && layer < LayerCount() && impl_->layers[layer].next >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) { Play(StringToHash(state), layer, normalizedTime); }

void Animator::Play(std::int32_t stateHash, int layer, float normalizedTime) {
    impl_->EnsureBound();
    if (layer < 0 || layer >= LayerCount()) {
        Engine::Log::Warning(impl_->Label() + ": no layer " + std::to_string(layer) + " to play a state on");
        return;
    }
    auto& l = impl_->layers[layer];
    int target = -1;
    for (std::size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].hash == stateHash) target = static_cast<int>(i);
    if (target < 0) {
        Engine::Log::Warning(impl_->Label() + ": layer '" + l.name + "' has no state with hash " + std::to_string(stateHash));
        return;
    }
    // Layer time is kept in seconds: 0.5 on a state whose ClipLength is 1.2 starts at 0.6.
    // Negative and non-finite positions start at 0.
    const double time = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * Impl::ClipLength(l.states[target]) : 0.0;
    // Keeps a Rebind made by an exit or enter callback from destroying the layers while this
    // method still works on them.
    ++impl_->updating;
    // A layer that was never entered owes no exit calls. In the middle of a fade both states are
    // playing, so both are left, the target first. The exits run before any field changes, so a
    // callback that queries the layer still finds the old state.
    if (l.entered) {
        if (l.next >= 0) impl_->Exit(layer, l.next, l.nextTime);
        impl_->Exit(layer, l.current, l.time);
    }
    auto& after = impl_->layers[layer];
    after.next = -1;
    after.fadeElapsed = after.fadeDuration = 0.0;
    after.current = target;
    after.time = time;
    after.entered = true;
    // Comes after the fields are set, so a behaviour asking for the current state from its enter
    // callback gets the new one.
    impl_->Enter(layer, target, time);
    --impl_->updating;
}

bool Animator::AddBehaviour(int layer, std::string_view state, std::unique_ptr<StateBehaviour> behaviour) {
    impl_->EnsureBound();
    if (!behaviour || layer < 0 || layer >= LayerCount()) return false;
    for (auto& s : impl_->layers[layer].states) {
        if (s.def->name != state) continue;
        // The behaviour is owned by the bound copy of the state, not by the controller asset, so
        // other animators don't get it and the next bind destroys it.
        s.behaviours.push_back(std::move(behaviour));
        return true;
    }
    return false;
}

// Numbers the behaviours across layers and states by counting `index` down. With two on the first
// state and one on the second, index 2 falls to 0 at the third. The null past the end is what
// stops the loop in GetBehaviour.
StateBehaviour* Animator::BehaviourAt(int index) const {
    impl_->EnsureBound();
    for (auto& l : impl_->layers)
        for (auto& s : l.states)
            for (auto& bh : s.behaviours)
                if (index-- == 0) return bh.get();
    return nullptr;
}

void Animator::Advance(float seconds) {
    impl_->EnsureBound();
    if (impl_->layers.empty()) return;
    // A negative, zero or non-finite delta becomes 0. The layers are still stepped and the pose
    // still written, only no time passes.
    const double dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    ++impl_->updating;
    for (std::size_t i = 0; i < impl_->layers.size(); ++i) impl_->StepLayer(static_cast<int>(i), dt);
    // Runs once after the loop, because the pose blends later layers over earlier ones and needs
    // all of them at their new times.
    impl_->Evaluate();
    --impl_->updating;
}

void Animator::Update() { Advance(Engine::Time::DeltaTime()); }

}  // namespace Anim
