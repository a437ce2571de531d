#include "Anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "Engine/Time.h"

namespace Anim {

namespace {

constexpr std::uint8_t ChannelPosition = 1, ChannelRotation = 2, ChannelScale = 4;
// Frame deltas summed in floating point may fall short of a pass boundary by rounding.
constexpr double BoundaryEpsilon = 1e-6;

std::uint8_t ChannelOf(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position: return ChannelPosition;
        case TrackProperty::Rotation: return ChannelRotation;
        case TrackProperty::Scale: return ChannelScale;
    }
    return 0;
}

struct Pose {
    glm::vec3 t{0.0f};
    glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 s{1.0f};
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool IsAnyState(const std::string& from) { return from.empty() || from == "*"; }

}  // namespace

struct Animator::Impl {
    struct Param {
        std::int32_t hash;
        std::string name;
        ParameterType type;
        float value;  // bools and triggers as 0 / 1, integers exactly
    };
    struct StateRt {
        const State* def = nullptr;
        std::int32_t hash = 0;
        Engine::Handle<AnimationClip> clip;
        float speed = 1.0f;
        std::vector<int> trackBinding;  // per clip track: binding index or -1
        std::vector<std::size_t> cursors;
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    };
    struct CondRt {
        int param;
        ConditionMode mode;
        float threshold;
    };
    struct TransRt {
        int from;  // -1: any state
        int to;
        double duration;
        bool hasExitTime;
        float exitTime;
        std::vector<CondRt> conditions;
    };
    struct LayerRt {
        std::string name;
        float weight = 1.0f;
        std::vector<StateRt> states;
        std::vector<TransRt> transitions;
        std::vector<std::uint8_t> mask;  // per binding: channels some state of this layer animates
        int current = -1;
        double time = 0.0;  // seconds played in the current state, speed applied
        int next = -1;
        double nextTime = 0.0;
        double fadeElapsed = 0.0;
        double fadeDuration = 0.0;
        bool entered = false;  // the current state's enter callbacks ran
    };
    struct Binding {
        Engine::Handle<Engine::GameObject> node;
        std::string path;
        Pose rest;
        std::uint8_t mask = 0;  // channels written
    };

    Animator& self;
    const AnimatorController* bound = nullptr;
    std::shared_ptr<Engine::Liveness> boundLife;
    std::vector<Param> params;
    std::vector<LayerRt> layers;
    std::vector<Binding> bindings;
    std::vector<Pose> pose, a, b;
    std::vector<std::int32_t> reported;  // unknown parameter hashes already logged
    int updating = 0;
    bool rebind = false;  // asked for while updating

    explicit Impl(Animator& owner) : self(owner) {}

    std::string Label() const { return "Animator '" + (self.GetGameObject() ? self.GetGameObject()->Name() : self.Name()) + "'"; }

    // ---- binding ----

    bool Stale() const {
        const AnimatorController* c = self.controller.Get();
        if (rebind || c != bound) return true;
        return bound && !(boundLife && boundLife->target);
    }

    void EnsureBound() {
        if (updating == 0 && Stale()) Bind();
    }

    void Clear() {
        bound = nullptr;
        boundLife.reset();
        params.clear();
        layers.clear();
        bindings.clear();
        pose.clear();
        a.clear();
        b.clear();
        reported.clear();
    }

    int BindingFor(const std::string& path, std::vector<std::string>& missing) {
        for (std::size_t i = 0; i < bindings.size(); ++i)
            if (bindings[i].path == path) return bindings[i].node ? static_cast<int>(i) : -1;
        Engine::GameObject* root = self.GetGameObject();
        Engine::GameObject* node = !root ? nullptr : (path.empty() ? root : root->Find(path));
        Binding binding;
        binding.path = path;
        if (node) {
            binding.node = node;
            const Engine::Transform& tr = node->GetTransform();
            binding.rest = Pose{tr.localPosition, tr.localRotation, tr.localScale};
        } else {
            missing.push_back(path);
        }
        bindings.push_back(std::move(binding));
        return node ? static_cast<int>(bindings.size() - 1) : -1;
    }

