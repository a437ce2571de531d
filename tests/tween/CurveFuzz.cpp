// Authored curves come from content files: reading any JSON into a curve and
// evaluating it anywhere must neither crash nor hang.
#include <cstddef>
#include <cstdint>

#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "Tween/AnimationCurve.h"
#include "Tween/Manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Engine::Log::SetSink([](const Engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    const auto j = Engine::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    Engine::ReadContext ctx;
    Tween::AnimationCurve curve;
    Engine::JsonReader::Read(j, curve, ctx, "curve");
    float sink = 0.0f;
    for (float t : {-10.0f, -0.5f, 0.0f, 0.25f, 0.5f, 0.999f, 1.0f, 2.5f, 1e9f}) sink += curve.Evaluate(t);
    Tween::Manager tweens;
    tweens.FromTo<float>([&](float v) { sink += v; }, 0.0f, 1.0f, 1.0f).SetEase(curve).SetLoops(3, Tween::LoopType::Yoyo);
    for (int i = 0; i < 8; ++i) tweens.Update(0.4f, 0.4f);
    volatile float keep = sink;
    (void)keep;
    return 0;
}
