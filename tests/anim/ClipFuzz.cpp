// Clips come from content files: reading any JSON into a clip and playing it on a
// model must neither crash nor hang, and no transform may ever hold a non-finite number.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Anim/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"

namespace {
bool Finite(const Engine::Transform& t) {
    const glm::vec3& p = t.localPosition;
    const glm::vec3& s = t.localScale;
    const glm::quat& r = t.localRotation;
    for (float v : {p.x, p.y, p.z, s.x, s.y, s.z, r.x, r.y, r.z, r.w})
        if (!std::isfinite(v)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The lambda runs on the first input only. Its empty sink then drops log lines for the rest of
    // the process, as broken clips may log on run after run.
    static const bool quiet = [] {
        Engine::Log::SetSink([](const Engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const auto j = Engine::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    Engine::Runtime rt;
    auto clip = std::make_unique<Anim::AnimationClip>();
    Engine::ReadContext ctx;
    ctx.file = "fuzz";
    Engine::JsonReader::Read(j, *clip, ctx, "$");
    if (clip->tracks.size() > 64) return 0;
    auto* asset = static_cast<Anim::AnimationClip*>(Engine::Resources::Add("Fuzz/Clip", std::move(clip)));

    Engine::GameObject* root = Engine::CreateGameObject("Model");
    for (const Anim::Track& t : asset->tracks) {
        // No nodes are built for a longer path, but the clip keeps the track, so playback also
        // meets a path without a target.
        if (t.path.size() > 64) continue;
        Engine::GameObject* at = root;
        std::size_t from = 0;
        // For "Body/Door" the first pass takes "Body" and moves from to 5, the second takes "Door"
        // and moves it to 10, past the size of 9. Looking up before creating lets tracks with a
        // common prefix share nodes. An empty path stays on the root.
        while (from <= t.path.size() && !t.path.empty()) {
            const std::size_t slash = std::min(t.path.find('/', from), t.path.size());
            const std::string name = t.path.substr(from, slash - from);
            Engine::GameObject* next = at->Find(name);
            at = next ? next : at->CreateChild(name);
            from = slash + 1;
        }
    }
    auto controller = std::make_unique<Anim::AnimatorController>();
    Anim::Layer& layer = controller->layers.emplace_back();
    layer.states.emplace_back().clip = asset;
    auto* animator = root->AddComponent<Anim::Animator>();
    animator->SetController(static_cast<Anim::AnimatorController*>(Engine::Resources::Add("Fuzz/Controller", std::move(controller))));
    // The steps run on one animator without a reset, from no time at all to a million seconds at
    // once.
    for (float dt : {0.0f, 0.1f, 0.37f, 1.0f, 10.0f, 1e6f}) {
        animator->Advance(dt);
        bool finite = true;
        root->Walk(true, [&](const Engine::GameObject& g) {
            finite = finite && Finite(g.GetTransform());
            return true;
        });
        // The trap kills the process, which is how the fuzzer learns that this input failed; a
        // return would count as a pass.
        if (!finite) __builtin_trap();
    }
    return 0;
}
