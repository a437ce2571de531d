/*
 * Runs the state machine of each layer and the parameters that drive it. StepLayer fires the enter
 * callbacks of the first state, lets Choose pick at most one transition, has Start begin it, then
 * advances the clocks, calls the update callbacks and ends a finished fade. Start enters the
 * target when a fade begins, while FinishFade exits the source when it ends, so both states
 * receive updates in between. Callbacks get the animator itself and may change parameters or
 * states, so layer data is read again or copied around them.
 */
#include "AnimatorImpl.h"

#include <algorithm>
#include <cmath>

#include "Engine/Log.h"

namespace Anim {

using namespace Detail;

// Binds first, because the lookup needs the current controller's parameters. The result points
// into params and is valid only until that vector is rebuilt. An unknown hash gives null, and is
// logged once while it stays in reported.
Animator::Impl::Param* Animator::Impl::Find(std::int32_t hash, std::string_view name) {
    EnsureBound();
    const int i = ParamIndex(hash);
    if (i >= 0) return &params[i];
    if (std::find(reported.begin(), reported.end(), hash) == reported.end()) {
        reported.push_back(hash);
        Engine::Log::Warning(Label() + ": no parameter " +
                             (name.empty() ? "with hash " + std::to_string(hash) : "'" + std::string(name) + "'"));
    }
    return nullptr;
}

void Animator::Impl::SetNumber(Param* p, float value) {
    if (!p) return;
    // A stored NaN would satisfy If and NotEqual yet fail Greater, Less and Equals, so the old
    // value is kept instead.
    if (!std::isfinite(value)) {
        Engine::Log::Warning(Label() + ": parameter '" + p->name + "' ignores a value that is not a number");
        return;
    }
    p->value = value;
}

bool Animator::Impl::Holds(const CondRt& c) const {
    const float v = params[c.param].value;
    switch (c.mode) {
        case ConditionMode::If: return v != 0.0f;
        case ConditionMode::IfNot: return v == 0.0f;
        case ConditionMode::Greater: return v > c.threshold;
        case ConditionMode::Less: return v < c.threshold;
        case ConditionMode::Equals: return v == c.threshold;
        case ConditionMode::NotEqual: return v != c.threshold;
    }
    return false;
}

double Animator::Impl::Normalized(const StateRt& s, double time) {
    const double len = ClipLength(s);
    // A state without motion has nothing left to play.
    if (!(len > 0.0)) return 1.0;
    // Looping time is not wrapped: 5 s into a 2 s clip is 2.5. Values close to a whole pass snap
    // to it, so 1.9999999 s of 2 s counts as 1 and meets an exit time of 1.
    double n = time / len;
    const double whole = std::round(n);
    if (std::abs(n - whole) < BoundaryEpsilon) n = whole;
    return n;
}

StateInfo Animator::Impl::Info(const LayerRt& layer, int state, double time) const {
    StateInfo info;
    if (state < 0) return info;
    const StateRt& s = layer.states[state];
    info.name = s.def->name;
    info.nameHash = s.hash;
    info.normalizedTime = static_cast<float>(Normalized(s, time));
    const float len = ClipLength(s);
    const float speed = std::abs(s.speed * self.speed);
    // Length is reported in playing time: a 2 s clip at a combined speed of 2 lasts 1 s. At speed
    // 0 the clip's own length is given, which avoids dividing by zero.
    info.length = speed > 0.0f ? len / speed : len;
    const AnimationClip* clip = s.clip.Get();
    info.loop = clip && clip->loop;
    return info;
}

void Animator::Impl::Enter(int li, int state, double time) {
    if (state >= 0) std::fill(layers[li].states[state].cursors.begin(), layers[li].states[state].cursors.end(), 0);
    ForBehaviours(li, state, time, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateEnter(self, i, li); });
}

void Animator::Impl::Exit(int li, int state, double time) {
    ForBehaviours(li, state, time, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateExit(self, i, li); });
}

