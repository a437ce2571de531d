// The configurator panels on the real start-up and content (a phone, nb-NO): a pick with every
// panel listening, up to the UI's redrawn draw list, and opening a step (panel shown, styled,
// laid out and drawn).
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "UI/Panel.h"
#include "UI/RenderInterface.h"
#include "UI/UIDocument.h"
#include "configuration/TalvexConfigurationManager.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace {

using namespace Talvex;

// Takes everything and draws nothing: the figures are the panels' and the UI's side.
class NullBackend : public ::UI::RenderInterface {
public:
    ::UI::TextureHandle LoadTexture(const std::string&, glm::ivec2& size) override {
        size = {64, 64};
        return 2;
    }
    ::UI::TextureHandle GenerateTexture(const std::uint8_t*, glm::ivec2, ::UI::TextureFormat) override { return 1; }
    void UpdateTexture(::UI::TextureHandle, const std::uint8_t*) override {}
    void ReleaseTexture(::UI::TextureHandle) override {}
    void RenderDrawList(const ::UI::DrawList&) override {}
};

struct PanelWorld {
    Testing::ModuleWorld world;
    NullBackend backend;
    bool started = false;

    PanelWorld() {
        started = world.Start(Testing::SampleDocument("nb-NO"));
        if (started) world.rt.StepSeconds(3.0);
    }
    void Go(const std::string& view) {
        Views::TalvexViewManager::Instance()->ChangeView(Engine::Resources::Load<Views::TalvexViewSO>("Views/" + view), 0.0f, false);
        world.rt.StepSeconds(4.0);
    }
    void Draw() {
        for (const auto& panel : ::UI::UIDocument::SharedPanels()) {
            panel->ValidateLayout();
            benchmark::DoNotOptimize(panel->BuildDrawList(backend));
        }
    }
};

// One paint pick on the colour step: the configuration, rules, prices, the host's document, every
// panel's refresh (trim, paint, wheels and interior listen, shown or not), then the layout and
// the draw list of the screen.
void BM_PickWithEveryPanelListening(benchmark::State& state) {
    auto previous = Engine::Log::SetSink([](const Engine::LogEntry&) {});
    {
        PanelWorld w;
        if (!w.started) {
            state.SkipWithError("the configurator did not start");
            Engine::Log::SetSink(previous);
            return;
        }
        w.Go("view-config-color");
        auto& configuration = w.world.Configuration();
        const char* paints[] = {"color-c02", "color-c06"};
        std::size_t i = 0;
        w.Draw();
        for (auto _ : state) {
            configuration.PickFeature(paints[i++ & 1]);
            w.Draw();
            w.world.host->Clear();
        }
    }
    Engine::Log::SetSink(previous);
}
BENCHMARK(BM_PickWithEveryPanelListening)->Unit(benchmark::kMicrosecond);

// Opening the wheels step's panel from the paint step's: activation (the main element shown, the
// rows' fades started), the three frames in which a phone's panel measures its strip and scrolls
// it to the selected tile, and the styling, layout and draw list of the screen; the view change's
// own delay and camera blend are not part of it (each frame also steps the rest of the module).
void BM_OpenStepPanel(benchmark::State& state) {
    auto previous = Engine::Log::SetSink([](const Engine::LogEntry&) {});
    {
        PanelWorld w;
        if (!w.started) {
            state.SkipWithError("the configurator did not start");
            Engine::Log::SetSink(previous);
            return;
        }
        w.Go("view-config-color");
        auto* views = Views::TalvexViewManager::Instance();
        auto* colour = views->GetViewByID(Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-color"));
        auto* wheels = views->GetViewByID(Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-wheels"));
        if (!colour || !wheels) {
            state.SkipWithError("no step views");
            Engine::Log::SetSink(previous);
            return;
        }
        w.Draw();
        bool toWheels = true;
        for (auto _ : state) {
            Views::TalvexView* from = toWheels ? colour : wheels;
            Views::TalvexView* to = toWheels ? wheels : colour;
            from->Deactivate(from->ViewSO.Get(), to->ViewSO.Get());
            to->Activate(from->ViewSO.Get(), to->ViewSO.Get());
            for (int frame = 0; frame < 3; ++frame) w.world.rt.Step(1.0f / 60);
            w.Draw();
            toWheels = !toWheels;
            state.PauseTiming();
            w.world.rt.StepSeconds(1.0);  // the fades run out between openings
            state.ResumeTiming();
        }
    }
    Engine::Log::SetSink(previous);
}
BENCHMARK(BM_OpenStepPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
