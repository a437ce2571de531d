/*
 * Times five engine costs apart from the configurator: stepping updating components, stepping
 * waiting routines, loading small assets, parsing content files and draining captured log lines.
 * The benchmarks share no state: each builds its own runtime, texts or log capture, and prepares
 * its data before the timed loop. The two step benchmarks also run one frame untimed and report
 * time per item, while the parse benchmark reports bytes per second.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/JsonDocument.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Routine.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"

using namespace Engine;

namespace {
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

// At 0.016 s a step the wait would take about 6e10 steps to end, so the number of waiting routines
// stays constant while timing.
Routine WaitLong() {
    co_await WaitForSeconds(1e9);
}

struct SmallAsset : Asset {
    std::string UID;
    int priority = 0;
    std::vector<std::string> tags;
    // The keys here must match those BM_LoadAllSmallAssets writes into its JSON files.
    template <class V>
    void Visit(V& v) {
        v("UID", UID);
        v("priority", priority);
        v("tags", tags);
    }
};
}  // namespace
ENGINE_TYPE(SmallAsset, Engine::Asset);

// Per-component update cost: Step with N updating components, nothing else.
static void BM_StepComponents(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) CreateGameObject("o")->AddComponent<Spinner>();
    // An untimed first frame keeps one-off start work out of the per-frame figure.
    rt.Step(0.016f);
    for (auto _ : state) rt.Step(0.016f);
    // The invariant rate multiplies n by the iterations and divides by the time; kInvert turns
    // that into seconds per component. With 1000 components and a 5 us step it gives 5e-9, shown
    // as 5n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Per-routine cost of routines waiting on game seconds, checked every frame.
static void BM_StepWaitingRoutines(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    auto* host = CreateGameObject("host")->AddComponent<Component>();
    for (int i = 0; i < n; ++i) host->StartRoutine(WaitLong());
    rt.Step(0.016f);
    for (auto _ : state) rt.Step(0.016f);
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Cold read of 2,000 small asset files (parsing and object creation; the OS cache is warm).
static void BM_LoadAllSmallAssets(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto root = std::filesystem::temp_directory_path() / "talvex-bench-assets";
    // Files left by an interrupted run would add to the count that the loop compares with n.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Many");
    for (int i = 0; i < n; ++i) {
        // The temporary stream closes at the end of the statement, so each file is complete on
        // disk before loading starts.
        std::ofstream(root / "Many" / ("asset-" + std::to_string(i) + ".json"))
            << R"({"$type": "SmallAsset", "UID": "feature-)" << i << R"(", "priority": )" << i
            << R"(, "tags": ["a", "b", "c"]})";
    }
    for (auto _ : state) {
        // A new runtime per iteration makes the assets load anew; its construction and teardown
        // are timed too.
        Runtime rt(RuntimeOptions{root});
        auto all = Resources::LoadAll<SmallAsset>("Many");
        if (static_cast<int>(all.size()) != n) state.SkipWithError("not every asset loaded");
        benchmark::DoNotOptimize(all.data());
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadAllSmallAssets)->Arg(2000)->Unit(benchmark::kMillisecond);

// Every content file parsed into its document, as the loader does before reading fields.
static void BM_ParseContentFiles(benchmark::State& state) {
    // The texts are read into memory first, so the loop times parsing without file access.
    std::vector<std::string> texts;
    std::size_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TALVEX_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bytes += texts.back().size();
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            JsonDocument doc;
            std::string error;
            if (!doc.Parse(text, error)) state.SkipWithError("a content file did not parse");
            benchmark::DoNotOptimize(doc.Root().Size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["files"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseContentFiles)->Unit(benchmark::kMicrosecond);

// A host reading a frame's errors from the log (the JNI host's takeErrors): a frame logs a few
// lines; the read costs those, however long the session has run.
static void BM_TakeAFramesLogLines(benchmark::State& state) {
    LogCapture log;
    for (int i = 0; i < 4000; ++i) Log::Debug("an earlier frame's line that the host has read already");
    (void)log.Take();
    for (auto _ : state) {
        // Writing the lines is timed together with taking them.
        for (int i = 0; i < state.range(0); ++i) Log::Error("TalvexModule: there is no view 'view-nosuch'");
        benchmark::DoNotOptimize(log.Take());
    }
}
BENCHMARK(BM_TakeAFramesLogLines)->Arg(3)->Unit(benchmark::kMicrosecond);

