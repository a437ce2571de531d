// The view manager's change of view on a small scene, stepped with the manual clock: what each
// kind of change announces, in which order, and where it leaves the current view and the history.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "UI/Controls.h"
#include "configuration/ConfigurationServices.h"
#include "core/StartupServices.h"
#include "data/LanguageChangeServices.h"
#include "screen/ScreenServices.h"
#include "views/IViewComponent.h"
#include "views/TalvexViewManager.h"
#include "views/ViewWorld.h"

namespace Talvex::Views {
namespace {

using Testing::ViewWorld;
using Strings = std::vector<std::string>;

// The scene has one component per view, so five initialisations mean five views. An asset that no
// view shows makes GetViewByID return null rather than fail.
TEST(ViewManagerInit, RegistersEveryViewInitialisesItsComponentsAndShowsTheDefaultView) {
    ViewWorld world;
    world.Load();
    EXPECT_EQ(Testing::RecordingViewComponent::Inits, 5) << "one component per view, each initialised once";
    EXPECT_EQ(world.Current(), "view-main");
    EXPECT_EQ(world.History(), Strings{"view-main"});
    EXPECT_TRUE(world.View("view-main")->IsActive);
    EXPECT_FALSE(world.Manager().IsChangingView());
    EXPECT_EQ(world.Manager().GetViewByID(world.Asset("view-nowhere")), nullptr);
    // What the lower subsystems ask for is the manager.
    EXPECT_NE(Engine::Services::Find<IFirstViewProvider>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Data::IViewNavigation>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Configuration::IViewChangeEvents>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Screen::IViewRequests>(), nullptr);
    // CurrentView through the interface gives the view's asset, not its id or the view object.
    EXPECT_EQ(Engine::Services::Find<Data::IViewNavigation>()->CurrentView(), world.Asset("view-main"));
}

// One row of the table below. The test calls act without a check, so each row must set it, while
// before may be null when the row starts from the freshly loaded view-main.
struct ChangeCase {
    const char* name;
    std::function<void(ViewWorld&)> before;  // what happened first; its events are not compared
    std::function<void(ViewWorld&)> act;
    // Compared whole, so a missing, extra or swapped event fails the case. The text after
    // "started" and "ended" is old>new, with "none" as the old view when a modal opens over
    // something.
    Strings events;
    std::string current;
    Strings history;
    // Expected presence of the class "is-modal" on the root once the change is over.
    bool isModal;
};

// The default delay here is 0, so a change runs to its end inside the call. ChangeView's own
// default would leave it open until the clock is stepped, and the cases would then see only its
// first two events.
void Change(ViewWorld& w, const char* view, float delay = 0.0f, bool force = false) {
    w.Manager().ChangeView(w.Asset(view), delay, force);
}

// The table is built on the first call and kept, so the returned reference stays valid for the
// whole run.
const std::vector<ChangeCase>& ChangeCases() {
    static const std::vector<ChangeCase> cases = {
        {"PageToPage", nullptr, [](ViewWorld& w) { Change(w, "view-config-trim"); },
         {"deactivated view-main", "started view-main>view-config-trim", "activated view-config-trim",
          "ended view-main>view-config-trim"},
         "view-config-trim", {"view-main", "view-config-trim"}, false},
        // A modal opens over the page: no old view, the page stays active.
        {"PageToModal", nullptr, [](ViewWorld& w) { Change(w, "view-summary"); },
         {"started none>view-summary", "activated view-summary", "ended none>view-summary"},
         "view-summary", {"view-main", "view-summary"}, true},
        {"ModalToModal", [](ViewWorld& w) { Change(w, "view-summary"); }, [](ViewWorld& w) { Change(w, "view-reset"); },
         {"started none>view-reset", "activated view-reset", "ended none>view-reset"},
         "view-reset", {"view-main", "view-summary", "view-reset"}, true},
        // Closing the modal: the modal is what is left, and the page below comes back.
        {"ModalToPageThroughBack", [](ViewWorld& w) { Change(w, "view-summary"); },
         [](ViewWorld& w) { w.Manager().ChangeToPreviousView(); },
         {"deactivated view-summary", "started view-summary>view-main", "activated view-main",
          "ended view-summary>view-main"},
         "view-main", {"view-main"}, false},
        {"BackThroughHistory",
         [](ViewWorld& w) {
             // The two changes leave main, trim, color. Going back takes color and trim off and
             // asks for trim, whose activation pushes it again: main, trim.
             Change(w, "view-config-trim");
             Change(w, "view-config-color");
         },
         [](ViewWorld& w) { w.Manager().ChangeToPreviousView(); },
         {"deactivated view-config-color", "started view-config-color>view-config-trim", "activated view-config-trim",
          "ended view-config-color>view-config-trim"},
         "view-config-trim", {"view-main", "view-config-trim"}, false},
        {"BackWithoutHistoryDoesNothing", nullptr, [](ViewWorld& w) { w.Manager().ChangeToPreviousView(); }, {},
         "view-main", {"view-main"}, false},
        {"SamePageWithoutForceDoesNothing", nullptr, [](ViewWorld& w) { Change(w, "view-main"); }, {}, "view-main",
         {"view-main"}, false},
        // A forced change (a refresh) re-activates the page and pushes it again.
        {"SamePageForced", nullptr, [](ViewWorld& w) { Change(w, "view-main", 0.0f, true); },
         {"deactivated view-main", "started view-main>view-main", "activated view-main", "ended view-main>view-main"},
         "view-main", {"view-main", "view-main"}, false},
        // The second request comes while the first waits for its delay: it is lost.
        {"RequestDuringAChangeIsDropped", nullptr,
         [](ViewWorld& w) {
             // The delay holds this change open while the next request arrives. The step of 0.5 s
             // then passes the 0.3 s, so the first change ends before the checks run.
             Change(w, "view-config-trim", 0.3f);
             Change(w, "view-config-color");
             w.Seconds(0.5);
         },
         {"deactivated view-main", "started view-main>view-config-trim", "activated view-config-trim",
          "ended view-main>view-config-trim"},
         "view-config-trim", {"view-main", "view-config-trim"}, false},
        // A back request during a change is dropped too, but it shortens the history first.
        {"BackDuringAChangeStillShortensTheHistory",
         [](ViewWorld& w) { Change(w, "view-config-trim"); },
         [](ViewWorld& w) {
             // Color is pushed only on activation, so the history is still main, trim when the
             // back request comes. That request takes both off and its change to main is dropped;
             // when the delay ends, color is pushed onto an empty history and stands there alone.
             Change(w, "view-config-color", 0.3f);
             w.Manager().ChangeToPreviousView();
             w.Seconds(0.5);
         },
         {"deactivated view-config-trim", "started view-config-trim>view-config-color", "activated view-config-color",
          "ended view-config-trim>view-config-color"},
         "view-config-color", {"view-config-color"}, false},
        // An asset no view carries: nothing changes, and the manager is free for the next request.
        {"ViewThatDoesNotExist", nullptr, [](ViewWorld& w) { Change(w, "view-nowhere"); }, {}, "view-main",
         {"view-main"}, false},
        {"MissingAssetIsIgnored", nullptr, [](ViewWorld& w) { w.Manager().ChangeView(nullptr); }, {}, "view-main",
         {"view-main"}, false},
    };
    return cases;
}

// The fixture holds nothing: each case loads its own world in the test body, so no history or
// event carries over from one case to the next.
class ChangeView : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeView, AnnouncesInOrderAndLeavesCurrentAndHistory) {
    const ChangeCase& c = GetParam();
    ViewWorld world;
    world.Load();
    if (c.before) c.before(world);
    // Loading and the before step also announce events. Clearing here leaves only those of act for
    // the comparison.
    world.events.clear();
    c.act(world);
    EXPECT_EQ(world.events, c.events);
    EXPECT_EQ(world.Current(), c.current);
    EXPECT_EQ(world.History(), c.history);
    EXPECT_EQ(world.Root().ClassListContains("is-modal"), c.isModal);
    EXPECT_FALSE(world.Manager().IsChangingView()) << "a change always ends";
    // After every activation the current view is the top of the history.
    EXPECT_EQ(world.Manager().PreviousView(), world.Manager().CurrentView());
    EXPECT_TRUE(world.Manager().CurrentView()->IsActive);
}

// GoogleTest accepts only unique names of letters, digits and underscores here, so a new case's
// name may hold no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeView, ::testing::ValuesIn(ChangeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A long session (every step and every refresh pushes) keeps the latest activations only, and
// going back walks them as before.
TEST(ViewHistory, KeepsTheLatestActivationsAndBackStillWalksThem) {
    ViewWorld world;
    world.Load();
    const char* steps[] = {"view-config-trim", "view-config-color"};
    // Far more than the limit, and even: the last step is i = 9999, and 9999 % 2 = 1 picks color.
    // The 64 kept run from i = 9936, which is even and so trim.
    const int changes = 10000;
    for (int i = 0; i < changes; ++i) Change(world, steps[i % 2]);
    const Strings history = world.History();
    // An assertion that stops the test, because front and back on an empty vector are undefined.
    ASSERT_EQ(history.size(), TalvexViewManager::HistoryLimit);
    EXPECT_EQ(history.back(), "view-config-color") << "the last change is the top";
    EXPECT_EQ(history.front(), "view-config-trim") << "the oldest kept, 64 changes back";
    EXPECT_EQ(world.Manager().PreviousView(), world.Manager().CurrentView());

    // Each back takes the top two and the activation pushes one: 63 steps back to the oldest.
    std::size_t backs = 0;
    // Each round shortens the history by one, from 64 down to 1 in 63 rounds. The bound of 2 also
    // keeps the index size - 2 from wrapping around.
    while (world.History().size() >= 2) {
        // The top is the current view, so the target is the entry below it. It is read before the
        // call because going back changes the history.
        const std::string expected = world.History()[world.History().size() - 2];
        world.Manager().ChangeToPreviousView();
        // Neighbouring entries differ, so a back that did nothing would fail here and leave the
        // loop instead of running for ever.
        ASSERT_EQ(world.Current(), expected);
        ++backs;
    }
    EXPECT_EQ(backs, TalvexViewManager::HistoryLimit - 1);
    EXPECT_EQ(world.History(), Strings{"view-config-trim"});
    world.Manager().ChangeToPreviousView();
    EXPECT_EQ(world.Current(), "view-config-trim") << "nothing older to go back to";
}

TEST(ChangeViewDropped, ARequestDuringAChangeIsOneLineAndOneEventNamingBothViews) {
    ViewWorld world;
    world.Load();
    // Each pair holds the view asked for, then the view the running change goes to.
    std::vector<std::pair<const TalvexViewSO*, const TalvexViewSO*>> dropped;
    TalvexViewManager::ChangeViewDropped.Add(Engine::EventKey::Tag(&dropped),
                                             [&](const TalvexViewSO* asked, const TalvexViewSO* to) { dropped.emplace_back(asked, to); });
    Engine::LogCapture log;
    Change(world, "view-config-trim", 0.3f);
    Change(world, "view-config-color");
    // Stops the test on a wrong count, since the first element is read next.
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].first, world.Asset("view-config-color"));
    // The second asset is the target of the open change, not the current view, which is still
    // view-main during the delay.
    EXPECT_EQ(dropped[0].second, world.Asset("view-config-trim"));
    EXPECT_EQ(log.Count("'view-config-color' was asked for while the view changes to 'view-config-trim'; the request is dropped"),
              1u);
    // Steps past the 0.3 s so that the first change ends and the manager takes requests again.
    world.Seconds(0.5);
    Change(world, "view-config-color");
    EXPECT_EQ(dropped.size(), 1u) << "a request after the change is not dropped";
    EXPECT_EQ(world.Current(), "view-config-color");
    // The event is reached through the class rather than through this world, and the handler
    // refers to the local vector. The same address gives the same key, which finds the handler
    // again.
    TalvexViewManager::ChangeViewDropped.Remove(Engine::EventKey::Tag(&dropped));
}

