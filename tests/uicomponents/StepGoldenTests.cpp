// What a buyer sees of each configuration step: the real start-up on the real content, drawn on a
// desktop and on a phone, in the light theme (en-US's document) and the dark one (sv-SE's).
#include <gtest/gtest.h>

#include "Engine/Resources.h"
#include "Render/RenderSystem.h"
#include "bridges/TalvexRecordingTransport.h"
#include "core/TalvexBootstrap.h"
#include "render/RenderFixture.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace RenderTest {
namespace {

using Talvex::Bridges::TalvexOutbound;

struct Screen {
    const char* name;
    int width, height;
    bool phone;
};

// A phone is drawn at its logical size (the layout's reference), a desktop at half of 1920x1080.
constexpr Screen kDesktop{"desktop", 960, 540, false};
constexpr Screen kPhone{"phone", 390, 844, true};

struct Case {
    Screen screen;
    const char* locale;  // en-US is light, sv-SE dark
    const char* theme;
};

class StepGolden : public ::testing::TestWithParam<Case> {};

TEST_P(StepGolden, EachStepShowsItsTilesPricesAndOrderBar) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
    const Case c = GetParam();
    Talvex::Testing::ModuleWorld world;
    world.rt.Platform().screenWidth = c.screen.width;
    world.rt.Platform().screenHeight = c.screen.height;
    auto* system = Render::RenderSystem::Enable(world.rt);
    ASSERT_NE(system, nullptr);
    world.host = std::make_unique<Talvex::Bridges::TalvexRecordingTransport>(c.screen.phone);
    ASSERT_TRUE(world.rt.StartApplication());
    bool answered = false;
    for (int frame = 0; frame < 600 && !Talvex::TalvexBootstrap::InitCompleted(); ++frame) {
        if (!answered && world.host->Count(TalvexOutbound::RequestData) > 0) {
            world.Send("InitData", Talvex::Testing::SampleDocument(c.locale));
            answered = true;
        }
        world.rt.Step(1.0f / 60);
    }
    ASSERT_TRUE(Talvex::TalvexBootstrap::InitCompleted());
    world.rt.StepSeconds(3.0);
    auto* views = Talvex::Views::TalvexViewManager::Instance();
    for (const char* step : {"trim", "color", "wheels", "interior"}) {
        const std::string view = std::string("view-config-") + step;
        views->ChangeView(Engine::Resources::Load<Talvex::Views::TalvexViewSO>("Views/" + view), 0.0f, false);
        world.rt.StepSeconds(4.0);
        ASSERT_EQ(views->CurrentView()->ViewSO->Name(), view);
        auto image = system->CaptureScreen(c.screen.width, c.screen.height);
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(MatchesGolden(std::string("step-") + step + "-" + c.screen.name + "-" + c.theme, *image));
    }
}

INSTANTIATE_TEST_SUITE_P(ScreensAndThemes, StepGolden,
                         ::testing::Values(Case{kDesktop, "en-US", "light"}, Case{kDesktop, "sv-SE", "dark"},
                                           Case{kPhone, "en-US", "light"}, Case{kPhone, "sv-SE", "dark"}),
                         [](const auto& info) {
                             return std::string(info.param.screen.name) + "_" + info.param.theme;
                         });

}  // namespace
}  // namespace RenderTest
