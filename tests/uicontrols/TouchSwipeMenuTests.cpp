// The touch swipe menu components: the base binding its menu and the body's class, the
// interaction menu on a scene built in code, and the configuration steps' menu from its shipped
// asset on the real start-up, filled from the configuration and opening steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "Engine/Resources.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "support/ModuleWorld.h"
#include "ui/components/UIComponent_TouchConfigSwipeMenu.h"
#include "ui/components/UIComponent_TouchInteractionSwipeMenu.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {
namespace {

using UIComponents::UIComponent_TouchConfigSwipeMenu;
using UIComponents::UIComponent_TouchInteractionSwipeMenu;
using UIControls::SwipeMenu;

// A path below the content root, without an extension. The template's "label-text" and
// "label-count" elements are what the tests read back.
constexpr const char* ItemTemplate = "UI/Controls/Talvex_Swipe_Menu_Item";

// Three names matter to the components: "touch-menu" is the main element they show and hide,
// "menu" is the control they bind by id, and "body" receives the "swipe-menu" class while the menu
// is in use.
constexpr const char* MenuDocument = R"(<UXML>
    <VisualElement name="body" style="width: 100%; height: 100%;">
      <VisualElement name="touch-menu" style="position: absolute; left: 0; right: 0; bottom: 0;">
        <SwipeMenu name="menu"/>
      </VisualElement>
    </VisualElement></UXML>)";

// The text of the first active item, or "none" when no item is active, so a cleared menu gives a
// readable mismatch and not a null access.
std::string ActiveLabel(SwipeMenu& menu) {
    for (::UI::Element* item : menu.MenuElements())
        if (item->ClassListContains(SwipeMenu::ActiveClass)) return item->Q("label-text")->GetText();
    return "none";
}

// The interaction menu on the scene built in code, on a phone-sized screen. The component has to
// be configured and listed in the views' setups before Load, because Load initialises the view
// manager, which sets the views up.
struct InteractionWorld {
    ControlsWorld world{390, 844};
    UIComponent_TouchInteractionSwipeMenu* component = nullptr;

    InteractionWorld() {
        component = &world.Component<UIComponent_TouchInteractionSwipeMenu>("ui-interaction-menu", "touch-menu");
        component->_swipeMenuElementId = "menu";
        component->_navElementTemplate = ItemTemplate;
        // The order here is the order of the items: trim is item 0, color 1 and summary 2. The
        // indices in the tests below rely on it.
        for (const char* view : {"view-config-trim", "view-config-color", "view-summary"})
            component->_interactionsViews.emplace_back(world.Asset(view));
        // Listed in every view, also main and reset, which have no item of their own, so the
        // component takes part in views that its menu does not offer.
        for (const std::string& view : world.order) world.List(view, *component);
        world.Load(MenuDocument, true);
        world.Frame();  // laid out at the end of the first frame, hidden from the next
    }
    SwipeMenu& Menu() { return *component->SwipeMenu(); }
    std::string View() { return world.Manager().CurrentView() ? world.Manager().CurrentView()->ViewSO->Name() : "none"; }
};

TEST(TouchInteractionSwipeMenu, OneItemPerViewHiddenOnceLaidOutThenShownOnTheItemOfTheNewView) {
    InteractionWorld w;
    SwipeMenu& menu = w.Menu();
    ASSERT_EQ(menu.ElementCount(), 3u);
    EXPECT_EQ(menu.StepPositions().size(), 3u);
    EXPECT_GT(menu.StepPositions()[1], menu.StepPositions()[0]) << "placed from their laid-out widths";
    // After its layout the menu waits hidden on its first item.
    EXPECT_EQ(w.component->MainElement()->ResolvedStyle().display, ::UI::Display::None);
    EXPECT_EQ(menu.CurrentIndex(), 0);

    // This view is second in the component's list, hence index 1 below.
    w.world.Go("view-config-color");
    w.world.Frame();
    EXPECT_EQ(w.component->MainElement()->ResolvedStyle().display, ::UI::Display::Flex);
    EXPECT_TRUE(w.world.Element("body").ClassListContains("swipe-menu"));
    EXPECT_EQ(menu.CurrentIndex(), 1);
    EXPECT_TRUE(menu.MenuElements()[1]->ClassListContains(SwipeMenu::ActiveClass));

    // A view the menu does not list leaves no item active.
    w.world.Go("view-main");
    // Only the class is checked, not CurrentIndex: clearing the active item leaves the menu's last
    // index as it was.
    for (::UI::Element* item : menu.MenuElements()) EXPECT_FALSE(item->ClassListContains(SwipeMenu::ActiveClass));
}

