// One change of view on the real scene, as the start-up wires it, without the delay: the old
// page's deactivation, both announcements (the configuration marks the visited step) and the
// start of the camera switch the new view waits for. The second case adds the frame that
// restyles the UI once the change has ended: the theme's re-application, which swaps the UI
// panel's theme sheet and tells the host. The camera switch between them runs untimed, in long
// frames, so that the next change starts from a view at rest.
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace {

using namespace Talvex;

// The switch between the step's and the interior's cameras takes a second or two of the scene's
// time: tenths of a second a frame end it in a few frames. Frames stepped, or -1 when the change
// has not ended after ten seconds.
int FinishChange(Testing::ModuleWorld& world, const Views::TalvexViewManager& views) {
    constexpr int MaxFrames = 100;
    int frames = 0;
    while (views.IsChangingView()) {
        if (frames == MaxFrames) return -1;
        world.rt.Step(0.1f);
        ++frames;
    }
    return frames;
}

template <bool WithFrame>
void BM_ChangeView(benchmark::State& state) {
    auto previous = Engine::Log::SetSink([](const Engine::LogEntry&) {});
    {
        Testing::ModuleWorld world;
        if (!world.Start(Testing::SampleDocument("en-US"))) {
            state.SkipWithError("the configurator did not start");
            Engine::Log::SetSink(previous);
            return;
        }
        world.rt.StepSeconds(1.0);
        auto* views = Views::TalvexViewManager::Instance();
        // A step and the interior in turn: every change also switches the camera and the theme.
        Views::TalvexViewSO* targets[] = {Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-color"),
                                          Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-interior")};
        std::size_t i = 0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            const std::size_t before = views->History().size();
            views->ChangeView(targets[i++ & 1], 0.0f);
            state.PauseTiming();
            const bool started = views->History().size() != before || views->IsChangingView();
            const int stepped = FinishChange(world, *views);
            world.host->Clear();
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("a change was refused");
                break;
            }
            if (stepped < 0) {
                state.SkipWithError("a change did not end");
                break;
            }
            frames += stepped;
            if constexpr (WithFrame) {
                world.rt.Step(1.0f / 60);
                world.host->Clear();
            }
        }
        if (state.iterations() > 0)
            state.SetLabel(std::to_string(frames / state.iterations()) + " frames of 0.1 s to end a change");
    }
    Engine::Log::SetSink(previous);
}
BENCHMARK(BM_ChangeView<false>)->Name("BM_ChangeViewCall")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeView<true>)->Name("BM_ChangeViewAndFrame")->Unit(benchmark::kMicrosecond);

}  // namespace
