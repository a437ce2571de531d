// The views on the real configurator scene, started by the real bootstrap: the first view the
// start-up picks, the visited step the configuration marks, and the theme after each change.
#include <gtest/gtest.h>

#include <string>

#include "CamRig/Brain.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "UI/Controls.h"
#include "UI/Document.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"
#include "cameras/TalvexCameraManager.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "support/ModuleWorld.h"
#include "Engine/Services.h"
#include "theme/TalvexThemeManager.h"
#include "theme/ThemeServices.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Views {
namespace {

// A missing manager and a manager with no current view both read as "none", so a failed comparison
// prints a name and no null pointer is followed.
std::string CurrentName() {
    auto* views = TalvexViewManager::Instance();
    return views && views->CurrentView() ? views->CurrentView()->ViewSO->Name() : "none";
}

// Takes the bare asset name, the same string CurrentName returns, so a test can ask for a view and
// check for it with one name.
TalvexViewSO* Asset(const std::string& name) { return Engine::Resources::Load<TalvexViewSO>("Views/" + name); }

// A sample document with one session field changed.
std::string Document(const std::string& locale, const std::string& from, const std::string& to) {
    std::string text = Testing::SampleDocument(locale);
    // Only the first occurrence is replaced. When `from` is not found the sample comes back
    // unchanged and nothing fails here, so the pattern has to match the document's text exactly,
    // spaces and quotes included.
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct FirstViewCase {
    // Also becomes the test's name through the lambda at the instantiation, so it has to be unique
    // and hold only characters GoogleTest accepts there, with no spaces or dashes.
    const char* name;
    std::string document;
    std::string expected;  // empty: the first tutorial step of the platform in use
};

class FirstView : public ::testing::TestWithParam<FirstViewCase> {};

// Starts the whole module with the case's document, lets a second pass, then checks that the view
// has settled: the expected name, no change still under way, the view active and no error logged.
TEST_P(FirstView, TheStartUpEndsInTheViewTheDocumentAsksFor) {
    // Constructed before the world, so that errors logged during start-up are in the final count
    // too.
    Engine::LogCapture log;
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(GetParam().document));
    world.rt.StepSeconds(1.0);
    auto* views = TalvexViewManager::Instance();
    ASSERT_NE(views, nullptr);
    std::string expected = GetParam().expected;
    // The platform is known only once the world runs, while the parameters are built before that,
    // so the table leaves the name empty and it is looked up here.
    if (expected.empty()) {
        const auto& c = *TalvexConstants::Constants();
        const bool touch = TalvexStateManager::Instance()->IsMobilePlatform();
        expected = (touch ? c.Views.TutorialStepsTouch : c.Views.TutorialStepsDesktop).front()->Name();
        // Pins the literal name as well; otherwise a wrong first entry in the constants would be
        // compared only with itself.
        EXPECT_EQ(expected, touch ? "view-tutorial-touch-1" : "view-tutorial-desktop-1");
    }
    EXPECT_EQ(CurrentName(), expected);
    EXPECT_FALSE(views->IsChangingView());
    EXPECT_TRUE(views->CurrentView()->IsActive);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << "the real content is complete";
}

// The last two cases share one document apart from the tutorial flag: with it off the order flow
// opens, with it on the tutorial goes first.
INSTANTIATE_TEST_SUITE_P(
    Documents, FirstView,
    ::testing::Values(FirstViewCase{"Main", Testing::SampleDocument("en-US"), "view-main"},
                      FirstViewCase{"Tutorial", Testing::SampleDocument("nb-NO"), ""},
                      FirstViewCase{"OrderFlow", Testing::SampleDocument("da-DK"), "view-order-main"},
                      FirstViewCase{"OrderFlowWithTutorial",
                                    Document("da-DK", R"("doShowTutorial": false)", R"("doShowTutorial": true)"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RealScene, EveryViewTheSettingsNameHasItsObjectInTheScene) {
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("en-US")));
    auto* views = TalvexViewManager::Instance();
    const auto& v = TalvexConstants::Constants()->Views;
    std::vector<ViewRef> named = {v.Main, v.OrderFlowMain, v.ConfigTrim, v.ConfigColor, v.ConfigWheels,
                                  v.ConfigInterior, v.ConfigPackages, v.ConfigAccessories, v.EnvironnmentCurtain,
                                  v.Reset, v.Summary, v.Photo, v.Share, v.EnvSelection};
    // The lists are joined to the single references so that one loop checks them all. A view named
    // in two places is simply looked up twice.
    for (const auto* list : {&v.ConfigSteps, &v.TutorialStepsDesktop, &v.TutorialStepsTouch, &v.LandscapeModeViews})
        named.insert(named.end(), list->begin(), list->end());
    // An empty or shortened list would add fewer views to the loop and still pass, so the number
    // of steps is checked on its own.
    EXPECT_EQ(v.ConfigSteps.size(), 6u);
    for (const ViewRef& view : named) {
        // Has to stop the test here, because the next line dereferences the reference for its
        // name.
        ASSERT_TRUE(view) << "a reference of the Views group does not load";
        EXPECT_NE(views->GetViewByID(view.Get()), nullptr) << view->Name();
    }
}

TEST(RealScene, LeavingAConfigurationStepMarksItVisited) {
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("en-US")));
    world.rt.StepSeconds(1.0);
    auto& configuration = world.Configuration();
    Configuration::FeatureSetInfos trim, color;
    ASSERT_TRUE(configuration.TryGetFeatureSetInfos("trim", trim));
    ASSERT_TRUE(configuration.TryGetFeatureSetInfos("color", color));
    auto* views = TalvexViewManager::Instance();