// The other direction from the test above: there the view moves the menu, here a tap on the menu
// changes the view.
TEST(TouchInteractionSwipeMenu, MovingTheMenuToAnItemOpensItsView) {
    InteractionWorld w;
    w.world.Go("view-config-trim");
    w.world.Frame();
    // Press and release at one point, with no movement between them, count as a tap. Item 2 stands
    // for the summary view.
    Gesture(w.world).Down(ControlsWorld::Centre(*w.Menu().MenuElements()[2])).Up();
    // Unlike Go, which asks for a change of zero duration, a tap opens the view in the component's
    // own way, so time has to pass before the current view is read.
    w.world.Seconds(1.0);
    EXPECT_EQ(w.View(), "view-summary");
    EXPECT_EQ(w.Menu().CurrentIndex(), 2);
    // Leaving takes the class off the body and hides the menu; the main view lists it again.
    w.world.Go("view-main");
    EXPECT_TRUE(w.world.Element("body").ClassListContains("swipe-menu")) << "main lists it too";
    // Every view in this scene lists the component, so the deactivation is called directly, with
    // the view being left first and the next one second. The menu hides even though the next view
    // is one of its own.
    w.component->OnViewDeactivated(w.world.Asset("view-main"), w.world.Asset("view-config-trim"));
    w.world.Frame();
    EXPECT_FALSE(w.world.Element("body").ClassListContains("swipe-menu"));
    EXPECT_EQ(w.component->MainElement()->ResolvedStyle().display, ::UI::Display::None);
}

TEST(TouchInteractionSwipeMenu, AnItemsTextKeyIsTheViewNameWithoutThePrefixAndWithTheSuffix) {
    UIComponent_TouchInteractionSwipeMenu menu;
    Views::TalvexViewSO view;
    struct Case {
        const char* name;
        const char* key;
    };
    // Only a leading "view-" is dropped: the second case keeps the one inside its name, and
    // "doors", which has no prefix, just gains the suffix.
    for (const Case c : {Case{"view-interaction-screen", "interaction-screen-display"},
                         Case{"view-overview-view-x", "overview-view-x-display"}, Case{"doors", "doors-display"}}) {
        view.SetName(c.name);
        EXPECT_EQ(menu.DisplayKey(view), c.key);
    }
}

// Two components fail at different points: the first finds its main element but not its menu, the
// second binds its menu but cannot load the item template. Each may log its problem once, and
// neither may stop the views from starting.
TEST(TouchSwipeMenu, AMenuThatIsNotThereOrAMissingTemplateIsOneLineAndNothingElse) {
    ControlsWorld world{390, 844};
    auto& wrongName = world.Component<UIComponent_TouchInteractionSwipeMenu>("wrong-name", "touch-menu");
    wrongName._swipeMenuElementId = "no-such-menu";
    auto& noTemplate = world.Component<UIComponent_TouchInteractionSwipeMenu>("no-template", "touch-menu");
    noTemplate._swipeMenuElementId = "menu";
    noTemplate._navElementTemplate = "UI/Controls/No_Such_Item";
    noTemplate._interactionsViews.emplace_back(world.Asset("view-summary"));
    world.List("view-main", wrongName);
    world.List("view-main", noTemplate);
    world.Load(MenuDocument, true);
    world.Frame();
    EXPECT_EQ(world.log.Count("no swipe menu named 'no-such-menu'"), 1u);
    EXPECT_EQ(world.log.Count("No_Such_Item"), 1u);
    // The menu itself was bound; only the item for the listed view could not be made.
    EXPECT_EQ(noTemplate.SwipeMenu()->ElementCount(), 0u);
    // Nothing is asserted after this. Getting through a view change with both components
    // incomplete is the check.
    world.Go("view-config-trim");
}

// ---- the configuration steps' menu on the real start-up ----------------------------------

struct ConfigMenuWorld {
    ModuleWorld world;
    UIComponent_TouchConfigSwipeMenu* component = nullptr;

