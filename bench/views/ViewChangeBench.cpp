// One change of view on the real scene, as the start-up wires it, without the delay: the old
// page's deactivation, both announcements (the configuration marks the visited step), the
// activation and the theme's re-application, which swaps the UI panel's theme sheet and tells
// the host. The second case adds the frame that restyles the UI after it.
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace {

using namespace Talvex;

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
        // A step and the interior in turn: every change also switches the theme.
        Views::TalvexViewSO* targets[] = {Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-color"),
                                          Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-interior")};
        std::size_t i = 0;
        for (auto _ : state) {
            views->ChangeView(targets[i++ & 1], 0.0f);
            if constexpr (WithFrame) world.rt.Step(1.0f / 60);
            world.host->Clear();
        }
        if (views->IsChangingView()) state.SkipWithError("a change did not end");
        state.SetLabel(std::to_string(views->History().size()) + " views in the history");
    }
    Engine::Log::SetSink(previous);
}
BENCHMARK(BM_ChangeView<false>)->Name("BM_ChangeViewCall")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeView<true>)->Name("BM_ChangeViewAndFrame")->Unit(benchmark::kMicrosecond);

}  // namespace
