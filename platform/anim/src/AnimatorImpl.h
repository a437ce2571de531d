#pragma once
// The animator's state behind its facade, shared by the files that bind a controller,
// run the layers' states and write the poses.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "Anim/Animator.h"
#include "Engine/GameObject.h"

namespace Anim {

namespace Detail {
inline constexpr std::uint8_t ChannelPosition = 1, ChannelRotation = 2, ChannelScale = 4;
// Frame deltas summed in floating point may fall short of a pass boundary by rounding.
inline constexpr double BoundaryEpsilon = 1e-6;

inline std::uint8_t ChannelOf(TrackProperty p) {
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

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline bool IsAnyState(const std::string& from) { return from.empty() || from == "*"; }
}  // namespace Detail

struct Animator::Impl {
    using Pose = Detail::Pose;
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

    std::string Label() const {
        return "Animator '" + (self.GetGameObject() ? self.GetGameObject()->Name() : self.Name()) + "'";
    }

    bool Stale() const {
        const AnimatorController* c = self.controller.Get();
        if (rebind || c != bound) return true;
        return bound && !(boundLife && boundLife->target);
    }

    void EnsureBound() {
        if (updating == 0 && Stale()) Bind();
    }

    int ParamIndex(std::int32_t hash) const {
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].hash == hash) return static_cast<int>(i);
        return -1;
    }

    static float ClipLength(const StateRt& s) {
        const AnimationClip* clip = s.clip.Get();
        return clip ? clip->Length() : 0.0f;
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

    void Clear();
    int BindingFor(const std::string& path, std::vector<std::string>& missing);
    std::unique_ptr<StateBehaviour> Copy(const StateBehaviour& proto, const std::string& where);
    void Bind();
    Param* Find(std::int32_t hash, std::string_view name);
    void SetNumber(Param* p, float value);
    bool Holds(const CondRt& c) const;
    static double Normalized(const StateRt& s, double time);
    StateInfo Info(const LayerRt& layer, int state, double time) const;
    void Enter(int li, int state, double time);
    void Exit(int li, int state, double time);
    void FinishFade(int li);  // ends a cross-fade: the layer now plays its target
    const TransRt* Choose(const LayerRt& layer, int from, double time) const;
    void Start(int li, const TransRt& t);
    void StepLayer(int li, double dt);
    void Sample(StateRt& s, double time, const std::vector<std::uint8_t>& mask, std::vector<Pose>& out);
    static void Blend(Pose& into, const Pose& with, float w, std::uint8_t mask);
    void Evaluate();
};

}  // namespace Anim
