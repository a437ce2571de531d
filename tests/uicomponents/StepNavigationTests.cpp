// The step navigation on a small document: the step selector's previous and next buttons from
// the main view through every step into the summary and back, the order flow's fixed trim, the
// side navigation's visit marks and names, and the phone's step icons with their thumbnails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataDocuments.h"
#include "UIWorld.h"
#include "ui/components/UIComponent_ConfigStepSelector.h"
#include "ui/components/UIComponent_SidenavConfig.h"
#include "ui/components/UIComponent_TouchConfigMenu.h"

namespace Talvex::Testing {
namespace {

using UIComponents::UIComponent_ConfigStepSelector;
using UIComponents::UIComponent_SidenavConfig;
using UIComponents::UIComponent_TouchConfigMenu;

// The selector, the side navigation (no interior step: the pricing car has none) and the
// phone's icons. Each step icon sits in a frame inside its entry, so its grandparent is the
// entry; the side navigation's last button is the summary's, not a step's.
constexpr const char* Document = R"UXML(<UXML>
    <VisualElement name="body" style="width: 1200px; height: 800px;">
      <VisualElement name="step-selector" style="flex-direction: row; height: 40px;">
        <Button name="previous-step-button" style="width: 40px; height: 40px;"/>
        <Label name="step-label" text="(step)" style="width: 200px;"/>
        <Button name="next-step-button" style="width: 40px; height: 40px;"/>
      </VisualElement>
      <VisualElement name="side-nav" style="width: 200px;">
        <Button name="trim-step" class="btn-icon" style="height: 30px;">
          <VisualElement class="step-frame"><Image class="step-icon"/></VisualElement>
          <Label name="label-config-trim" text="(trim)"/></Button>
        <Button name="color-step" class="btn-icon" style="height: 30px;">
          <VisualElement class="step-frame"><Image class="step-icon"/></VisualElement>
          <Label name="label-config-color" text="(color)"/></Button>
        <Button name="wheels-step" class="btn-icon" style="height: 30px;">
          <VisualElement class="step-frame"><Image class="step-icon"/></VisualElement>
          <Label name="label-config-wheels" text="(wheels)"/></Button>
        <Button name="packages-step" class="btn-icon" style="height: 30px;">
          <VisualElement class="step-frame"><Image class="step-icon"/></VisualElement>
          <Label name="label-config-packages" text="(packages)"/></Button>
        <Button name="accessories-step" class="btn-icon" style="height: 30px;">
          <VisualElement class="step-frame"><Image class="step-icon"/></VisualElement>
          <Label name="label-config-accessories" text="(accessories)"/></Button>
        <Button name="side-summary" class="btn-icon" style="height: 30px;"/>
      </VisualElement>
      <VisualElement name="touch-config-menu" style="flex-direction: row; height: 50px;">
        <Button class="btn-icon" style="width: 50px;"><Image name="trim-icon" style="width: 40px; height: 40px;"/></Button>
        <Button class="btn-icon" style="width: 50px;"><Image name="color-icon" style="width: 40px; height: 40px;"/></Button>
        <Button class="btn-icon" style="width: 50px;"><Image name="packages-icon" style="width: 40px; height: 40px;"/></Button>
        <Button class="btn-icon" style="width: 50px;"><Image name="accessories-icon" style="width: 40px; height: 40px;"/></Button>
        <Button class="btn-icon" style="width: 50px;"><Image name="reset-icon" style="width: 40px; height: 40px;"/></Button>
      </VisualElement>
    </VisualElement></UXML>)UXML";

std::string CurrentView(UIWorld& world) {
    auto* view = world.Manager().CurrentView();
    return view ? view->ViewSO->Name() : "none";
}

bool Shown(UIWorld& world, const std::string& name) {
    return world.Element(name).ResolvedStyle().display != ::UI::Display::None;
}

class StepNavigation : public ::testing::Test {
protected:
    UIWorld world{PricingWorld()};