TEST(ChangeViewDelay, TheDefaultDelayActivatesAfterThreeTenthsOfASecondShorterOnesAtOnce) {
    ViewWorld world;
    world.Load();
    // No delay is passed, so the default of 0.3 s applies.
    world.Manager().ChangeView(world.Asset("view-config-trim"));
    EXPECT_TRUE(world.Manager().IsChangingView());
    // The old view is deactivated and the start announced inside the call. Only "activated" and
    // "ended" wait for the delay.
    EXPECT_EQ(world.events, (Strings{"deactivated view-main", "started view-main>view-config-trim"}));
    world.Seconds(0.25);
    EXPECT_EQ(world.Current(), "view-main") << "the new view waits for the delay";
    // During the delay view-main is still the current view but no longer active, so being current
    // does not imply being active.
    EXPECT_FALSE(world.View("view-main")->IsActive);
    // The two steps add up to 0.35 s, just past the delay, while the first alone stopped short of
    // it.
    world.Seconds(0.1);
    EXPECT_EQ(world.Current(), "view-config-trim");
    EXPECT_FALSE(world.Manager().IsChangingView());

    // 0.01 s or less counts as none: activation inside the call.
    world.Manager().ChangeView(world.Asset("view-config-color"), 0.01f);
    EXPECT_EQ(world.Current(), "view-config-color");
    EXPECT_FALSE(world.Manager().IsChangingView());
}

