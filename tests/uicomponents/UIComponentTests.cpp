// The UI component base and the framework's small components on a scene built in code: Init
// once per asset whichever views list it, the activation calls of every view, the reset at the
// view manager's end, width break points, the synthetic pointer-up and wheel scrolling.
#include <gtest/gtest.h>

#include "Input/Input.h"
#include "Tween/AnimationCurve.h"
#include "UI/Controls.h"
#include "UIWorld.h"
#include "screen/TalvexScreenManager.h"
#include "ui/components/UIComponent_Body.h"
#include "ui/components/UIComponent_CloseButton.h"
#include "ui/components/UIComponent_NativeAppPlaceholders.h"
#include "ui/components/UIComponent_PointerUp.h"

namespace Talvex::Testing {
namespace {

using UIComponents::UIComponent;

// Writes down what the base hands it.
class RecordingComponent : public UIComponent {
public:
    static inline std::vector<std::string>* Events = nullptr;
    int setups = 0;
    ::UI::Element* setupRoot = nullptr;

    void OnViewActivated(const Views::TalvexViewSO* o, const Views::TalvexViewSO* n) override { Write("on", o, n); }
    void OnViewDeactivated(const Views::TalvexViewSO* o, const Views::TalvexViewSO* n) override { Write("off", o, n); }
    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* root) override {
        ++setups;
        setupRoot = root;
    }

private:
    void Write(const char* what, const Views::TalvexViewSO* o, const Views::TalvexViewSO* n) {
        if (Events) Events->push_back(Name() + " " + what + " " + (o ? o->Name() : "none") + ">" + (n ? n->Name() : "none"));
    }
};

// A panel of the kind later parts build: the standard slide transition on its main element,
// kept on screen while the user moves between configurator steps.
class SlidingPanel : public UIComponent {
public:
    void OnViewActivated(const Views::TalvexViewSO*, const Views::TalvexViewSO*) override { ShowStandardSlide(); }
    void OnViewDeactivated(const Views::TalvexViewSO* o, const Views::TalvexViewSO* n) override {
        if (!IsPersistentAcrossSteps(o, n)) HideStandardSlide();
    }
    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element*) override { BuildStandardSlideTransition(); }
};

const bool registered = (Engine::Types::Register<RecordingComponent, UIComponent>(),
                         Engine::Types::Register<SlidingPanel, UIComponent>(), true);

constexpr const char* Document = R"(<UXML>
    <VisualElement name="body">
      <VisualElement name="panel"><Label name="panel-label" text="Panel"/></VisualElement>
      <Button name="button-close"/>
      <ScrollView name="outer"><ScrollView name="inner"><VisualElement name="tall"/></ScrollView></ScrollView>
      <VisualElement name="native-app-header"/><VisualElement name="native-app-footer"/>
      <VisualElement name="cover" style="position: absolute; left: 0; top: 0; width: 100px; height: 100px;"/>
    </VisualElement></UXML>)";

class UIComponentTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingComponent::Events = &events; }
    void TearDown() override { RecordingComponent::Events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(UIComponentTest, InitRunsOnceForEveryViewThatListsItAndKeepsTheFirstView) {
    UIWorld world;
    auto& shared = world.Component<RecordingComponent>("shared", "panel");
    auto& bare = world.Component<RecordingComponent>("bare");
    world.List("view-config-trim", shared);
    world.List("view-config-trim", bare);
    world.List("view-config-color", shared);
    world.Load(Document);

    EXPECT_EQ(shared.setups, 1);
    EXPECT_EQ(shared.View(), world.View("view-config-trim"));
    EXPECT_EQ(shared.setupRoot, &world.Root());
    // The main element is found and hidden before Setup; an empty id finds none.
    ASSERT_EQ(shared.MainElement(), &world.Element("panel"));
    EXPECT_EQ(world.Element("panel").ResolvedStyle().display, ::UI::Display::None);
    EXPECT_EQ(bare.setups, 1);
    EXPECT_EQ(bare.MainElement(), nullptr);
}

TEST_F(UIComponentTest, EveryViewThatListsItActivatesAndDeactivatesItInTheManagersOrder) {
    UIWorld world;
    auto& shared = world.Component<RecordingComponent>("shared", "panel");
    auto& trimOnly = world.Component<RecordingComponent>("trim-only");
    world.List("view-config-trim", shared);
    world.List("view-config-trim", trimOnly);
    world.List("view-config-color", shared);
    world.Load(Document);
    events.clear();

    world.Go("view-config-trim");
    world.Go("view-config-color");
    world.Go("view-main");
    const std::vector<std::string> expected = {
        "shared on view-main>view-config-trim",          "trim-only on view-main>view-config-trim",
        "shared off view-config-trim>view-config-color", "trim-only off view-config-trim>view-config-color",
        "shared on view-config-trim>view-config-color",  "shared off view-config-color>view-main",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(UIComponentTest, TheViewManagersEndResetsItSoTheNextDocumentSetsItUpAgain) {
    UIWorld world;
    auto& shared = world.Component<RecordingComponent>("shared", "panel");
    world.List("view-config-trim", shared);
    world.Load(Document);
    ASSERT_TRUE(shared.IsSetupDone());

    Engine::DestroyImmediate(world.Manager().GetGameObject());
    EXPECT_FALSE(shared.IsSetupDone());
    ::UI::Element other;
    auto& panel = other.Add<::UI::Element>();
    panel.SetName("panel");
    shared.Init(nullptr, &other);
    EXPECT_EQ(shared.setups, 2);
    EXPECT_EQ(shared.setupRoot, &other);
    EXPECT_EQ(shared.MainElement(), &panel);
}

// Entries for 600 and 1024 in that order: the first at least as wide as the screen wins.
TEST_F(UIComponentTest, BreakPointsPickTheFirstWideEnoughEntryTheDefaultBeyondAndTheMobileOneOnPhones) {
    using Screen::TalvexWidthState;
    struct Case {
        float width;
        bool handheld;
        TalvexWidthState expected;
    };
    for (const Case& c : std::vector<Case>{{320, false, TalvexWidthState::MEDIUM},
                                           {600, false, TalvexWidthState::MEDIUM},
                                           {601, false, TalvexWidthState::LARGE},
                                           {1024, false, TalvexWidthState::LARGE},
                                           {1025, false, TalvexWidthState::WIDE},
                                           {320, true, TalvexWidthState::NARROW},
                                           {3000, true, TalvexWidthState::NARROW}}) {
        UIWorld world;
        auto& points = world.Component<UIComponents::UIComponent_GeometryChanged>("break-points");
        points._widthBreakPoints = {{TalvexWidthState::MEDIUM, 600, "body--medium"}, {TalvexWidthState::LARGE, 1024, "body--large"}};
        points._defaultBreakPoint = {TalvexWidthState::WIDE, 0, "body--wide"};
        points._mobileBreakPoint = {TalvexWidthState::NARROW, 0, "body--narrow"};
        world.Load(Document, c.handheld);
        EXPECT_EQ(points.GetBreakPoint(c.width).state, c.expected) << c.width << (c.handheld ? " handheld" : "");
    }
}

TEST_F(UIComponentTest, BreakPointsAreEqualAndHashedByStateAlone) {
    using BreakPoint = UIComponents::UIComponent_GeometryChanged::BreakPoint;
    const BreakPoint a{Screen::TalvexWidthState::LARGE, 1024, "body--large"};
    const BreakPoint b{Screen::TalvexWidthState::LARGE, 900, "other"};
    const BreakPoint c{Screen::TalvexWidthState::WIDE, 1024, "body--large"};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(std::hash<BreakPoint>()(a), std::hash<BreakPoint>()(b));
}

// The pointer-up watcher runs while a view that lists it is active: one release of the first
// touch is one synthetic pointer-up on the root, beside the real one on the element under it.
TEST_F(UIComponentTest, AReleasedTouchIsOneSyntheticPointerUpOnTheRootWhileTheViewIsActive) {
    UIWorld world;
    auto& watcher = world.Component<UIComponents::UIComponent_PointerUp>("pointer-up");
    world.List("view-config-trim", watcher);
    world.Load(Document);
    int onRoot = 0, elsewhere = 0;
    world.Root().RegisterCallback<::UI::PointerUpEvent>([&](::UI::PointerUpEvent& e) {
        (e.target == &world.Root() ? onRoot : elsewhere) += 1;
    });
    auto touch = [&](bool cancel) {
        Input::BeginTouch(0, {5, 5});
        world.Frame();
        cancel ? Input::CancelTouch(0) : Input::EndTouch(0);
        world.Frame();
        world.Frame();
    };

    touch(false);
    EXPECT_EQ(onRoot, 0) << "no view lists the watcher yet";
    world.Go("view-config-trim");
    EXPECT_TRUE(watcher.IsWatching());
    for (bool cancel : {false, true}) {
        onRoot = elsewhere = 0;
        touch(cancel);
        EXPECT_EQ(onRoot, 1) << (cancel ? "cancelled" : "ended");
    }
    world.Go("view-main");
    EXPECT_FALSE(watcher.IsWatching());
    onRoot = 0;
    touch(false);
    EXPECT_EQ(onRoot, 0);
}

// The wheel scrolls the scroll view under it by the settings' speed per unit, vertically only,
// and the enclosing scroll view stays where it is.
TEST_F(UIComponentTest, TheWheelScrollsTheInnermostScrollViewVerticallyBySettingsSpeed) {
    UIWorld world;
    world.constants->UI.ScrollSpeed = 40.0f;
    auto& body = world.Component<UIComponents::UIComponent_Body>("body");
    world.List("view-main", body);
    world.Load(R"(<UXML><VisualElement name="body">
        <ScrollView name="outer" style="height: 200px;">
          <VisualElement style="height: 100px;"/>
          <ScrollView name="inner" style="height: 100px;"><VisualElement style="height: 1000px;"/></ScrollView>
          <VisualElement style="height: 1000px;"/>
        </ScrollView></VisualElement></UXML>)");
    auto* outer = world.Root().Q<::UI::ScrollView>("outer");
    auto* inner = world.Root().Q<::UI::ScrollView>("inner");
    world.Frame();
    const ::UI::Rect box = inner->WorldBound();
    Input::SetMousePosition({box.x + 10, box.y + 10});
    world.Frame();
    Input::AddScroll({3.0f, 2.0f});
    world.Frame();
    EXPECT_FLOAT_EQ(inner->ScrollOffset().y, 80.0f);
    EXPECT_FLOAT_EQ(inner->ScrollOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(outer->ScrollOffset().y, 0.0f);
}

// Built transparent and 40 px off its rest place, it slides in on the first activation, stays
// from one step to the next, and slides out and leaves the layout for a view that is no step.
TEST_F(UIComponentTest, TheStandardSlideComesInStaysAcrossStepsAndGoesForOtherViews) {
    UIWorld world;
    auto& presets = world.constants->UI.AnimationTransitionProperties;
    presets.globalInterfacePosition.distance = 40.0f;
    presets.globalInterfacePosition.duration = 0.5f;
    presets.globalInterfacePosition.easing = Tween::AnimationCurve::Linear(0, 0, 1, 1);
    presets.globalInterfaceOpacity.duration = 0.4f;
    presets.globalInterfaceOpacity.easing = Tween::AnimationCurve::Linear(0, 0, 1, 1);
    auto& panel = world.Component<SlidingPanel>("sliding", "panel");
    for (const char* view : {"view-config-trim", "view-config-color", "view-summary"}) world.List(view, panel);
    world.Load(Document);
    ::UI::Element& main = world.Element("panel");
    auto translateY = [&] { return main.ResolvedStyle().translateY.value; };
    EXPECT_FLOAT_EQ(main.ResolvedStyle().opacity, 0.0f);
    EXPECT_FLOAT_EQ(translateY(), 40.0f) << "displaced by the preset's distance along up";

    world.Go("view-config-trim");
    world.Seconds(1.0);
    EXPECT_EQ(main.ResolvedStyle().display, ::UI::Display::Flex);
    EXPECT_FLOAT_EQ(main.ResolvedStyle().opacity, 1.0f);
    EXPECT_FLOAT_EQ(translateY(), 0.0f);

    world.Go("view-config-color");
    world.Seconds(1.0);
    EXPECT_FLOAT_EQ(main.ResolvedStyle().opacity, 1.0f) << "persistent across steps";

    world.Manager().ChangeView(world.Asset("view-main"), 0.0f, false);
    world.Seconds(1.0);
    EXPECT_EQ(main.ResolvedStyle().display, ::UI::Display::None);
    EXPECT_FLOAT_EQ(translateY(), 40.0f);
}

TEST_F(UIComponentTest, TheBodyCarriesTheClassOfTheCurrentViewOnly) {
    UIWorld world;
    auto& body = world.Component<UIComponents::UIComponent_Body>("body");
    for (const char* view : {"view-main", "view-config-trim"}) world.List(view, body);
    world.Load(Document);
    world.Go("view-config-trim");
    EXPECT_TRUE(world.Element("body").ClassListContains("body--view-config-trim"));
    world.Go("view-main");
    EXPECT_TRUE(world.Element("body").ClassListContains("body--view-main"));
    EXPECT_FALSE(world.Element("body").ClassListContains("body--view-config-trim"));
}

// The close button stays with its class on the body while the user moves between configurator
// steps, and goes when a view that is not a step follows.
TEST_F(UIComponentTest, TheCloseButtonIsPersistentAcrossStepsOnly) {
    UIWorld world;
    auto& close = world.Component<UIComponents::UIComponent_CloseButton>("close", "button-close");
    for (const char* view : {"view-config-trim", "view-config-color"}) world.List(view, close);
    world.Load(Document);
    auto shown = [&] {
        return world.Element("button-close").ResolvedStyle().display != ::UI::Display::None &&
               world.Element("body").ClassListContains("close-button");
    };
    EXPECT_FALSE(shown());
    world.Go("view-config-trim");
    EXPECT_TRUE(shown());
    world.Go("view-config-color");
    EXPECT_TRUE(shown());
    world.Go("view-main");
    EXPECT_FALSE(world.Element("body").ClassListContains("close-button"));
    EXPECT_EQ(world.Element("button-close").ResolvedStyle().display, ::UI::Display::None);
}

// The native app's header and footer show on the views that list them; leaving for a view that
// is not the main view hides them and marks the body "no-native".
TEST_F(UIComponentTest, TheNativeAppPlaceholdersFollowTheViewsAndStayForTheMainView) {
    UIWorld world;
    auto& placeholders = world.Component<UIComponents::UIComponent_NativeAppPlaceholders>("placeholders");
    for (const char* view : {"view-main", "view-config-trim"}) world.List(view, placeholders);
    world.Load(Document);
    auto shown = [&] {
        const bool header = world.Element("native-app-header").ResolvedStyle().display != ::UI::Display::None;
        const bool footer = world.Element("native-app-footer").ResolvedStyle().display != ::UI::Display::None;
        EXPECT_EQ(header, footer);
        EXPECT_EQ(world.Element("body").ClassListContains("no-native"), !header);
        return header;
    };
    world.Go("view-config-trim");
    EXPECT_TRUE(shown());
    world.Go("view-config-color");
    EXPECT_FALSE(shown());
    world.Go("view-main");
    EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace Talvex::Testing
