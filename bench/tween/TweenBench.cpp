// Update cost of running tweens: reported as time per tween per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "Tween/Manager.h"

namespace {

void Report(benchmark::State& state, std::int64_t tweens) {
    // A rate divides the count by the elapsed time and the invert flag turns that over, giving
    // seconds per tween per frame: 600 iterations of 1000 tweens in 0.03 s give 0.03 / 600000 = 50
    // ns. Call it after the timed loop, when the iteration count is final.
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations() * tweens),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FloatTweens(benchmark::State& state) {
    const auto count = state.range(0);
    Tween::Manager tweens;
    // Sized once and never resized: the setters below keep pointers to its elements, which a
    // reallocation would leave dangling.
    std::vector<float> values(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        // Durations run from 1.000 to 1.999 s for 1000 tweens, so they do not all reach their ends
        // in the same frame. The timed loop starts no tweens, so the looping set here has to keep
        // them running.
        tweens.FromTo<float>([v](float x) { *v = x; }, 0.0f, 1.0f, 1.0f + 0.001f * static_cast<float>(i))
            .SetEase(Tween::Ease::InOutSine)
            .SetLoops(-1, Tween::LoopType::Yoyo);
    }
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, count);
}
BENCHMARK(BM_FloatTweens)->Arg(1000);

void BM_Vec3TweensWithCallbacks(benchmark::State& state) {
    const auto count = state.range(0);
    Tween::Manager tweens;
    std::vector<glm::vec3> values(static_cast<std::size_t>(count));
    int updates = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        glm::vec3* v = &values[static_cast<std::size_t>(i)];
        // The start value is read through the getter, and all tweens last 2 s, or 120 updates, so
        // unlike the float tweens they wrap together.
        tweens.To<glm::vec3>([v] { return *v; }, [v](glm::vec3 x) { *v = x; }, {1, 2, 3}, 2.0f)
            .SetLoops(-1, Tween::LoopType::Restart)
            .SetUpdate(true)
            .OnUpdate([&updates] { ++updates; });
    }
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    // Keeps the compiler from dropping the counter that the callbacks raise.
    benchmark::DoNotOptimize(updates);
    Report(state, count);
}
BENCHMARK(BM_Vec3TweensWithCallbacks)->Arg(1000);

// Same values, durations and loops as BM_FloatTweens; only the ease differs, so the gap between
// the two results is the cost of the curve.
void BM_CurveEasedTweens(benchmark::State& state) {
    const auto count = state.range(0);
    Tween::Manager tweens;
    // A cubic-Bezier timing function as a weighted two-key curve.
    const Tween::AnimationCurve curve({Tween::Keyframe(0, 0, 0, 0.4f, 0, 0.25f), Tween::Keyframe(1, 1, 0, 0, 0.75f, 0)});
    std::vector<float> values(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        tweens.FromTo<float>([v](float x) { *v = x; }, 0.0f, 1.0f, 1.0f + 0.001f * static_cast<float>(i))
            .SetEase(curve)
            .SetLoops(-1, Tween::LoopType::Yoyo);
    }
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, count);
}
BENCHMARK(BM_CurveEasedTweens)->Arg(1000);

// 250 sequences of four tweens each: 1,000 tweens driven through sequences.
void BM_SequencedTweens(benchmark::State& state) {
    const auto count = state.range(0);
    Tween::Manager tweens;
    std::vector<float> values(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; i += 4) {
        Tween::Sequence s = tweens.NewSequence();
        // The second test covers a count that is no multiple of four: with 10, the last sequence
        // gets two tweens.
        for (std::int64_t k = i; k < i + 4 && k < count; ++k) {
            float* v = &values[static_cast<std::size_t>(k)];
            Tween::Handle t = tweens.FromTo<float>([v](float x) { *v = x; }, 0.0f, 1.0f, 0.5f);
            // Even ones are appended and odd ones joined to them, so 0 and 1 run together, then 2
            // and 3. About half the tweens are active at a time, while the report divides by all
            // of them.
            if (k % 2) s.Join(t);
            else s.Append(t);
        }
        // The looping is set on the sequence, not on its tweens.
        s.SetLoops(-1);
    }
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, count);
}
BENCHMARK(BM_SequencedTweens)->Arg(1000);

}  // namespace