    std::unique_ptr<StateBehaviour> Copy(const StateBehaviour& proto, const std::string& where) {
        Engine::WriteContext w;
        Engine::Json j = Engine::WritePolymorphic(proto, w);
        if (j.is_null()) return nullptr;
        Engine::ReadContext r;
        r.file = where;
        auto value = Engine::ReadPolymorphic(j, Engine::Types::Of<StateBehaviour>(), r, "$");
        auto* behaviour = dynamic_cast<StateBehaviour*>(value.get());
        if (!behaviour) return nullptr;
        value.release();
        return std::unique_ptr<StateBehaviour>(behaviour);
    }

    void Bind() {
        Clear();
        rebind = false;
        const AnimatorController* c = self.controller.Get();
        bound = c;
        if (!c) return;
        boundLife = c->Life();
        const std::string source = c->Path().empty() ? c->Name() : c->Path();
        std::string problems;
        auto note = [&](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };

        for (const Parameter& p : c->parameters) {
            const std::int32_t h = StringToHash(p.name);
            if (std::any_of(params.begin(), params.end(), [&](const Param& q) { return q.hash == h; })) continue;
            float v = 0.0f;
            switch (p.type) {
                case ParameterType::Bool: v = p.defaultBool ? 1.0f : 0.0f; break;
                case ParameterType::Float: v = std::isfinite(p.defaultFloat) ? p.defaultFloat : 0.0f; break;
                case ParameterType::Int: v = static_cast<float>(p.defaultInt); break;
                case ParameterType::Trigger: v = 0.0f; break;
            }
            params.push_back(Param{h, p.name, p.type, v});
        }

        std::vector<std::string> missing;
        for (const Layer& ld : c->layers) {
            LayerRt layer;
            layer.name = ld.name;
            layer.weight = std::isfinite(ld.weight) ? std::clamp(ld.weight, 0.0f, 1.0f) : 1.0f;
            for (const State& sd : ld.states) {
                StateRt st;
                st.def = &sd;
                st.hash = StringToHash(sd.name);
                st.clip = sd.clip;
                st.speed = std::isfinite(sd.speed) ? sd.speed : 1.0f;
                if (!std::isfinite(sd.speed)) note("state '" + sd.name + "' speed is not a number");
                if (AnimationClip* clip = sd.clip.Get()) {
                    clip->Prepare();
                    for (const Track& t : clip->tracks) {
                        const int bi = BindingFor(t.path, missing);
                        st.trackBinding.push_back(bi);
                        if (bi >= 0) {
                            if (layer.mask.size() < bindings.size()) layer.mask.resize(bindings.size(), 0);
                            layer.mask[bi] |= ChannelOf(t.property);
                            bindings[bi].mask |= ChannelOf(t.property);
                        }
                    }
                    st.cursors.assign(clip->tracks.size(), 0);
                }
                for (const auto& proto : sd.behaviours) {
                    if (!proto) continue;
                    if (auto copy = Copy(*proto, source)) st.behaviours.push_back(std::move(copy));
                    else note("state '" + sd.name + "' has a behaviour that cannot be copied");
                }
                layer.states.push_back(std::move(st));
            }
            auto stateIndex = [&](const std::string& name) {
                for (std::size_t i = 0; i < layer.states.size(); ++i)
                    if (layer.states[i].def->name == name) return static_cast<int>(i);
                return -1;
            };
            for (const Transition& td : ld.transitions) {
                TransRt tr;
                tr.from = IsAnyState(td.from) ? -1 : stateIndex(td.from);
                tr.to = stateIndex(td.to);
                if ((!IsAnyState(td.from) && tr.from < 0) || tr.to < 0) {
                    note("transition '" + td.from + "' -> '" + td.to + "' names an unknown state");
                    continue;
                }
                tr.duration = std::isfinite(td.duration) && td.duration > 0.0f ? td.duration : 0.0;
                if (!std::isfinite(td.duration) || td.duration < 0.0f)
                    note("transition '" + td.from + "' -> '" + td.to + "' duration is not a length of time; switches at once");
                tr.hasExitTime = td.hasExitTime && std::isfinite(td.exitTime);
                tr.exitTime = td.exitTime;
                bool ok = true;
                if (td.conditions.empty() && !td.hasExitTime) {
                    note("transition '" + td.from + "' -> '" + td.to + "' has neither conditions nor an exit time and never fires");
                    ok = false;
                }
                for (const Condition& cd : td.conditions) {
                    const int pi = ParamIndex(StringToHash(cd.parameter));
                    if (pi < 0) {
                        note("transition '" + td.from + "' -> '" + td.to + "' tests unknown parameter '" + cd.parameter + "'");
                        ok = false;
                        break;
                    }
                    tr.conditions.push_back(CondRt{pi, cd.mode, cd.threshold});
                }
                if (ok) layer.transitions.push_back(std::move(tr));
            }
            layer.mask.resize(bindings.size(), 0);
            int first = ld.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : stateIndex(ld.defaultState);
            if (first < 0 && !ld.defaultState.empty()) {
                note("layer '" + ld.name + "' default state '" + ld.defaultState + "' is unknown");
                first = layer.states.empty() ? -1 : 0;
            }
            layer.current = first;
            layers.push_back(std::move(layer));
        }
        for (auto& layer : layers) layer.mask.resize(bindings.size(), 0);
        pose.assign(bindings.size(), Pose{});
        a = pose;
        b = pose;
        if (!missing.empty()) {
            std::string names;
            for (const auto& m : missing) names += (names.empty() ? "'" : ", '") + m + "'";
            note("no child object at " + names);
        }
        if (!problems.empty()) Engine::Log::Error(Label() + " with controller '" + source + "': " + problems);
    }

