// Style and layout of a 2,000-element document: the first full pass, a class
// toggle with its re-layout, and a frame in which nothing changed; then its draw
// list: every element's geometry made again, one changed element, no change.
#include <benchmark/benchmark.h>

#include <string>

#include "UI/Document.h"
#include "UI/Panel.h"
#include "UI/RenderInterface.h"

namespace {

using namespace UI;

// 200 rows of 10 elements: row, 3 x (cell, label, badge).
std::string BuildDocument() {
    std::string x = "<UXML><ScrollView name=\"list\" class=\"list\">";
    for (int r = 0; r < 200; ++r) {
        x += "<VisualElement class=\"row" + std::string(r % 2 ? " row--odd" : "") + "\" name=\"row-" + std::to_string(r) + "\">";
        for (int c = 0; c < 3; ++c) {
            x += "<VisualElement class=\"cell\" name=\"cell-" + std::to_string(r) + "-" + std::to_string(c) + "\">";
            x += "<Label class=\"cell__label\" text=\"Feature " + std::to_string(r * 3 + c) + " name\"/>";
            x += "<VisualElement class=\"badge\"/></VisualElement>";
        }
        x += "</VisualElement>";
    }
    return x + "</ScrollView></UXML>";
}

const char* kSheet = R"(
:root { --accent: #3366cc; --text: #202020; --gap: 8px; }
.list { flex-grow: 1; }
.row { flex-direction: row; padding: 4px; margin-bottom: 2px; border-bottom-width: 1px; border-color: #dddddd; }
.row--odd { background-color: #f4f4f4; }
.cell { flex-grow: 1; flex-direction: row; align-items: center; margin-right: var(--gap); padding: 2px 6px; }
.cell:hover { background-color: #eeeeff; }
.cell.selected { background-color: var(--accent); width: 180px; flex-grow: 0; }
.cell.selected .cell__label { color: #ffffff; -unity-font-style: bold; }
.cell__label { font-size: 14px; color: var(--text); flex-shrink: 1; }
.badge { width: 12px; height: 12px; border-radius: 6px; background-color: var(--accent); margin-left: 4px; }
.row > .cell > .badge { opacity: 0.8; }
.list .row .cell .cell__label { white-space: nowrap; }
Label { -unity-text-align: middle-left; }
)";

struct Fixture {
    Panel panel;
    std::shared_ptr<DocumentAsset> doc = DocumentAsset::Parse(BuildDocument(), "bench.uxml");
    std::shared_ptr<StyleSheet> sheet = StyleSheet::Parse(kSheet, "bench.uss");
    Fixture() {
        panel.SetScreen({1280, 800});
        panel.AddStyleSheet(sheet);
    }
};

void BM_FullStyleAndLayout(benchmark::State& state) {
    std::size_t elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>();
        f->doc->CloneTree(f->panel.Root());
        state.ResumeTiming();
        f->panel.ValidateLayout();
        state.PauseTiming();
        elements = f->panel.GetStats().styled;
        f.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_FullStyleAndLayout)->Unit(benchmark::kMicrosecond);

// Everything restyled (a theme swap) and re-laid out (a new width), on a tree that already exists.
void BM_RestyleAndRelayoutAll(benchmark::State& state) {
    Fixture f;
    f.doc->CloneTree(f.panel.Root());
    f.panel.ValidateLayout();
    auto themeA = StyleSheet::Parse(":root { --accent: #3366cc; }", "a.uss");
    auto themeB = StyleSheet::Parse(":root { --accent: #cc6633; }", "b.uss");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        f.panel.SetThemeStyleSheet(flip ? themeA : themeB);
        f.panel.SetScreen({flip ? 1281.0f : 1280.0f, 800});
        f.panel.ValidateLayout();
    }
}
BENCHMARK(BM_RestyleAndRelayoutAll)->Unit(benchmark::kMicrosecond);

void BM_ClassToggleAndRelayout(benchmark::State& state) {
    Fixture f;
    f.doc->CloneTree(f.panel.Root());
    f.panel.ValidateLayout();
    Element* cell = f.panel.Root().Q("cell-100-1");
    for (auto _ : state) {
        cell->ToggleInClassList("selected");  // changes width, grow, colours and the label's font
        f.panel.ValidateLayout();
    }
}
BENCHMARK(BM_ClassToggleAndRelayout)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFrame(benchmark::State& state) {
    Fixture f;
    f.doc->CloneTree(f.panel.Root());
    f.panel.ValidateLayout();
    for (auto _ : state) f.panel.Update(1.0f / 60.0f);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_ResizeRelayout(benchmark::State& state) {
    Fixture f;
    f.doc->CloneTree(f.panel.Root());
    f.panel.ValidateLayout();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        f.panel.SetScreen({wide ? 1281.0f : 1280.0f, 800});
        f.panel.ValidateLayout();
    }
}
BENCHMARK(BM_ResizeRelayout)->Unit(benchmark::kMicrosecond);

// A backend that takes everything and draws nothing: the benchmarks measure the panel's side.
class NullBackend : public RenderInterface {
public:
    TextureHandle LoadTexture(const std::string&, glm::ivec2& size) override {
        size = {64, 64};
        return 2;
    }
    TextureHandle GenerateTexture(const std::uint8_t*, glm::ivec2, TextureFormat) override { return 1; }
    void UpdateTexture(TextureHandle, const std::uint8_t*) override {}
    void ReleaseTexture(TextureHandle) override {}
    void RenderDrawList(const DrawList&) override {}
};

struct DrawFixture : Fixture {
    NullBackend backend;
    DrawFixture() {
        doc->CloneTree(panel.Root());
        panel.ValidateLayout();
        panel.BuildDrawList(backend);  // glyphs in the atlas, pictures loaded
    }
};

// Every element's geometry made again (a theme swap restyles them all), the atlas warm;
// labels whose text, font, colour and box stayed the same keep their glyphs.
void BM_DrawListAllElements(benchmark::State& state) {
    DrawFixture f;
    auto themeA = StyleSheet::Parse(":root { --accent: #3366cc; }", "a.uss");
    auto themeB = StyleSheet::Parse(":root { --accent: #cc6633; }", "b.uss");
    bool flip = false;
    std::size_t batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        f.panel.SetThemeStyleSheet(flip ? themeA : themeB);
        f.panel.ValidateLayout();
        state.ResumeTiming();
        batches = f.panel.BuildDrawList(f.backend).batches.size();
    }
    state.counters["batches"] = static_cast<double>(batches);
    state.counters["geometries"] =
        static_cast<double>(f.panel.GetDrawStats().geometryBuilt) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_DrawListAllElements)->Unit(benchmark::kMicrosecond);

// One cell's background changes: its geometry is made again and written in place.
void BM_DrawListOneElement(benchmark::State& state) {
    DrawFixture f;
    Element* cell = f.panel.Root().Q("cell-100-1");
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        cell->Style().SetColor(PropertyId::BackgroundColor, flip ? Color::Rgba(1, 0, 0, 1) : Color::Rgba(0, 0, 1, 1));
        f.panel.ValidateLayout();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.panel.BuildDrawList(f.backend).revision);
    }
    state.counters["full_builds"] = static_cast<double>(f.panel.GetDrawStats().fullBuilds);
}
BENCHMARK(BM_DrawListOneElement)->Unit(benchmark::kMicrosecond);

// The walk alone: everything moved (a scroll), no geometry made.
void BM_DrawListWalk(benchmark::State& state) {
    DrawFixture f;
    auto* list = f.panel.Root().Q<ScrollView>("list");
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        list->SetScrollOffset({0, flip ? 10.0f : 0.0f});
        f.panel.ValidateLayout();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.panel.BuildDrawList(f.backend).revision);
    }
}
BENCHMARK(BM_DrawListWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