    // Starts from the view the start-up chose, so this change enters the trim step without leaving
    // any configuration step. The flag is read before and after the next change to tell entering
    // from leaving.
    views->ChangeView(Asset("view-config-trim"));
    world.rt.StepSeconds(0.5);
    EXPECT_FALSE(configuration.HasBeenModified(trim)) << "entering a step does not mark it";
    views->ChangeView(Asset("view-config-color"));
    world.rt.StepSeconds(0.5);
    EXPECT_TRUE(configuration.HasBeenModified(trim)) << "leaving it does";
    // Colour is the step now open: it has been entered but not left, so it must still be unmarked.
    EXPECT_FALSE(configuration.HasBeenModified(color));
}

// The live virtual camera's name, once any blend is over.
std::string LiveCamera() {
    // Goes from the engine camera to its brain, to the brain's live virtual camera and to that
    // camera's object. A gap at any of these links gives "none".
    Engine::GameObject* engineCamera = Cameras::TalvexCameraManager::ActiveCamera();
    auto* brain = engineCamera ? engineCamera->GetComponent<CamRig::Brain>() : nullptr;
    CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
    return live ? live->GetGameObject()->Name() : "none";
}

// The summary shows the whole car with its own camera, whichever step opened it; closing it
// gives the step its camera back.
TEST(RealScene, TheSummaryOpensWithItsOwnCameraWhateverViewCameBefore) {
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("en-US")));
    world.rt.StepSeconds(1.0);
    auto* views = TalvexViewManager::Instance();
    for (const char* step : {"view-config-interior", "view-main", "view-config-wheels"}) {
        SCOPED_TRACE(step);
        views->ChangeView(Asset(step));
        // Long enough for the camera blend to end; read earlier, the live camera could not be
        // relied on to be the step's own.
        world.rt.StepSeconds(3.0);
        ASSERT_EQ(CurrentName(), step);
        // Recorded rather than written out, so each step is compared with whatever camera it had
        // just before the summary opened.
        const std::string stepCamera = LiveCamera();
        views->ChangeView(Asset("view-summary"));
        world.rt.StepSeconds(3.0);
        ASSERT_EQ(CurrentName(), "view-summary");
        EXPECT_EQ(LiveCamera(), "VCam Exterior");
        // Returns to the step that opened the summary, which is also where the next round of the
        // loop starts from.
        views->ChangeToPreviousView();
        world.rt.StepSeconds(3.0);
        EXPECT_EQ(CurrentName(), step);
        EXPECT_EQ(LiveCamera(), stepCamera) << "the step's own camera again";
    }
}

