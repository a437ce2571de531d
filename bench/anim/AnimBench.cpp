// Per-frame cost of an animator playing a clip over 50 nodes: the state machine step,
// sampling every track and writing the transforms. Reported per clip per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "Anim/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

namespace {

constexpr int Nodes = 50;
constexpr int KeysPerTrack = 8;

// Position and rotation tracks for every node; cubic keys so the dearest path is measured.
Anim::AnimationClip* MakeClip(const std::string& path, float phase) {
    auto clip = std::make_unique<Anim::AnimationClip>();
    clip->loop = true;
    for (int n = 0; n < Nodes; ++n) {
        for (auto property : {Anim::TrackProperty::Position, Anim::TrackProperty::Rotation}) {
            Anim::Track t;
            t.path = "Body/Part" + std::to_string(n);
            t.property = property;
            t.interpolation = Anim::Interpolation::Cubic;
            for (int k = 0; k < KeysPerTrack; ++k) {
                const float time = static_cast<float>(k) * 0.25f;
                const float a = std::sin(phase + static_cast<float>(n + k));
                glm::vec4 value = property == Anim::TrackProperty::Rotation
                                      ? glm::vec4(0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f))
                                      : glm::vec4(a, 0.5f * a, 0.0f, 0.0f);
                t.keys.push_back(Anim::Key{time, value, glm::vec4(0.1f), glm::vec4(0.1f)});
            }
            clip->tracks.push_back(std::move(t));
        }
    }
    return static_cast<Anim::AnimationClip*>(Engine::Resources::Add(path, std::move(clip)));
}

Anim::Animator* MakeModel(bool crossFading) {
    auto c = std::make_unique<Anim::AnimatorController>();
    c->parameters.push_back(Anim::Parameter{"Open", Anim::ParameterType::Bool});
    Anim::Layer& layer = c->layers.emplace_back();
    Anim::State& a = layer.states.emplace_back();
    a.name = "A";
    a.clip = MakeClip("Bench/A", 0.0f);
    Anim::State& b = layer.states.emplace_back();
    b.name = "B";
    b.clip = MakeClip("Bench/B", 1.0f);
    // An endless fade keeps both clips sampled and blended every frame.
    Anim::Transition t;
    t.from = "A";
    t.to = "B";
    t.duration = 1e9f;
    t.conditions.push_back(Anim::Condition{"Open", Anim::ConditionMode::If, 0.0f});
    layer.transitions.push_back(t);
    auto* controller = static_cast<Anim::AnimatorController*>(Engine::Resources::Add("Bench/Controller", std::move(c)));

    Engine::GameObject* root = Engine::CreateGameObject("Model");
    Engine::GameObject* body = root->CreateChild("Body");
    for (int n = 0; n < Nodes; ++n) body->CreateChild("Part" + std::to_string(n));
    auto* animator = root->AddComponent<Anim::Animator>();
    animator->SetController(controller);
    animator->SetBool("Open", crossFading);
    return animator;
}

void BM_Clip50Nodes(benchmark::State& state) {
    Engine::Runtime rt;
    Anim::Animator* animator = MakeModel(state.range(0) != 0);
    for (auto _ : state) {
        animator->Advance(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["per_clip"] = benchmark::Counter(static_cast<double>(state.iterations()) * (state.range(0) ? 2.0 : 1.0),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 0: one clip playing; 1: cross-fading between two clips (two samples and a blend per node).
BENCHMARK(BM_Clip50Nodes)->Arg(0)->Arg(1);

}  // namespace