    // The views in which `component` is listed: main, every step and the summary, unless given.
    void ListEverywhere(UIComponents::UIComponent& component) {
        world.List("view-main", component);
        for (const std::string& step : PricingSteps) world.List(step, component);
        world.List("view-summary", component);
    }
    void Start(const std::function<void(nlohmann::json&)>& edit = {}) {
        UsePricingFeatureSets(world);
        FixtureDocument base;
        base.locale = "en-US";
        world.Load(Document, false, PanelDataDocument(base, edit));
    }
    // Clicks and lets the view change run out.
    void Press(const std::string& name) {
        ASSERT_TRUE(world.Click(name)) << name << " has no box";
        world.Seconds(1.0);
    }
    UIComponent_SidenavConfig& SideNav() {
        auto& nav = world.Component<UIComponent_SidenavConfig>("side-nav", "side-nav");
        const std::pair<Engine::Handle<Views::TalvexViewSO>*, const char*> views[] = {
            {&nav._configTrimViewSO, "view-config-trim"},
            {&nav._configColorViewSO, "view-config-color"},
            {&nav._configWheelsViewSO, "view-config-wheels"},
            {&nav._configPackagesViewSO, "view-config-packages"},
            {&nav._configAccessoriesViewSO, "view-config-accessories"}};
        for (const auto& [field, view] : views) *field = world.Asset(view);
        return nav;
    }
    bool Marked(const std::string& step) { return world.Element(step).ClassListContains("selected"); }
};

// From the main view the next button enters the first step; it then walks every step, each named
// after its feature set, into the summary, which is titled from the document and has no next.
// Previous on the summary returns to the view before it; the trim step has no previous.
TEST_F(StepNavigation, NextWalksFromMainThroughEveryStepIntoTheSummaryAndPreviousReturns) {
    auto& selector = world.Component<UIComponent_ConfigStepSelector>("step-selector", "step-selector");
    ListEverywhere(selector);
    Start();
    ASSERT_EQ(CurrentView(world), "view-main");
    EXPECT_TRUE(Shown(world, "step-selector"));
    EXPECT_EQ(selector.CurrentStep(), -1) << "the main view is no step";

    struct Step {
        const char* view;
        const char* label;
    };
    const std::vector<Step> walk = {{"view-config-trim", "Trim"},         {"view-config-color", "Paint"},
                                    {"view-config-wheels", "Wheels"},     {"view-config-packages", "Packages"},
                                    {"view-config-accessories", "Accessories"}, {"view-summary", "Your car"}};
    for (std::size_t i = 0; i < walk.size(); ++i) {
        Press("next-step-button");
        EXPECT_EQ(CurrentView(world), walk[i].view);
        EXPECT_EQ(world.Element("step-label").GetText(), walk[i].label) << walk[i].view;
        EXPECT_EQ(selector.CurrentStep(), static_cast<int>(i));
    }
    EXPECT_FALSE(world.Element("next-step-button").EnabledSelf()) << "the summary is the last view";
    Press("next-step-button");
    EXPECT_EQ(CurrentView(world), "view-summary");

    Press("previous-step-button");
    EXPECT_EQ(CurrentView(world), "view-config-accessories");
    EXPECT_TRUE(world.Element("next-step-button").EnabledSelf());

    world.Go("view-config-trim");
    world.Seconds(0.5);
    EXPECT_FALSE(world.Element("previous-step-button").EnabledSelf());
    Press("previous-step-button");
    EXPECT_EQ(CurrentView(world), "view-config-trim");
}

// Only the primary button moves: a right click on next leaves the view where it is.
TEST_F(StepNavigation, OnlyThePrimaryButtonMovesTheStep) {
    auto& selector = world.Component<UIComponent_ConfigStepSelector>("step-selector", "step-selector");
    ListEverywhere(selector);
    Start();
    ASSERT_TRUE(world.Click("next-step-button", 1));
    world.Seconds(1.0);
    EXPECT_EQ(CurrentView(world), "view-main");
}

// Leaving one step for another that does not list the selector keeps it on screen, and its label
// turns to the new step's name after the views have crossed, not before.
TEST_F(StepNavigation, TheLabelFollowsTheNextStepAfterTheCrossing) {
    auto& selector = world.Component<UIComponent_ConfigStepSelector>("step-selector", "step-selector");
    world.List("view-config-trim", selector);
    Start();
    world.Go("view-config-trim");
    ASSERT_EQ(world.Element("step-label").GetText(), "Trim");
    world.Manager().ChangeView(world.Asset("view-config-color"), 0.3f, false);
    world.Seconds(0.5);
    EXPECT_EQ(world.Element("step-label").GetText(), "Trim");
    EXPECT_TRUE(Shown(world, "step-selector"));
    world.Seconds(0.4);
    EXPECT_EQ(world.Element("step-label").GetText(), "Paint");
}

// In the order flow the trim is fixed: from the main view the selector enters at the paint step,
// previous on the paint step does nothing, and the side navigation's trim entry ignores clicks
// but stays marked.
TEST_F(StepNavigation, TheOrderFlowNeverReachesTheTrimStepAndKeepsItMarked) {
    auto& selector = world.Component<UIComponent_ConfigStepSelector>("step-selector", "step-selector");
    ListEverywhere(selector);
    auto& nav = SideNav();
    for (const std::string& step : PricingSteps) world.List(step, nav);
    Start([](nlohmann::json& d) { d["session"]["user"]["flow"] = "ORDER"; });
    ASSERT_TRUE(world.Data().isOrderFlow());

    Press("next-step-button");
    EXPECT_EQ(CurrentView(world), "view-config-color");
    Press("previous-step-button");
    EXPECT_EQ(CurrentView(world), "view-config-color");

    EXPECT_TRUE(Marked("trim-step"));
    EXPECT_FALSE(Marked("color-step"));
    Press("trim-step");
    EXPECT_EQ(CurrentView(world), "view-config-color");
    Press("wheels-step");
    EXPECT_EQ(CurrentView(world), "view-config-wheels");
    EXPECT_TRUE(Marked("trim-step"));
    EXPECT_TRUE(Marked("color-step")) << "left, so visited";
}

// A step is marked once the user has left it; the default features do not mark it, and another
// trim starts the marks afresh. The entries lead to their steps and carry the sets' names.
TEST_F(StepNavigation, TheSideNavigationMarksVisitedStepsAndNamesThemFromTheDocument) {
    auto& nav = SideNav();
    for (const std::string& step : PricingSteps) world.List(step, nav);
    Start();
    world.Go("view-config-trim");
    world.Seconds(0.5);
    EXPECT_TRUE(Shown(world, "side-nav"));
    for (const char* step : {"trim-step", "color-step", "wheels-step", "packages-step", "accessories-step"})
        EXPECT_FALSE(Marked(step)) << step << ": default features alone mark nothing";
    EXPECT_EQ(world.Element("label-config-color").GetText(), "Paint");
    EXPECT_EQ(world.Element("label-config-accessories").GetText(), "Accessories");

    Press("color-step");
    EXPECT_EQ(CurrentView(world), "view-config-color");
    EXPECT_TRUE(Marked("trim-step"));
    EXPECT_FALSE(Marked("color-step"));
    Press("wheels-step");
    EXPECT_TRUE(Marked("color-step"));
    EXPECT_FALSE(Marked("wheels-step"));

    // The default trim is trim-t4; none of the trims is the document's preselected one.
    world.Select("trim-t2");
    for (const char* step : {"trim-step", "color-step", "wheels-step"}) EXPECT_FALSE(Marked(step)) << step;

    // Right clicks lead nowhere.
    ASSERT_TRUE(world.Click("packages-step", 1));
    world.Seconds(1.0);
    EXPECT_EQ(CurrentView(world), "view-config-wheels");
}

// The side navigation stays across steps and leaves for the summary.
TEST_F(StepNavigation, TheSideNavigationStaysAcrossStepsAndLeavesForOtherViews) {
    auto& nav = SideNav();
    for (const std::string& step : PricingSteps) world.List(step, nav);
    world.constants->UI.AnimationTransitionProperties.globalInterfaceOpacity.duration = 0.2f;
    Start();
    world.Go("view-config-trim");
    world.Go("view-config-color");
    world.Seconds(0.5);
    EXPECT_TRUE(Shown(world, "side-nav"));
    world.Go("view-summary");
    world.Seconds(0.5);
    EXPECT_FALSE(Shown(world, "side-nav"));
}

// Entering or leaving the interior step hides the selector; the interior's own activation shows
// it again. A view that is neither a step nor the summary hides it too.
TEST(StepSelector, EnteringOrLeavingTheInteriorHidesItUntilTheNextActivation) {
    UIWorld world(UIWorldOptions{{}, {"view-config-trim", "view-config-interior", "view-config-color"}, {}});
    auto& selector = world.Component<UIComponent_ConfigStepSelector>("step-selector", "step-selector");
    for (const char* view : {"view-config-trim", "view-config-interior", "view-config-color"}) world.List(view, selector);
    world.Load(Document);
    world.Go("view-config-trim");
    ASSERT_TRUE(Shown(world, "step-selector"));

    for (const char* next : {"view-config-interior", "view-config-color"}) {
        world.Manager().ChangeView(world.Asset(next), 0.3f, false);
        world.Frame();
        EXPECT_FALSE(Shown(world, "step-selector")) << "on the way to " << next;
        world.Seconds(0.5);
        EXPECT_TRUE(Shown(world, "step-selector")) << next;
    }
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.3f, false);
    world.Frame();
    EXPECT_TRUE(Shown(world, "step-selector")) << "from one step to another it stays";
    world.Seconds(0.5);
    world.Go("view-main");
    EXPECT_FALSE(Shown(world, "step-selector"));
}