TEST(RealScene, EachChangeReappliesTheThemeTheInteriorIsAlwaysDark) {
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("en-US")));
    world.rt.StepSeconds(1.0);
    auto* themes = Theme::TalvexThemeManager::Instance();
    ASSERT_NE(themes, nullptr);
    ASSERT_TRUE(themes->isLoaded);
    EXPECT_EQ(themes->currentThemeId, "light-theme") << "the document's theme";
    UI::Panel& panel = *UI::UIDocument::SharedPanel("");
    // Compares addresses, not contents, so it relies on loading the same path twice giving the
    // same sheet object.
    EXPECT_EQ(panel.ThemeStyleSheet(), UI::UIResources::LoadStyleSheet("UI/Themes/light-theme").get());
    // Lists the theme ids sent to the host, in call order. The operation is tested first because
    // the first argument of another call need not be a string, and std::get throws on the wrong
    // type.
    auto hostThemes = [&] {
        std::vector<std::string> ids;
        for (const auto& call : world.host->Calls())
            if (call.operation == Bridges::TalvexOutbound::ChangeHostTheme) ids.push_back(std::get<std::string>(call.args.at(0)));
        return ids;
    };
    // Start-up has already told the host about themes, so only the growth from here counts: with 3
    // calls before, the two changes below must make it 5.
    const auto toldBefore = hostThemes().size();

    auto* views = TalvexViewManager::Instance();
    // Each change here ends with a camera blend, into the cabin and back out to the orbit.
    views->ChangeView(Asset("view-config-interior"));
    world.rt.StepSeconds(3.0);
    EXPECT_EQ(themes->currentThemeId, "dark-theme");
    EXPECT_EQ(themes->previousThemeId, "light-theme");
    EXPECT_EQ(panel.ThemeStyleSheet(), UI::UIResources::LoadStyleSheet("UI/Themes/dark-theme").get());
    UI::Element* body = views->Root()->Q("body");
    ASSERT_NE(body, nullptr);
    world.rt.Step(1.0f / 60);
    EXPECT_EQ(body->ResolvedStyle().color, UI::Color::Rgba(1, 1, 1, 1)) << "the dark sheet's text colour";

    views->ChangeView(Asset("view-config-color"));
    world.rt.StepSeconds(3.0);
    EXPECT_EQ(themes->currentThemeId, "light-theme") << "back to the document's theme without an environment manager";
    const auto told = hostThemes();
    // Exactly one message per view change. Stopping here on a mismatch also keeps the index of the
    // last but one within the list.
    ASSERT_EQ(told.size(), toldBefore + 2);
    EXPECT_EQ(told[told.size() - 2], "dark-theme");
    EXPECT_EQ(told.back(), "light-theme");
}

TEST(RealScene, AnUnknownThemeFromTheDocumentIsOneLineAndTheHostStillHearsIt) {
    Engine::LogCapture log;
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Document("en-US", R"("themeId": "light-theme")", R"("themeId": "neon-theme")")));
    world.rt.StepSeconds(1.0);
    EXPECT_EQ(log.Count("no theme 'neon-theme'"), 3u) << "once at start-up, once after the splash view, once after the first view";
    EXPECT_EQ(CurrentName(), "view-main");
    EXPECT_EQ(UI::UIDocument::SharedPanel("")->ThemeStyleSheet(), nullptr) << "no sheet was ever applied";
    // Adds one for each matching call. The && keeps std::get away from calls of other operations,
    // whose first argument may have another type.
    std::size_t told = 0;
    for (const auto& call : world.host->Calls())
        told += call.operation == Bridges::TalvexOutbound::ChangeHostTheme && std::get<std::string>(call.args.at(0)) == "neon-theme";
    // As many as the log lines above: each failed lookup was still passed on to the host under the
    // unknown id.
    EXPECT_EQ(told, 3u);
}