    // ---- parameters ----

    int ParamIndex(std::int32_t hash) const {
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].hash == hash) return static_cast<int>(i);
        return -1;
    }

    Param* Find(std::int32_t hash, std::string_view name) {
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

    void SetNumber(Param* p, float value) {
        if (!p) return;
        if (!std::isfinite(value)) {
            Engine::Log::Warning(Label() + ": parameter '" + p->name + "' ignores a value that is not a number");
            return;
        }
        p->value = value;
    }

    bool Holds(const CondRt& c) const {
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

    // ---- states ----

    static float ClipLength(const StateRt& s) {
        const AnimationClip* clip = s.clip.Get();
        return clip ? clip->Length() : 0.0f;
    }

    static double Normalized(const StateRt& s, double time) {
        const double len = ClipLength(s);
        // A state without motion has nothing left to play.
        if (!(len > 0.0)) return 1.0;
        double n = time / len;
        const double whole = std::round(n);
        if (std::abs(n - whole) < BoundaryEpsilon) n = whole;
        return n;
    }

    StateInfo Info(const LayerRt& layer, int state, double time) const {
        StateInfo info;
        if (state < 0) return info;
        const StateRt& s = layer.states[state];
        info.name = s.def->name;
        info.nameHash = s.hash;
        info.normalizedTime = static_cast<float>(Normalized(s, time));
        const float len = ClipLength(s);
        const float speed = std::abs(s.speed * self.speed);
        info.length = speed > 0.0f ? len / speed : len;
        const AnimationClip* clip = s.clip.Get();
        info.loop = clip && clip->loop;
        return info;
    }

    template <class F>
    void ForBehaviours(int layerIndex, int state, double time, F&& call) {
        if (state < 0 || layers[layerIndex].states[state].behaviours.empty()) return;
        LayerRt& layer = layers[layerIndex];
        const StateInfo info = Info(layer, state, time);
        // By index: a behaviour may add another to the same state.
        for (std::size_t i = 0; i < layers[layerIndex].states[state].behaviours.size(); ++i)
            call(*layers[layerIndex].states[state].behaviours[i], info);
    }

    void Enter(int li, int state, double time) {
        if (state >= 0) std::fill(layers[li].states[state].cursors.begin(), layers[li].states[state].cursors.end(), 0);
        ForBehaviours(li, state, time, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateEnter(self, i, li); });
    }
    void Exit(int li, int state, double time) {
        ForBehaviours(li, state, time, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateExit(self, i, li); });
    }

    // Ends a cross-fade: the layer now plays its target.
    void FinishFade(int li) {
        LayerRt& layer = layers[li];
        const int from = layer.current;
        const double fromTime = layer.time;
        layer.current = layer.next;
        layer.time = layer.nextTime;
        layer.next = -1;
        layer.fadeElapsed = layer.fadeDuration = 0.0;
        Exit(li, from, fromTime);
    }

    const TransRt* Choose(const LayerRt& layer, int from, double time) const {
        for (const TransRt& t : layer.transitions) {
            if (t.from >= 0 ? t.from != from : t.to == from) continue;
            if (t.hasExitTime && Normalized(layer.states[from], time) < t.exitTime) continue;
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const CondRt& c) { return Holds(c); })) continue;
            return &t;
        }
        return nullptr;
    }

    void Start(int li, const TransRt& t) {
        for (const CondRt& c : t.conditions)
            if (params[c.param].type == ParameterType::Trigger) params[c.param].value = 0.0f;
        LayerRt& layer = layers[li];
        if (layer.next >= 0) FinishFade(li);  // interrupted: the target's pose becomes the source
        if (!(t.duration > 0.0)) {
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

    void StepLayer(int li, double dt) {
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
        l.time += dt * l.states[l.current].speed * self.speed;
        if (l.next >= 0) {
            l.nextTime += dt * l.states[l.next].speed * self.speed;
            l.fadeElapsed += dt;
        }
        l.time = std::max(0.0, l.time);
        l.nextTime = std::max(0.0, l.nextTime);
        const int current = l.current, next = l.next;
        const double time = l.time, nextTime = l.nextTime;
        ForBehaviours(li, current, time, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateUpdate(self, i, li); });
        ForBehaviours(li, next, nextTime, [&](StateBehaviour& bh, const StateInfo& i) { bh.OnStateUpdate(self, i, li); });
        LayerRt& after = layers[li];
        if (after.next >= 0 && after.next == next && after.fadeElapsed >= after.fadeDuration - BoundaryEpsilon) FinishFade(li);
    }

    // ---- poses ----

    void Sample(StateRt& s, double time, const std::vector<std::uint8_t>& mask, std::vector<Pose>& out) {
        for (std::size_t i = 0; i < bindings.size(); ++i)
            if (mask[i]) out[i] = bindings[i].rest;
        const AnimationClip* clip = s.clip.Get();
        if (!clip) return;
        const double len = clip->Length();
        double at = 0.0;
        if (len > 0.0) at = clip->loop ? std::fmod(time, len) : std::min(time, len);
        const float t = static_cast<float>(at);
        const std::size_t n = std::min(clip->tracks.size(), s.trackBinding.size());
        for (std::size_t k = 0; k < n; ++k) {
            const int bi = s.trackBinding[k];
            if (bi < 0) continue;
            const Track& track = clip->tracks[k];
            const glm::vec4 v = track.Sample(t, s.cursors[k]);
            Pose& p = out[bi];
            switch (track.property) {
                case TrackProperty::Position: p.t = glm::vec3(v); break;
                case TrackProperty::Rotation: p.r = glm::quat(v.w, v.x, v.y, v.z); break;
                case TrackProperty::Scale: p.s = glm::vec3(v); break;
            }
        }
    }

    static void Blend(Pose& into, const Pose& with, float w, std::uint8_t mask) {
        if (mask & ChannelPosition) into.t = glm::mix(into.t, with.t, w);
        if (mask & ChannelRotation) {
            // Normalised lerp on the shorter arc: the usual pose blend, without slerp's trigonometry.
            const glm::quat to = glm::dot(into.r, with.r) < 0.0f ? -with.r : with.r;
            const glm::quat q = into.r * (1.0f - w) + to * w;
            const float len = glm::length(q);
            if (len > 1e-12f) into.r = q / len;
        }
        if (mask & ChannelScale) into.s = glm::mix(into.s, with.s, w);
    }

    void Evaluate() {
        for (std::size_t i = 0; i < bindings.size(); ++i) pose[i] = bindings[i].rest;
        bool first = true;
        for (LayerRt& layer : layers) {
            if (layer.current < 0 || !(layer.weight > 0.0f)) continue;
            // A full-weight layer replaces what it animates, so the bottom one samples straight into the pose.
            const bool direct = first && layer.weight >= 1.0f;
            first = false;
            std::vector<Pose>& out = direct ? pose : a;
            Sample(layer.states[layer.current], layer.time, layer.mask, out);
            if (layer.next >= 0) {
                Sample(layer.states[layer.next], layer.nextTime, layer.mask, b);
                const float w = static_cast<float>(std::clamp(layer.fadeElapsed / layer.fadeDuration, 0.0, 1.0));
                for (std::size_t i = 0; i < bindings.size(); ++i)
                    if (layer.mask[i]) Blend(out[i], b[i], w, layer.mask[i]);
            }
            if (direct) continue;
            for (std::size_t i = 0; i < bindings.size(); ++i) {
                if (!layer.mask[i]) continue;
                if (layer.weight >= 1.0f) {
                    const std::uint8_t m = layer.mask[i];
                    if (m & ChannelPosition) pose[i].t = a[i].t;
                    if (m & ChannelRotation) pose[i].r = a[i].r;
                    if (m & ChannelScale) pose[i].s = a[i].s;
                } else {
                    Blend(pose[i], a[i], layer.weight, layer.mask[i]);
                }
            }
        }
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            Binding& bd = bindings[i];
            Engine::GameObject* node = bd.node.Get();
            if (!node) continue;
            Engine::Transform& tr = node->GetTransform();
            const Pose& p = pose[i];
            // Keys are finite, but extreme tangents can still overflow; such a frame keeps the last pose.
            if ((bd.mask & ChannelPosition) && Finite(p.t)) tr.localPosition = p.t;
            if ((bd.mask & ChannelRotation) && Finite(p.r)) tr.localRotation = p.r;
            if ((bd.mask & ChannelScale) && Finite(p.s)) tr.localScale = p.s;
        }
    }
};

// ---- Animator ----

Animator::Animator() : impl_(std::make_unique<Impl>(*this)) { RegisterTypes(); }
Animator::~Animator() = default;

void Animator::SetController(AnimatorController* value) {
    controller = value;
    Rebind();
}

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
    const double time = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * Impl::ClipLength(l.states[target]) : 0.0;
    ++impl_->updating;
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
    impl_->Enter(layer, target, time);
    --impl_->updating;
}

bool Animator::AddBehaviour(int layer, std::string_view state, std::unique_ptr<StateBehaviour> behaviour) {
    impl_->EnsureBound();
    if (!behaviour || layer < 0 || layer >= LayerCount()) return false;
    for (auto& s : impl_->layers[layer].states) {
        if (s.def->name != state) continue;
        s.behaviours.push_back(std::move(behaviour));
        return true;
    }
    return false;
}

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
    const double dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    ++impl_->updating;
    for (std::size_t i = 0; i < impl_->layers.size(); ++i) impl_->StepLayer(static_cast<int>(i), dt);
    impl_->Evaluate();
    --impl_->updating;
}

void Animator::Update() { Advance(Engine::Time::DeltaTime()); }

}  // namespace Anim