// The phone's icons: the colour step's default paint has a thumbnail, but the icon shows it only
// once the step is visited; a paint without a picture leaves the icon's artwork, still marked.
TEST(TouchConfigMenu, AVisitedStepsIconShowsItsChoicesThumbnailAndLeadsToItsStep) {
    UIWorld world(ThumbnailWorld());
    auto& menu = world.Component<UIComponent_TouchConfigMenu>("touch-config-menu", "touch-config-menu");
    menu._configTrimViewSO = world.Asset("view-config-trim");
    menu._configColorViewSO = world.Asset("view-config-color");
    menu._configPackagesViewSO = world.Asset("view-config-packages");
    menu._configAccessoriesViewSO = world.Asset("view-config-accessories");
    for (const char* view : {"view-config-trim", "view-config-color", "view-config-packages", "view-config-accessories"})
        world.List(view, menu);
    UseThumbnailFeatureSets(world);
    world.Load(Document, true, ThumbnailDataDocument());
    auto background = [&](const char* icon) { return world.Element(icon).ResolvedStyle().backgroundImage; };
    auto marked = [&](const char* icon) { return world.Element(icon).Parent()->ClassListContains("selected"); };
    ASSERT_EQ(world.Configuration().GetSelectedFeatures("color").begin()->uid, "color-red");

    world.Go("view-config-color");
    world.Seconds(1.0);
    EXPECT_FLOAT_EQ(world.Element("touch-config-menu").ResolvedStyle().opacity, 1.0f);
    world.Select("color-red");
    world.Frame();
    EXPECT_EQ(background("color-icon"), "") << "not visited yet, though a paint is chosen";
    EXPECT_FALSE(marked("color-icon"));

    ASSERT_TRUE(world.Click("packages-icon"));
    world.Seconds(1.0);
    ASSERT_EQ(CurrentView(world), "view-config-packages");
    world.Select("color-red");
    world.Frame();
    EXPECT_EQ(background("color-icon"), "Images/Thumbnails/color-red.png");
    EXPECT_TRUE(marked("color-icon"));
    EXPECT_FALSE(marked("trim-icon")) << "never visited";
    EXPECT_EQ(background("trim-icon"), "");

    world.Select("color-blue");
    world.Frame();
    EXPECT_EQ(background("color-icon"), "") << "no picture for blue";
    EXPECT_TRUE(marked("color-icon"));

    ASSERT_TRUE(world.Click("reset-icon", 1));
    world.Seconds(1.0);
    EXPECT_EQ(CurrentView(world), "view-reset") << "the reset icon takes any button";
}

}  // namespace
}  // namespace Talvex::Testing