TEST(ChangeViewErrors, AViewNoObjectShowsIsOneLineAndTheCurrentViewStays) {
    ViewWorld world;
    world.Load();
    // Drops what loading logged, so the counts below belong to the one request.
    world.log.Clear();
    // The default delay is used but the clock is not stepped before the counts, so the missing
    // view must be noticed inside the call and not when the delay ends.
    world.Manager().ChangeView(world.Asset("view-nowhere"));
    EXPECT_EQ(world.log.Count("no view shows 'view-nowhere'"), 1u);
    EXPECT_EQ(world.log.Count(Engine::LogLevel::Error), 1u);
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    EXPECT_EQ(world.Current(), "view-config-trim") << "the next request goes through";
}

// A camera component that completes when the test says so: the camera transition is part of
// the change, so the view becomes active, and the change ends, only then.
class HeldCamera : public Engine::Component, public IViewCamera, public IViewComponent {
public:
    // Static so that the test can reach the callback without finding the component. All instances
    // share it, and a later Activate overwrites an earlier callback.
    static inline std::function<void()> pending;
    // Keeps the callback instead of calling it, which holds the change open until the test runs
    // it.
    void Activate(std::function<void()> onComplete) override { pending = std::move(onComplete); }
    // Finishes without waiting, so this component does not hold up the loading of the scene.
    Engine::Routine Init(TalvexView&) override { co_return; }
    template <class V>
    void Visit(V&) {}
};

