// The screen manager on a small scene: width classes followed on resize, the host's pixel
// ratio, the modes views choose their setups by, the UI scale and the blur overlays' fades.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "screen/ScreenServices.h"
#include "screen/TalvexScreenManager.h"

namespace Talvex::Screen {
namespace {

// Stands in for the view manager: counts the refreshes and view requests a screen change makes.
struct ViewRequests : IViewRequests {
    // Compared with the number of width changes raised, so that a refresh without a change, or a
    // change without a refresh, shows up.
    int refreshes = 0;
    std::vector<const Views::TalvexViewSO*> requested;
    void RefreshCurrentView() override { ++refreshes; }
    void ChangeView(Views::TalvexViewSO* view) override { requested.push_back(view); }
};

// A runtime with one scene holding the state manager, the screen manager and an inactive blur
// overlay. After construction the manager's start-up routine has begun but not finished, and a
// test moves time on itself through Resize or the runtime's steps.
struct ScreenWorld {
    ViewRequests views;  // before the runtime, which may ask for it while it is torn down
    Engine::Runtime rt{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    Engine::LogCapture log;
    // Not owned here: this and the blur pointer refer to components of the loaded scene, so they
    // are good only while the runtime keeps that scene.
    TalvexScreenManager* screen = nullptr;
    TalvexOverlayLayer* blur = nullptr;
    // Old and new class of each change, in the order raised.
    std::vector<std::pair<TalvexWidthState, TalvexWidthState>> widthChanges;

    // The platform values are written before the scene loads because the start-up reads them: the
    // orientation tests expect the landscape flag to be right as soon as this constructor returns,
    // without a frame having run.
    explicit ScreenWorld(bool handheld, int width = 1920, int height = 1080) {
        rt.Platform().isHandheld = handheld;
        rt.Platform().screenWidth = width;
        rt.Platform().screenHeight = height;
        Engine::Services::Provide<IViewRequests>(views);
        Engine::SceneManager::RegisterScene("ScreenTest", [](Engine::Scene& scene) {
            // The "$obj": 2 reference points the manager's _fullScreenBlur at the overlay on the
            // child with id 2, which starts inactive.
            Engine::ReadSceneFile(R"({"objects": [{"name": "Managers", "components": [
                {"$type": "TalvexStateManager"},
                {"$type": "TalvexScreenManager", "_fullScreenBlur": {"$obj": 2, "component": "TalvexOverlayLayer"}}],
                "children": [{"id": 2, "name": "FullScreenBlur", "active": false,
                              "components": [{"$type": "TalvexOverlayLayer"}]}]}]})",
                                  "ScreenTest", scene);
        });
        Engine::SceneManager::LoadScene("ScreenTest");
        screen = TalvexScreenManager::Instance();
        // The overlay's object is inactive at this point, so the search is told to include
        // inactive objects.
        blur = Engine::FindObjectOfType<TalvexOverlayLayer>(true);
        screen->StartRoutine(screen->InitManager());
        // Added after the start-up routine has begun, so only what a test does later is recorded.
        // The handler captures this, so a world has to stay where it was built.
        screen->WidthStateChanged.Add(Engine::EventKey::Tag(this), [this](TalvexWidthState o, TalvexWidthState n) {
            widthChanges.emplace_back(o, n);
        });
    }
    // Changes the platform's size and then runs a single frame of 1/60 s, in which the new size
    // can be noticed.
    void Resize(int width, int height) {
        rt.Platform().screenWidth = width;
        rt.Platform().screenHeight = height;
        rt.Step(1.0f / 60);
    }
};

using Change = std::pair<TalvexWidthState, TalvexWidthState>;

// The body's width break points (a UI component) write the class as the UI lays out; the
// manager raises a change once per new value, on mobile only, and has the view refreshed.
TEST(ScreenWidth, OnMobileEachWriteThatChangesTheClassRaisesOnceAndRefreshesTheView) {
    ScreenWorld world(true, 1920, 1080);
    EXPECT_EQ(world.screen->WidthState(), TalvexWidthState::MEDIUM) << "until the break points write one";
    // Five writes but three changes: the second WIDE and the second LARGE repeat the stored value
    // and raise nothing.
    for (TalvexWidthState state : {TalvexWidthState::WIDE, TalvexWidthState::WIDE, TalvexWidthState::NARROW,
                                   TalvexWidthState::LARGE, TalvexWidthState::LARGE})
        world.screen->SetWidthState(state);
    EXPECT_EQ(world.widthChanges, (std::vector<Change>{{TalvexWidthState::MEDIUM, TalvexWidthState::WIDE},
                                                       {TalvexWidthState::WIDE, TalvexWidthState::NARROW},
                                                       {TalvexWidthState::NARROW, TalvexWidthState::LARGE}}));
    EXPECT_EQ(world.views.refreshes, 3);
}