    // Starts the application as a handheld and finds the shipped component. The platform values
    // are set before the start-up so that it runs with them throughout. False means that a piece
    // is missing, and the tests stop on it before they use the component.
    bool Start() {
        world.rt.Platform().isHandheld = true;
        world.rt.Platform().screenWidth = 390;
        world.rt.Platform().screenHeight = 844;
        if (!world.Start(SampleDocument("en-US"))) return false;
        world.rt.StepSeconds(3.0);  // the splash screen gone
        // The loaded asset is the instance that the start-up's views have already set up, which is
        // why IsSetupDone can be asked of it straight away.
        component = Engine::Resources::Load<UIComponent_TouchConfigSwipeMenu>("UI/Components/ui-touch-config-swipe-menu");
        if (!component) return false;
        // The main document holds it over the bottom panel of the phone's layout.
        if (!component->IsSetupDone() || !component->MainElement()) return false;
        // Two frames, as in the interaction menu's scene: the items are laid out at the end of the
        // first, and the menu is hidden from the next.
        world.rt.Step(1.0f / 60);
        world.rt.Step(1.0f / 60);
        return true;
    }
    // An index beyond the configured steps throws from at(). The tests go up to 3, so the content
    // needs at least four steps.
    Views::TalvexViewSO* Step(std::size_t i) { return TalvexConstants::Constants()->Views.ConfigSteps.at(i).Get(); }
    std::string View() {
        auto* views = Views::TalvexViewManager::Instance();
        return views && views->CurrentView() ? views->CurrentView()->ViewSO->Name() : "none";
    }
};

// The expected names and counts are read from the running configuration and not written out here,
// so the content may gain or lose features without changing the test.
TEST(TouchConfigSwipeMenu, TheShippedAssetListsEverySetWithItsNameAndNumberOfFeatures) {
    ConfigMenuWorld w;
    ASSERT_TRUE(w.Start());
    SwipeMenu* menu = w.component->SwipeMenu();
    ASSERT_NE(menu, nullptr);
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    const auto sets = configuration->GetAllFeatureSetInfos();
    ASSERT_EQ(menu->ElementCount(), sets.size());
    ASSERT_FALSE(sets.empty());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        ::UI::Element* item = menu->MenuElements()[i];
        // Stops before displayName is read through a set that has no data, and names the set by
        // its uid.
        ASSERT_TRUE(sets[i].featureSetData) << sets[i].uid;
        EXPECT_EQ(item->Q("label-text")->GetText(), std::string(sets[i].featureSetData->displayName.value)) << i;
        EXPECT_EQ(item->Q("label-count")->GetText(), std::to_string(configuration->GetAllFeatureInfos(sets[i].uid).size())) << i;
        // If a set's display name were empty, the comparison above would still hold with an empty
        // label, so the text is checked on its own as well.
        EXPECT_FALSE(item->Q("label-text")->GetText().empty()) << i;
    }
    EXPECT_EQ(w.component->MainElement()->ResolvedStyle().display, ::UI::Display::None) << "hidden until a step";
}

TEST(TouchConfigSwipeMenu, ItFollowsTheStepsOpensTheStepMovedToAndGoesWhenTheStepsAreLeft) {
    ConfigMenuWorld w;
    ASSERT_TRUE(w.Start());
    SwipeMenu& menu = *w.component->SwipeMenu();
    const auto* constants = TalvexConstants::Constants();
    ::UI::Element* main = w.component->MainElement();

    // A view that is no step does not show it.
    w.component->OnViewActivated(nullptr, constants->Views.Main.Get());
    EXPECT_EQ(main->ResolvedStyle().display, ::UI::Display::None);
    // The component is told of the step directly while the view manager stays where it was. The
    // view that is really current is checked only after the tap below.
    w.component->OnViewActivated(constants->Views.Main.Get(), w.Step(1));
    w.world.rt.Step(1.0f / 60);
    EXPECT_EQ(main->ResolvedStyle().display, ::UI::Display::Flex);
    EXPECT_EQ(menu.CurrentIndex(), 1);
    EXPECT_EQ(ActiveLabel(menu), menu.MenuElements()[1]->Q("label-text")->GetText());

    // Tapping the third item opens the third step.
    Gesture(*main->GetPanel(), [&w] { w.world.rt.Step(1.0f / 60); }).Down(ControlsWorld::Centre(*menu.MenuElements()[2])).Up();
    // The menu's index moves with the release itself; the view follows over the time stepped next.
    EXPECT_EQ(menu.CurrentIndex(), 2);
    w.world.rt.StepSeconds(1.5);
    EXPECT_EQ(w.View(), w.Step(2)->Name());

    // From step to step it stays; out of the steps it goes.
    w.component->OnViewDeactivated(w.Step(2), w.Step(3));
    // Unlike the interaction menu, this one looks at where the change is going: with another step
    // as the next view it stays on screen.
    EXPECT_EQ(main->ResolvedStyle().display, ::UI::Display::Flex);
    w.component->OnViewDeactivated(w.Step(3), constants->Views.Summary.Get());
    w.world.rt.Step(1.0f / 60);
    EXPECT_EQ(main->ResolvedStyle().display, ::UI::Display::None);
}

}  // namespace
}  // namespace Talvex::Testing