TEST(ChangeViewCamera, TheChangeWaitsForTheViewsCameraTransition) {
    // The static runs the registration once per process, even if the test is repeated; the comma
    // gives it the value true. It must come before Load, whose JSON names the type.
    static const bool registered = (Engine::Types::Register<HeldCamera, Engine::Component>(), true);
    (void)registered;
    // The static outlives a world. A callback left from an earlier run would otherwise satisfy the
    // check below without any Activate.
    HeldCamera::pending = nullptr;
    ViewWorld world;
    world.Load(R"({"$type": "HeldCamera"})");
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    // Calling an empty std::function throws, so the test stops here if the camera was never
    // activated.
    ASSERT_TRUE(HeldCamera::pending);
    // No amount of clock time ends this phase; only the callback does.
    world.Seconds(1.0);
    EXPECT_TRUE(world.Manager().IsChangingView()) << "still switching cameras";
    EXPECT_FALSE(world.View("view-config-trim")->IsActive);
    world.Manager().ChangeView(world.Asset("view-config-color"), 0.0f);
    // Unlike during the delay, the new view is already current here although it is not active yet.
    EXPECT_EQ(world.Current(), "view-config-trim") << "requests during the transition are dropped";

    // Empties the static before the call, so a callback stored during it would be kept and none is
    // left behind afterwards.
    std::exchange(HeldCamera::pending, nullptr)();
    EXPECT_TRUE(world.View("view-config-trim")->IsActive);
    EXPECT_FALSE(world.Manager().IsChangingView());
    EXPECT_EQ(world.events.back(), "ended view-main>view-config-trim");
}