// The same setter as on mobile, and both writes change the value (MEDIUM to WIDE to NARROW), yet
// neither the event nor a view refresh follows; only the getter shows the result.
TEST(ScreenWidth, OnDesktopTheClassIsStoredSilently) {
    ScreenWorld world(false, 1920, 1080);
    world.screen->SetWidthState(TalvexWidthState::WIDE);
    world.screen->SetWidthState(TalvexWidthState::NARROW);
    EXPECT_EQ(world.screen->WidthState(), TalvexWidthState::NARROW);
    EXPECT_TRUE(world.widthChanges.empty());
    EXPECT_EQ(world.views.refreshes, 0);
}

// Logical pixels are what the break points compare: at a ratio of 2, 1100 physical pixels are 550 wide.
TEST(ScreenWidth, TheWidthRatioIsTheScreenWidthInLogicalPixels) {
    ScreenWorld world(true, 1100, 900);
    // No ratio has been sent yet, so it counts as 1 and 1100 / 1 stays 1100.
    EXPECT_FLOAT_EQ(world.screen->ScreenWidthRatio(), 1100.0f);
    world.screen->SetDevicePixelRatio(2.0f);
    EXPECT_FLOAT_EQ(world.screen->ScreenWidthRatio(), 550.0f);
}

TEST(ScreenPixelRatio, ClampsBelowOneIgnoresWhatIsNotAPositiveNumberAndRaisesOnChange) {
    ScreenWorld world(true);
    std::vector<std::pair<float, float>> raised;
    world.screen->DevicePixelRatioChanged.Add(Engine::EventKey::Tag(&raised), [&](float o, float n) {
        raised.emplace_back(o, n);
    });
    // The getter turns the unset value into 1, but the stored value is 0, which is why the first
    // change is raised as 0 to 2 and not 1 to 2.
    EXPECT_EQ(world.screen->DevicePixelRatio(), 1.0f) << "an unset ratio reads as 1";
    struct Case {
        float sent;
        float reads;
        // Whether the value is refused with a logged message. Clamping is not refusal: 0.5 is
        // accepted and stored as 1 without a message.
        bool ignored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases share one world and build on each other, so their order matters: the four refused
    // values read 1 only because 0.5 left 1 stored before them.
    for (const Case& c : std::vector<Case>{{2.0f, 2.0f, false},
                                           {2.0f, 2.0f, false},
                                           {0.5f, 1.0f, false},
                                           {0.0f, 1.0f, true},
                                           {-3.0f, 1.0f, true},
                                           {nan, 1.0f, true},
                                           {inf, 1.0f, true},
                                           {3.0f, 3.0f, false}}) {
        // Emptied before each case so that the count below covers this case's message alone.
        world.log.Clear();
        world.screen->SetDevicePixelRatio(c.sent);
        EXPECT_EQ(world.screen->DevicePixelRatio(), c.reads) << c.sent;
        EXPECT_EQ(world.log.Count("not a positive number"), c.ignored ? 1u : 0u) << c.sent;
    }
    // 2 twice raises once; 0.5 stores 1; the ignored ones raise nothing.
    EXPECT_EQ(raised, (std::vector<std::pair<float, float>>{{0.0f, 2.0f}, {2.0f, 1.0f}, {1.0f, 3.0f}}));

    // The override acts when the ratio is read: the host's last value, 3, is still stored, yet the
    // getter gives 1.5 without another call to the setter.
    TalvexConstants::Constants()->Debug.ForceDevicePixelRatio = true;
    TalvexConstants::Constants()->Screen.DefaultDevicePixelRatio = 1.5f;
    EXPECT_EQ(world.screen->DevicePixelRatio(), 1.5f) << "the settings win over the host";
    // Set back so that later readers of these settings do not get the forced 1.5. The check above
    // is an EXPECT, which lets these lines run even when it fails.
    TalvexConstants::Constants()->Debug.ForceDevicePixelRatio = false;
    TalvexConstants::Constants()->Screen.DefaultDevicePixelRatio = 1.0f;
}

// A desktop stays at Default even with landscape and AR both on. On a handheld, the LARGE class
// cancels the landscape part but keeps AR: landscape with AR gives LandscapeAR at 800 and plain AR
// at 1100.
TEST(ScreenModes, InteractionAndAlternateModesFollowPlatformLandscapeWidthAndAR) {
    struct Case {
        bool handheld;
        bool landscape;
        bool ar;
        int width;  // logical pixels; the class the break points give: MEDIUM below 1024, LARGE from it
        Views::AlternateMode expected;
    };
    using A = Views::AlternateMode;
    for (const Case& c : std::vector<Case>{{false, true, true, 800, A::Default},
                                           {true, false, false, 800, A::Default},
                                           {true, true, false, 800, A::Landscape},
                                           {true, true, false, 1100, A::Default},
                                           {true, false, true, 800, A::AR},
                                           {true, true, true, 800, A::LandscapeAR},
                                           {true, true, true, 1100, A::AR}}) {
        ScreenWorld world(c.handheld, c.width, 700);
        // The scene has no break points to write the class, so the test derives it from the width
        // itself.
        world.screen->SetWidthState(c.width < 1024 ? TalvexWidthState::MEDIUM : TalvexWidthState::LARGE);
        // Every screen here is wider than its height of 700, so a handheld's start-up has already
        // set the flag; it is overwritten to reach the cases without landscape. No frame runs
        // afterwards that could change it again.
        world.screen->IsLandscape = c.landscape;
        world.screen->SetIsARMode(c.ar);
        EXPECT_EQ(world.screen->AlternateMode(), c.expected) << c.handheld << c.landscape << c.ar << c.width;
        EXPECT_EQ(world.screen->InteractionMode(),
                  c.handheld ? Views::InteractionMode::Touch : Views::InteractionMode::Desktop);
    }
}

TEST(ScreenScale, DesktopFollowsTheHeightMobileLandscapeTheGeometricMean) {
    // The last argument weights height against width. At 1 only the height counts: 2160 / 1080 =
    // 2, and the width's 1000 / 1920 is left out.
    EXPECT_FLOAT_EQ(TalvexScreenManager::GetScale(1000, 2160, {1920, 1080}, 1.0f), 2.0f);
    // At 0.5 the ratios 3840 / 1920 = 2 and 1080 / 1080 = 1 combine to sqrt(2 * 1), about 1.414,
    // where an arithmetic mean would give 1.5.
    EXPECT_FLOAT_EQ(TalvexScreenManager::GetScale(3840, 1080, {1920, 1080}, 0.5f), std::sqrt(2.0f));
    ScreenWorld desktop(false, 1000, 2160);
    EXPECT_FLOAT_EQ(desktop.screen->GetReferenceScale(), 2.0f) << "twice the reference height, whatever the width";
    EXPECT_FLOAT_EQ(desktop.screen->CurrentScale, 2.0f);
}

// A device held in landscape is in landscape: the flag follows a phone's turns, and a desktop,
// whose window may have any shape, is never in landscape.
TEST(ScreenOrientation, AHandheldDeviceHeldInLandscapeSetsTheFlagADesktopNever) {
    struct Case {
        const char* what;
        // A mobile browser is not handheld to the platform; it is marked through the state
        // manager's flag instead.
        bool handheld, mobileWebgl;
        int width, height;
        bool landscape;
    };
    const Case cases[] = {
        {"a phone held upright", true, false, 375, 812, false},
        {"a phone held in landscape", true, false, 812, 375, true},
        {"a tablet in landscape", true, false, 1920, 1080, true},
        {"a square screen is not landscape", true, false, 1000, 1000, false},
        {"a desktop window wider than tall", false, false, 1920, 1080, false},
        {"a desktop window taller than wide", false, false, 800, 1200, false},
        {"a web page on a mobile browser in landscape", false, true, 844, 390, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWorld world(c.handheld, c.width, c.height);
        // The state manager exists only once the scene is loaded, and by then the start-up has
        // read the orientation as a desktop's. The flag is therefore set afterwards and the
        // orientation read again.
        if (c.mobileWebgl) {
            TalvexStateManager::Instance()->IsMobileWebgl = true;
            world.screen->GetOrientation();
        }
        EXPECT_EQ(world.screen->IsLandscape, c.landscape);
    }
}

TEST(ScreenOrientation, NotFollowedBeforeStartUpCompletesThenEachTurnSetsOrClearsTheLandscapeFlag) {
    ScreenWorld world(true, 800, 1200);
    EXPECT_FALSE(world.screen->IsLandscape) << "held upright at start";
    world.Resize(1200, 800);  // turned while the start-up still runs
    EXPECT_FALSE(world.screen->IsLandscape);
    world.screen->GetOrientation();  // what every frame does once started
    EXPECT_TRUE(world.screen->IsLandscape);
    // Cleared by hand while the screen is still 1200 by 800. A call that worked the flag out
    // afresh each time would set it again; it staying false shows that only a turn writes it.
    world.screen->IsLandscape = false;
    world.screen->GetOrientation();
    EXPECT_FALSE(world.screen->IsLandscape) << "the same orientation again changes nothing";
    world.Resize(800, 1200);
    world.screen->GetOrientation();
    EXPECT_FALSE(world.screen->IsLandscape);
}

TEST(ScreenBlur, HidingThenShowingAgainDuringTheFadeLeavesTheLayerShown) {
    ScreenWorld world(true);
    world.screen->ToggleFullscreenBlur(true);
    // The object is active at once, before any frame has advanced the fade.
    EXPECT_TRUE(world.blur->GetGameObject()->ActiveSelf());
    world.rt.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(world.blur->Alpha, 1.0f);
    world.screen->ToggleFullscreenBlur(false);
    // Short enough to land in the middle of the fade-out, so the next call meets a fade still
    // running.
    world.rt.StepSeconds(0.1);
    EXPECT_LT(world.blur->Alpha, 1.0f);
    // Showing again has to stop that fade-out as well as raise the alpha, because a fade-out that
    // runs to its end deactivates the object, as the last lines of this test show.
    world.screen->ToggleFullscreenBlur(true);
    world.rt.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(world.blur->Alpha, 1.0f);
    EXPECT_TRUE(world.blur->GetGameObject()->ActiveSelf()) << "the stopped fade-out never hides it";
    world.screen->ToggleFullscreenBlur(false);
    world.rt.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(world.blur->Alpha, 0.0f);
    EXPECT_FALSE(world.blur->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace Talvex::Screen
