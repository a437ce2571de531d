// What a person sees of the UI content: a small document in the main style sheet under each
// theme (goldens), and the real start-up's splash screen, drawn until the configurator is ready
// and gone after it.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Render/RenderSystem.h"
#include "UI/Document.h"
#include "UI/Panel.h"
#include "UI/StyleSheet.h"
#include "UI/UIDocument.h"
#include "bridges/TalvexRecordingTransport.h"
#include "render/RenderFixture.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace RenderTest {
namespace {

std::string ContentText(const std::string& path) {
    std::ifstream in(std::string(TALVEX_CONTENT_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ThemeGolden : public RenderFixture, public ::testing::WithParamInterface<const char*> {};

// The pieces the framework's components show: the title bar, a close button, the price and
// its call to action over the solid background, the version label.
TEST_P(ThemeGolden, TheMainStyleSheetDrawsASmallDocumentInTheTheme) {
    UseLinearToneMapping();
    AddCamera({0, 0, -3}, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    auto panel = std::make_shared<UI::Panel>();
    panel->SetScreen({Width, Height});
    system->AddPanel(panel);
    panel->SetThemeStyleSheet(UI::StyleSheet::Parse(ContentText(std::string("UI/Themes/") + GetParam() + ".uss"), GetParam()));
    panel->AddStyleSheet(UI::StyleSheet::Parse(ContentText("UI/Main.uss"), "Main.uss"));
    UI::DocumentAsset::Parse(R"(<UXML><VisualElement name="body" class="body close-button">
        <VisualElement name="solid-background" class="solid-background contrastColor" style="display: flex;"/>
        <VisualElement name="mobile-header" class="mobile-header"><Label class="mobile-header__title" text="Farge"/></VisualElement>
        <Button name="button-close" class="button-close"><Label class="button-close__label" text="X"/></Button>
        <VisualElement class="cta"><Label class="price" text="459 900 kr"/>
          <Button class="button button--primary"><Label class="button__label" text="Reserver"/></Button></VisualElement>
      </VisualElement></UXML>)", "small.uxml")
        ->CloneTree(panel->Root());
    runtime->Step(1.0f / 60.0f);
    auto image = system->CaptureScreen(Width, Height);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(MatchesGolden(std::string("ui-theme-") + GetParam(), *image));
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ThemeGolden, ::testing::Values("light-theme", "dark-theme"),
                         [](const auto& info) { return std::string(info.param) == "light-theme" ? "Light" : "Dark"; });

bool Near(std::array<int, 4> p, std::array<int, 3> rgb, int tolerance = 8) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - rgb[c]) > tolerance) return false;
    return true;
}

// The splash screen covers the screen from the first frame; the host's ready message comes
// with the first view, after which the splash fades and the scene shows.
TEST(SplashScreen, IsDrawnUntilTheConfiguratorIsReadyAndGoneAfterIt) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
    constexpr int W = 480, H = 270;
    Talvex::Testing::ModuleWorld world;
    world.rt.Platform().screenWidth = W;
    world.rt.Platform().screenHeight = H;
    auto* system = Render::RenderSystem::Enable(world.rt);
    ASSERT_NE(system, nullptr);
    world.host = std::make_unique<Talvex::Bridges::TalvexRecordingTransport>();
    ASSERT_TRUE(world.rt.StartApplication());
    for (int frame = 0; frame < 300 && world.host->Count(Talvex::Bridges::TalvexOutbound::RequestData) == 0; ++frame)
        world.rt.Step(1.0f / 60);
    world.rt.Step(1.0f / 60);
    const auto before = system->CaptureScreen(W, H);
    ASSERT_TRUE(before.has_value());
    Render::WriteImage(*before, (OutDir() / "splash-before-ready.png").string());
    EXPECT_EQ(world.host->Count(Talvex::Bridges::TalvexOutbound::OnOrbixReady), 0u);
    EXPECT_TRUE(Near(Pixel(*before, 10, 10), {0x11, 0x11, 0x14})) << "the splash's colour in a corner";

    world.Send("InitData", Talvex::Testing::SampleDocument("en-US"));
    for (int frame = 0; frame < 600 && !Talvex::TalvexBootstrap::InitCompleted(); ++frame) world.rt.Step(1.0f / 60);
    ASSERT_EQ(world.host->Count(Talvex::Bridges::TalvexOutbound::OnOrbixReady), 1u);
    world.rt.StepSeconds(2.0);
    const auto after = system->CaptureScreen(W, H);
    ASSERT_TRUE(after.has_value());
    Render::WriteImage(*after, (OutDir() / "splash-after-ready.png").string());
    UI::Element* splash = Talvex::Views::TalvexViewManager::Instance()->Root()->Q("splashscreen");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->ResolvedStyle().display, UI::Display::None);
    EXPECT_FALSE(Near(Pixel(*after, 10, 10), {0x11, 0x11, 0x14})) << "the scene shows where the splash was";
}

}  // namespace
}  // namespace RenderTest