TEST(ViewNavigation, TheLanguageChangeSeesTheAssetGoesBackAndReturnsToAView) {
    ViewWorld world;
    world.Load();
    auto* navigation = Engine::Services::Find<Data::IViewNavigation>();
    ASSERT_NE(navigation, nullptr);
    // A modal opened over view-main, so going back closes it and returns to the page.
    world.Manager().ChangeView(world.Asset("view-summary"), 0.0f);
    EXPECT_EQ(navigation->CurrentView(), world.Asset("view-summary"));
    navigation->GoToPreviousView();
    EXPECT_EQ(navigation->CurrentView(), world.Asset("view-main"));
    // The interface call gives no delay, so the default of 0.3 s applies and the step of 0.4 s
    // gets past it.
    navigation->ChangeView(world.Asset("view-config-trim"));
    world.Seconds(0.4);
    EXPECT_EQ(navigation->CurrentView(), world.Asset("view-config-trim")) << "with the default delay";
}

TEST(ViewContainers, OneObjectPerNameUnderTheManager) {
    ViewWorld world;
    world.Load();
    Engine::GameObject* cameras = world.Manager().GetContainer("Cameras");
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->Parent(), world.Manager().GetGameObject());
    // A second request for the same name returns the first object instead of creating another.
    EXPECT_EQ(world.Manager().GetContainer("Cameras"), cameras);
    EXPECT_NE(world.Manager().GetContainer("Interactions"), cameras);
    // Without a product framework the spawn-point containers stay with the views.
    Engine::GameObject* hotspots = world.Manager().GetContainerOnSpawnPoint("Hotspots");
    ASSERT_NE(hotspots, nullptr);
    EXPECT_EQ(world.Manager().GetContainer("Hotspots"), hotspots) << "the three operations share one map";
    Engine::GameObject* cursors = world.Manager().GetCanvasContainer("Cursors");
    ASSERT_NE(cursors, nullptr);
    // The object returned is named "UI", not after the name that was asked for.
    EXPECT_EQ(cursors->Name(), "UI");
}

TEST(CameraSnapshot, TheOverlayShowsTheTextureThenFadesAndReleasesIt) {
    ViewWorld world;
    world.Load();
    auto* overlay = world.Root().Q<UI::Image>("screenshot-background");
    ASSERT_NE(overlay, nullptr);
    auto texture = std::make_unique<Render::Texture2D>(64, 32, "snapshot");
    // Taken before the move, which leaves the unique_ptr null. The handle does not own the texture
    // and turns false once the texture is destroyed, which is how the test sees the release.
    Engine::Handle<Render::Texture2D> held(texture.get());
    world.Manager().CreateCameraSnapshot(std::move(texture));
    EXPECT_TRUE(overlay->ClassListContains("show"));
    EXPECT_EQ(world.Manager().FadeTexture(), held.Get());
    // Past the 0.1 s wait but well inside the fade.
    world.Seconds(0.15);
    EXPECT_FALSE(overlay->ClassListContains("show")) << "the fade starts 0.1 s later";
    EXPECT_TRUE(held) << "kept while it fades";
    // Brings the total to 1.15 s, just past the 1.1 s at which the texture is released.
    world.Seconds(1.0);
    EXPECT_FALSE(held) << "released 1.1 s after it was shown";
    // After the fade the overlay is taken out of the layout as well, not merely left without its
    // "show" class.
    EXPECT_EQ(overlay->Style().Find(UI::PropertyId::Display)->keyword, static_cast<std::uint8_t>(UI::Display::None));

    // A snapshot of the screen stands in for the renderer's capture: the screen's size.
    world.Manager().CreateCameraSnapshot();
    // Stops the test on null, because the size checks dereference the texture.
    ASSERT_NE(world.Manager().FadeTexture(), nullptr);
    EXPECT_EQ(world.Manager().FadeTexture()->Width(), world.rt.Platform().screenWidth);
    EXPECT_EQ(world.Manager().FadeTexture()->Height(), world.rt.Platform().screenHeight);
}

}  // namespace
}  // namespace Talvex::Views
