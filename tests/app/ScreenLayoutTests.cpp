// The width class and the landscape flag on the real module, over screen sizes: on a desktop the
// body's width picks the class from the break points and follows a resize; on a phone the mobile
// break point always wins, and a phone held in landscape is in landscape.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Serialization.h"
#include "ModuleSession.h"
#include "screen/TalvexScreenManager.h"

namespace Talvex {
namespace {

using Screen::TalvexWidthState;

struct Case {
    const char* what;
    bool phone;
    int width, height;
    float pixelRatio;  // 0: none sent
    TalvexWidthState widthState;
    bool landscape;
};

// The break points (content/UI/Components/ui-width-break-points.json) in logical pixels: NARROW
// to 599, MEDIUM to 1023, LARGE to 1439, VERY_LARGE to 1919, WIDE to 2559, ULTRA_WIDE beyond.
const Case Cases[] = {
    {"a desktop window of a phone's size", false, 375, 812, 0, TalvexWidthState::NARROW, false},
    {"a small desktop window", false, 800, 600, 0, TalvexWidthState::MEDIUM, false},
    {"a laptop", false, 1280, 720, 0, TalvexWidthState::LARGE, false},
    {"a 1600 pixel screen", false, 1600, 900, 0, TalvexWidthState::VERY_LARGE, false},
    {"full HD", false, 1920, 1080, 0, TalvexWidthState::WIDE, false},
    {"QHD", false, 2560, 1440, 0, TalvexWidthState::ULTRA_WIDE, false},
    {"QHD at a pixel ratio of 2 is 1280 logical pixels", false, 2560, 1440, 2, TalvexWidthState::LARGE, false},
    {"a phone held upright", true, 375, 812, 0, TalvexWidthState::NARROW, false},
    {"a phone held in landscape", true, 812, 375, 0, TalvexWidthState::NARROW, true},
    {"a full HD phone in landscape", true, 1920, 1080, 0, TalvexWidthState::NARROW, true},
    {"a QHD tablet in landscape", true, 2560, 1440, 0, TalvexWidthState::NARROW, true},
};

class WidthStates : public testing::TestWithParam<Case> {};

TEST_P(WidthStates, FollowTheScreenAndTheDevice) {
    const Case& c = GetParam();
    Testing::ModuleSession s(c.phone, c.phone, c.width, c.height);
    if (c.pixelRatio > 0) s.module->Send("TalvexBridge", "SetPixelRatio", c.pixelRatio);
    ASSERT_TRUE(s.Start());
    s.Steps(2);
    auto* screen = Screen::TalvexScreenManager::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Engine::EnumName(screen->WidthState()), Engine::EnumName(c.widthState));
    EXPECT_EQ(screen->IsLandscape, c.landscape);
    EXPECT_EQ(screen->InteractionMode(), c.phone ? Views::InteractionMode::Touch : Views::InteractionMode::Desktop);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, WidthStates, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

TEST(WidthStates, ADesktopWindowResizedAndAPixelRatioSentLaterAreFollowed) {
    Testing::ModuleSession s(false, false, 1920, 1080);
    ASSERT_TRUE(s.Start());
    auto* screen = Screen::TalvexScreenManager::Instance();
    EXPECT_EQ(screen->WidthState(), TalvexWidthState::WIDE);
    s.module->SetScreenSize(800, 600);
    s.Steps(2);
    EXPECT_EQ(screen->WidthState(), TalvexWidthState::MEDIUM);
    s.module->SetScreenSize(2560, 1440);
    s.Steps(2);
    EXPECT_EQ(screen->WidthState(), TalvexWidthState::ULTRA_WIDE);
    s.module->Send("TalvexBridge", "SetPixelRatio", 2.0f);
    s.Steps(2);
    EXPECT_EQ(screen->WidthState(), TalvexWidthState::LARGE) << "1280 logical pixels";
}

// Turned in the hand after the start-up, the phone switches to the landscape views and back to
// the trim step.
TEST(WidthStates, APhoneTurnedAfterTheStartUpSwitchesToTheLandscapeViews) {
    Testing::ModuleSession s(true, true, 390, 844);
    ASSERT_TRUE(s.StartOnMainView());
    auto* screen = Screen::TalvexScreenManager::Instance();
    EXPECT_FALSE(screen->IsLandscape);
    s.module->SetScreenSize(844, 390);
    s.Steps(60);
    EXPECT_TRUE(screen->IsLandscape);
    EXPECT_EQ(screen->AlternateMode(), Views::AlternateMode::Landscape);
    auto* views = Views::TalvexViewManager::Instance();
    ASSERT_NE(views->CurrentView(), nullptr);
    EXPECT_EQ(views->CurrentView()->GetGameObject()->Name(), "view-landscape-main");
    s.module->SetScreenSize(390, 844);
    s.Steps(60);
    EXPECT_FALSE(screen->IsLandscape);
    EXPECT_EQ(views->CurrentView()->GetGameObject()->Name(), "view-config-trim");
}

}  // namespace
}  // namespace Talvex
