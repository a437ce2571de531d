// What a person sees of the custom elements under each theme: a desktop colour carousel that
// needs two pages (the page buttons, the dots, a highlighted swatch with its name) over the
// phone's menu of steps (the progress track, the active step centred).
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "UI/Document.h"
#include "UI/Panel.h"
#include "UI/StyleSheet.h"
#include "render/RenderFixture.h"
#include "ui/controls/SwipeMenu.h"
#include "ui/controls/VariantsCarousel.h"

namespace RenderTest {
namespace {

using Talvex::UIControls::SwipeMenu;
using Talvex::UIControls::VariantsCarousel;

// The platform's screen, the panel and the captured image all take this one size, so changing it
// lays the scene out anew and the stored golden images no longer match.
constexpr int W = 960, H = 400;

// A file that cannot be opened raises no error here: the stream inserts nothing and the result is
// an empty string, so a mistyped theme name reaches the style sheet parser as empty text.
std::string ContentText(const std::string& path) {
    std::ifstream in(std::string(TALVEX_CONTENT_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parameter is a theme's file name without its extension. It picks both the style sheet that
// is read and the golden image that is compared.
class ControlsGolden : public RenderFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        UI::UIResources::SetRoot(TALVEX_CONTENT_DIR);
    }
    // The resource root is static and outlives the fixture, so it is put back here before the base
    // goes down; otherwise later tests in the same process would still read from the shipped
    // content.
    void TearDown() override {
        UI::UIResources::SetRoot("");
        RenderFixture::TearDown();
    }
};

TEST_P(ControlsGolden, TheCarouselAndTheSwipeMenuDrawInTheTheme) {
    if (IsSkipped()) return;
    UseLinearToneMapping();
    AddCamera({0, 0, -3}, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    runtime->Platform().screenWidth = W;
    runtime->Platform().screenHeight = H;
    auto panel = std::make_shared<UI::Panel>();
    panel->SetScreen({W, H});
    system->AddPanel(panel);
    // For "light-theme" this reads UI/Themes/light-theme.uss. The body's background takes
    // --surface-color from the theme, so the sheet colours the backdrop as well as the controls.
    panel->SetThemeStyleSheet(UI::StyleSheet::Parse(ContentText(std::string("UI/Themes/") + GetParam() + ".uss"), GetParam()));
    UI::DocumentAsset::Parse(R"(<UXML><VisualElement name="body"
        style="width: 100%; height: 100%; justify-content: space-between; background-color: var(--surface-color);">
        <VariantsCarousel name="carousel"/><SwipeMenu name="menu"/></VisualElement></UXML>)", "controls.uxml")
        ->CloneTree(panel->Root());

    // Eight paints, as a colour panel would add them: a ring around a swatch, and the names.
    const char* paints[][2] = {{"Polar White", "#F2F2EF"}, {"Moonstone", "#A9ACB1"}, {"Graphite", "#4A4D52"},
                               {"Obsidian", "#131315"},    {"Fjord Blue", "#1F3A5F"}, {"Rowan Red", "#8E1B1B"},
                               {"Spruce", "#2F4F3A"},      {"Dune", "#BFA98A"}};
    // The document names neither of these elements; they come from inside the carousel and can be
    // found only after the clone above.
    UI::Element* variants = panel->Root().Q("variants");
    UI::Element* tooltips = panel->Root().Q("tooltips");
    // Each pass adds one swatch and one name, so the two lists keep the same length and order and
    // the nth name belongs to the nth swatch.
    for (auto& paint : paints) {
        auto& item = variants->Add<UI::TemplateContainer>("variant");
        auto& ring = item.Add<UI::Button>();
        ring.AddToClassList("variant");
        ring.Style().Set("width", "96px");
        ring.Style().Set("height", "64px");
        ring.Style().Set("align-items", "center");
        ring.Style().Set("justify-content", "center");
        auto& swatch = ring.Add<UI::Element>();
        swatch.Style().Set("width", "44px");
        swatch.Style().Set("height", "44px");
        // Half of the 44 px side, which makes the swatch a circle in the middle of the 96 by 64
        // ring.
        swatch.Style().Set("border-radius", "22px");
        swatch.Style().Set("border-width", "1px");
        swatch.Style().Set("border-color", "#8A8C92");
        swatch.Style().Set("background-color", paint[1]);
        auto& tip = tooltips->Add<UI::TemplateContainer>("tooltip");
        tip.Add<UI::Label>(paint[0]).AddToClassList("variant__tooltip");
    }
    auto* menu = panel->Root().Q<SwipeMenu>("menu");
    // The template is loaded once and instantiated for each step below. Without it there is
    // nothing to fill the menu with, so the test stops here.
    auto item = UI::UIResources::LoadDocument("UI/Controls/Talvex_Swipe_Menu_Item");
    ASSERT_NE(item, nullptr);
    const char* steps[][2] = {{"Trim", "4"}, {"Colour", "14"}, {"Wheels", "5"}, {"Interior", "6"}, {"Packages", "3"}};
    for (auto& step : steps) {
        UI::Element& entry = menu->AddElement(item->Instantiate());
        entry.Q("label-text")->SetText(step[0]);
        entry.Q("label-count")->SetText(step[1]);
    }
    // Setup comes after the items are added, and the active index is set only after the frame
    // below, because centring an item needs the positions measured from the laid-out widths.
    menu->Setup(panel->Root());

    // The carousel works from the boxes of its variants, so the layout has to be resolved before
    // its geometry is updated.
    panel->ValidateLayout();
    auto* carousel = panel->Root().Q<VariantsCarousel>("carousel");
    carousel->Init();
    carousel->UpdateGeometry();
    runtime->Step(1.0f / 60.0f);  // the menu lays its items out at the end of the frame
    // Index 1 is "Colour", the second of five, so the progress track stands at (1 + 1) * 100 / 5 =
    // 40 percent.
    menu->SetIndexMenu(1);
    // Laid out again so that the box read for the pointer position is the current one.
    panel->ValidateLayout();
    // The offsets 48 and 32 are half of the ring's 96 by 64, so the pointer rests on the centre of
    // the third match and not on its edge.
    panel->PointerMove(
        {panel->Root().Query(std::string_view{}, "variant")[2]->WorldBound().x + 48, panel->Root().Query(std::string_view{}, "variant")[2]->WorldBound().y + 32});
    panel->Update(1.0f);  // the highlighted name's fade
    runtime->Step(1.0f / 60.0f);
    auto image = system->CaptureScreen(W, H);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(MatchesGolden(std::string("controls-") + GetParam(), *image));
}

// GoogleTest allows only letters, digits and underscores in these names, so the hyphenated
// parameter cannot serve as it is. Everything but "light-theme" becomes "Dark", so a third theme
// needs a name of its own here, as duplicates are rejected.
INSTANTIATE_TEST_SUITE_P(BothThemes, ControlsGolden, ::testing::Values("light-theme", "dark-theme"),
                         [](const auto& info) { return std::string(info.param) == "light-theme" ? "Light" : "Dark"; });

}  // namespace
}  // namespace RenderTest
