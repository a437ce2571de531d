// The framework's components on the real start-up and the real content: the splash screen and
// the host's display message, the texts the data document fills in, the width class the body's
// break points give, and pressing elements as a user would.
#include <gtest/gtest.h>

#include "Engine/Runtime.h"
#include "UI/Element.h"
#include "app/TalvexModule.h"
#include "bridges/TalvexRecordingTransport.h"
#include "core/TalvexBootstrap.h"
#include "screen/TalvexScreenManager.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {
namespace {

using Bridges::TalvexOutbound;

::UI::Element* Find(const std::string& name) {
    auto* views = Views::TalvexViewManager::Instance();
    ::UI::Element* root = views ? views->Root() : nullptr;
    return root ? root->Q(name) : nullptr;
}

// The element's text, or a note that there is no such element.
std::string Text(const std::string& name) {
    ::UI::Element* e = Find(name);
    return e ? e->GetText() : "<no " + name + ">";
}

std::string CurrentView() {
    auto* views = Views::TalvexViewManager::Instance();
    return views && views->CurrentView() ? views->CurrentView()->ViewSO->Name() : "none";
}

// The splash view is left for the first view as the start-up ends; the host hears that the
// configurator is on screen once, the fade's delay plus a second later, whatever the fade does.
TEST(UIRealScene, TheSplashScreenTellsTheHostOnceADelayAndASecondAfterTheFirstView) {
    ModuleWorld world;
    ASSERT_TRUE(world.Start(SampleDocument("en-US")));
    ::UI::Element* splash = Find("splashscreen");
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(splash->ResolvedStyle().display, ::UI::Display::None);
    EXPECT_EQ(world.host->Count(TalvexOutbound::OnOrbixDisplay), 0u);
    world.rt.StepSeconds(1.2);
    EXPECT_EQ(world.host->Count(TalvexOutbound::OnOrbixDisplay), 0u);
    world.rt.StepSeconds(0.2);
    EXPECT_EQ(world.host->Count(TalvexOutbound::OnOrbixDisplay), 1u);
    world.rt.StepSeconds(3.0);
    EXPECT_EQ(world.host->Count(TalvexOutbound::OnOrbixDisplay), 1u);
    EXPECT_EQ(splash->ResolvedStyle().display, ::UI::Display::None);
    EXPECT_EQ(CurrentView(), "view-main");
}

// Named texts take the document's string for their name; the rest keep the document's text.
// The native app is a phone: it keeps the phone's layout only.
TEST(UIRealScene, TextsComeFromTheDataDocumentAndThePhoneKeepsItsLayout) {
    ModuleWorld world;
    ASSERT_TRUE(world.Start(SampleDocument("nb-NO")));
    EXPECT_EQ(Text("splash-title"), "Sett sammen din Talvex");
    EXPECT_EQ(Text("loading-text"), "Gjør bilen din klar …");
    EXPECT_EQ(Text("touch-button-close-label"), "✕") << "no string of that name: the document's text stays";
    EXPECT_NE(Find("main-mobile"), nullptr);
    EXPECT_EQ(Find("main"), nullptr);
}

// The start-up of ModuleWorld::Start for a host that is not a phone (a web page on a desktop).
bool StartOnDesktop(ModuleWorld& world) {
    world.host = std::make_unique<Bridges::TalvexRecordingTransport>(false);
    if (!world.rt.StartApplication()) return false;
    bool answered = false;
    for (int frame = 0; frame < 600 && !TalvexBootstrap::InitCompleted(); ++frame) {
        if (!answered && world.host->Count(TalvexOutbound::RequestData) > 0) {
            world.Send("InitData", SampleDocument("en-US"));
            answered = true;
        }
        world.rt.Step(1.0f / 60);
    }
    return TalvexBootstrap::InitCompleted();
}

// The body's break points set the screen's width class from the logical width on a desktop.
TEST(UIRealScene, TheBodysBreakPointsGiveTheWidthClassOfTheScreen) {
    using Screen::TalvexWidthState;
    ModuleWorld world;
    ASSERT_TRUE(StartOnDesktop(world));
    EXPECT_NE(Find("main"), nullptr);
    EXPECT_EQ(Find("main-mobile"), nullptr);
    struct Case {
        int width;
        TalvexWidthState state;
    };
    for (const Case& c : std::vector<Case>{{480, TalvexWidthState::NARROW},
                                           {1000, TalvexWidthState::MEDIUM},
                                           {1024, TalvexWidthState::LARGE},
                                           {1600, TalvexWidthState::VERY_LARGE},
                                           {1920, TalvexWidthState::WIDE},
                                           {2600, TalvexWidthState::ULTRA_WIDE}}) {
        world.rt.Platform().screenWidth = c.width;
        world.rt.Platform().screenHeight = 900;
        world.rt.Step(1.0f / 60);
        world.rt.Step(1.0f / 60);
        EXPECT_EQ(Screen::TalvexScreenManager::Instance()->WidthState(), c.state) << c.width;
    }
}

// The module entry presses an element at the centre of its box: the phone's close button of a
// step takes the user back; names that are not on screen are refused with the reason.
TEST(UIRealScene, ClickPressesAnElementAsAUserWouldAndSaysWhyNot) {
    auto module = App::TalvexModule::Start(TALVEX_CONTENT_DIR, false);
    ASSERT_NE(module, nullptr);
    for (int frame = 0; frame < 5; ++frame) module->Step(1.0f / 60);
    module->Send("TalvexBridge", "InitData", SampleDocument("en-US"));
    for (int frame = 0; frame < 600 && !TalvexBootstrap::InitCompleted(); ++frame) module->Step(1.0f / 60);
    ASSERT_TRUE(TalvexBootstrap::InitCompleted());
    for (int frame = 0; frame < 120; ++frame) module->Step(1.0f / 60);
    ASSERT_EQ(CurrentView(), "view-main");

    EXPECT_NE(module->Click("touch-button-close").find("not on screen"), std::string::npos) << "hidden on the main view";
    EXPECT_NE(module->Click("no-such-element").find("no element"), std::string::npos);
    ASSERT_EQ(module->RequestView("view-config-trim"), 1);
    for (int frame = 0; frame < 180; ++frame) module->Step(1.0f / 60);
    ASSERT_EQ(CurrentView(), "view-config-trim");
    EXPECT_EQ(module->Click("touch-button-close"), "");
    for (int frame = 0; frame < 60; ++frame) module->Step(1.0f / 60);
    EXPECT_EQ(CurrentView(), "view-main");
}

}  // namespace
}  // namespace Talvex::Testing