struct PriceLayoutCase {
    const char* name;
    std::string document;
    int screenWidth;
    // Whether each class must be on the body; false means it must be absent, not that it goes
    // unchecked.
    bool doublePrice, fullCta;
};

class PriceLayout : public ::testing::TestWithParam<PriceLayoutCase> {};

// On the (mobile) Android host: both prices side by side when both show; the call to action on
// the full width when the monthly price shows, or when the dearest trim's price and the reserve
// label do not fit the screen's width.
TEST_P(PriceLayout, TheBodyClassesFollowThePricesShownAndTheWidth) {
    const auto& c = GetParam();
    Testing::ModuleWorld world;
    // Set before the start, because the classes are read straight after it with no frame stepped
    // in between.
    world.rt.Platform().screenWidth = c.screenWidth;
    ASSERT_TRUE(world.Start(c.document));
    UI::Element* body = TalvexViewManager::Instance()->Root()->Q("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->ClassListContains("double-price"), c.doublePrice);
    EXPECT_EQ(body->ClassListContains("full-cta"), c.fullCta);
}

// The first two cases differ only in width, so 1920 against 200 alone decides the full-width call
// to action. The third is wide again, so there the monthly price must be what causes it.
INSTANTIATE_TEST_SUITE_P(
    Documents, PriceLayout,
    ::testing::Values(
        PriceLayoutCase{"MonthlyHiddenWideScreen", Testing::SampleDocument("en-US"), 1920, false, false},
        PriceLayoutCase{"MonthlyHiddenNarrowScreen", Testing::SampleDocument("en-US"), 200, false, true},
        PriceLayoutCase{"BothPricesShown",
                        Document("en-US", R"("hideMonthlyPrice": "true")", R"("hideMonthlyPrice": "false")"), 1920,
                        true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The tooltip is placed after the frame's layout: above its button, kept 10 units inside the
// panel's right edge, and below the button when there is no room above it.
TEST(RealScene, TheInfoTooltipShowsTheContentsTextBesideItsButton) {
    Engine::LogCapture log;
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("en-US")));
    world.rt.StepSeconds(1.0);
    auto* views = TalvexViewManager::Instance();
    UI::Element& root = *views->Root();
    UI::Element* tip = root.Q("infos-text");
    ASSERT_NE(tip, nullptr);
    // Reads the inline style, not the resolved one. The keyword is stored as a plain byte, hence
    // the cast of the enum value.
    EXPECT_EQ(tip->Style().Find(UI::PropertyId::Display)->keyword, static_cast<std::uint8_t>(UI::Display::None))
        << "hidden from the start";
    const UI::Rect panel = root.WorldBound();
    auto& button = root.Q("body")->Add<UI::Button>();
    // The first step lays the button out, so that the tooltip has a real rectangle to aim at. The
    // two after the activation let the tooltip be laid out, placed, and then measured at its new
    // position.
    auto place = [&](float left, float top) {
        button.Style().SetPosition(UI::Position::Absolute);
        button.Style().SetLeft(UI::Length::Px(left));
        button.Style().SetTop(UI::Length::Px(top));
        button.Style().SetWidth(UI::Length::Px(40));
        button.Style().SetHeight(UI::Length::Px(20));
        world.rt.Step(1.0f / 60);
        views->ActivateTooltip("content-charging", &button);
        world.rt.Step(1.0f / 60);
        world.rt.Step(1.0f / 60);
    };

    place(100, 500);
    EXPECT_TRUE(tip->ClassListContains("show"));
    EXPECT_FALSE(tip->Q<UI::Label>()->GetText().empty()) << "the content's first text";
    UI::Rect box = tip->WorldBound();
    EXPECT_NEAR(box.xMin(), 100, 0.5);
    // The button's top is at 500 and the gap is 10, so the tooltip's lower edge belongs at 490.
    EXPECT_NEAR(box.yMax(), 500 - 10, 0.5) << "above the button";

    views->DeActivateTooltip();
    EXPECT_FALSE(tip->ClassListContains("show"));
    // The button starts 45 units from the right edge, which leaves 35 up to the 10-unit margin, so
    // a wider tooltip has to move left. With its top at 2, a gap of 10 above it would already end
    // outside the panel.
    place(panel.xMax() - 45, 2);
    box = tip->WorldBound();
    EXPECT_NEAR(box.xMax(), panel.xMax() - 10, 0.5) << "pushed left off the right edge";
    EXPECT_NEAR(box.yMin(), 2 + 20 + 10, 0.5) << "flipped below the button";

    // Drops what start-up and the two placements logged, so the count below belongs to the unknown
    // id alone.
    log.Clear();
    views->ActivateTooltip("content-nowhere", &button);
    EXPECT_EQ(log.Count("no text content 'content-nowhere'"), 1u);
}

// Stand in for the hotspots and the cursors until they exist: what a theme asks them to paint.
struct Hotspots : Theme::IHotspotThemeTarget {
    // One entry per applied theme, in order, so an index here is the position of the ApplyTheme
    // call in the test.
    std::vector<Theme::ThemeColors> seen;
    void ApplyThemeColors(const Theme::ThemeColors& c) override { seen.push_back(c); }
};
struct Cursors : Theme::ICursorThemeTarget {
    std::vector<Theme::ThemeColors> seen;
    void ApplyThemeColors(const Theme::ThemeColors& c) override { seen.push_back(c); }
};

TEST(RealScene, ThemesRecolourTheMarkersAndRememberThePreviousTheme) {
    Hotspots hotspots;
    Cursors cursors;
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("en-US")));
    world.rt.StepSeconds(1.0);
    // Provided only after start-up, so its themes are not recorded and entry 0 is the dark theme
    // applied below.
    Engine::Services::Provide<Theme::IHotspotThemeTarget>(hotspots);
    Engine::Services::Provide<Theme::ICursorThemeTarget>(cursors);
    auto& themes = *Theme::TalvexThemeManager::Instance();

    themes.ApplyTheme("dark-theme");
    themes.ApplyTheme("light-theme");
    EXPECT_EQ(themes.previousThemeId, "dark-theme");
    // Applying the current theme again is not skipped: it becomes its own predecessor, and the
    // targets are painted a third time.
    themes.ApplyTheme("light-theme");
    EXPECT_EQ(themes.previousThemeId, "light-theme") << "the current theme again";

    Theme::Theme dark;
    ASSERT_TRUE(themes.TryGetThemeFromId("dark-theme", dark));
    EXPECT_FALSE(themes.TryGetThemeFromId("Dark-Theme", dark)) << "ids are exact";
    EXPECT_TRUE(dark.id.empty() && dark.stylesheet.empty()) << "a miss gives an empty record";
    // The failed lookup above emptied the record, so it has to be filled again before its colours
    // are compared.
    ASSERT_TRUE(themes.TryGetThemeFromId("dark-theme", dark));
    ASSERT_EQ(hotspots.seen.size(), 3u);
    ASSERT_EQ(cursors.seen.size(), 3u);
    EXPECT_EQ(hotspots.seen[0].mainColor, dark.mainColor);
    EXPECT_EQ(hotspots.seen[0].contrastColor, dark.contrastColor);
    const auto& ui = TalvexConstants::Constants()->UI;
    EXPECT_EQ(hotspots.seen[0].orange, ui.TalvexOrange) << "backgrounds are orange whatever the theme";
    // Entry 1 is the light theme's, entry 0 above the dark one's, so the fixed colours are checked
    // under both.
    EXPECT_EQ(cursors.seen[1].white, ui.TalvexWhite);
    EXPECT_NE(hotspots.seen[0].mainColor, hotspots.seen[1].mainColor) << "light and dark differ";
    // The targets are locals of this test and were registered by reference, so they are withdrawn
    // before they go out of scope.
    Engine::Services::Withdraw<Theme::IHotspotThemeTarget>(hotspots);
    Engine::Services::Withdraw<Theme::ICursorThemeTarget>(cursors);
}

}  // namespace
}  // namespace Talvex::Views