// Makes the target current before the exit callbacks run, so they already see the new state; the
// source's index and time are saved first for them. No enter callback is due here, since Start
// made it when the fade began.
void Animator::Impl::FinishFade(int li) {
    LayerRt& layer = layers[li];
    const int from = layer.current;
    const double fromTime = layer.time;
    layer.current = layer.next;
    layer.time = layer.nextTime;
    layer.next = -1;
    layer.fadeElapsed = layer.fadeDuration = 0.0;
    Exit(li, from, fromTime);
}

const Animator::Impl::TransRt* Animator::Impl::Choose(const LayerRt& layer, int from, double time) const {
    for (const TransRt& t : layer.transitions) {
        // An ordinary transition must leave from this state. An any-state one is passed over when
        // it leads to the state already playing, or it would restart that state for as long as its
        // conditions hold.
        if (t.from >= 0 ? t.from != from : t.to == from) continue;
        if (t.hasExitTime && Normalized(layer.states[from], time) < t.exitTime) continue;
        // The first match in list order wins. An empty condition list holds, so such a transition
        // waits only for its exit time, if it has one.
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const CondRt& c) { return Holds(c); })) continue;
        return &t;
    }
    return nullptr;
}

void Animator::Impl::Start(int li, const TransRt& t) {
    // Triggers are used up before any callback runs, so one set again inside a callback stays set
    // for a later choice.
    for (const CondRt& c : t.conditions)
        if (params[c.param].type == ParameterType::Trigger) params[c.param].value = 0.0f;
    LayerRt& layer = layers[li];
    if (layer.next >= 0) FinishFade(li);  // interrupted: the target's pose becomes the source
    if (!(t.duration > 0.0)) {
        // A cut exits the old state before entering the new one, the reverse of the order in a
        // fade.
        const int from = layer.current;
        const double fromTime = layer.time;
        layer.current = t.to;
        layer.time = 0.0;
        Exit(li, from, fromTime);
        Enter(li, t.to, 0.0);
        return;
    }
    layer.next = t.to;
    layer.nextTime = 0.0;
    layer.fadeElapsed = 0.0;
    layer.fadeDuration = t.duration;
    Enter(li, t.to, 0.0);
}

void Animator::Impl::StepLayer(int li, double dt) {
    LayerRt& layer = layers[li];
    if (layer.current < 0) return;
    if (!layer.entered) {
        layer.entered = true;
        Enter(li, layer.current, layer.time);
    }
    // While cross-fading, the target's transitions may cut in.
    const int from = layers[li].next >= 0 ? layers[li].next : layers[li].current;
    const double fromTime = layers[li].next >= 0 ? layers[li].nextTime : layers[li].time;
    if (const TransRt* t = Choose(layers[li], from, fromTime)) Start(li, *t);

    LayerRt& l = layers[li];
    // Clip clocks follow the state's and the animator's speed, but fadeElapsed below takes dt
    // alone, so state speed does not stretch a fade. A transition started just above already
    // advances in this step.
    l.time += dt * l.states[l.current].speed * self.speed;
    if (l.next >= 0) {
        l.nextTime += dt * l.states[l.next].speed * self.speed;
        l.fadeElapsed += dt;
    }
    // Negative speed plays backwards and stops at the start.
    l.time = std::max(0.0, l.time);
    l.nextTime = std::max(0.0, l.nextTime);
    // Copied so that both update passes report the states advanced here, even if a callback
    // switches the layer.
    const int current = l.current, next = l.next;
    const double time = l.time, nextTime = l.nextTime;
    ForBehaviours(li, current, time, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateUpdate(self, i, li); });
    ForBehaviours(li, next, nextTime, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateUpdate(self, i, li); });
    LayerRt& after = layers[li];
    // An update callback may have ended or replaced the fade, so only the target advanced above is
    // finished. The tolerance covers rounding: ten steps of 0.1 add up to slightly less than 1.
    if (after.next >= 0 && after.next == next && after.fadeElapsed >= after.fadeDuration - BoundaryEpsilon) FinishFade(li);
}

}  // namespace Anim
