// The touch swipe menu: items placed from their widths, the active item centred with the
// progress bar, taps and drags of a finger or the mouse through the panel's pointer events, and
// the nearest step position.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ControlsWorld.h"
#include "ui/controls/SwipeMenu.h"

namespace Talvex::Testing {
namespace {

using UIControls::SwipeMenu;

// A screen 1000 wide, room for long drags, with a menu of three items 100, 80 and 120 wide.
struct MenuWorld {
    ControlsWorld world{1000, 844};
    SwipeMenu* menu = nullptr;
    int setupDone = 0;
    std::vector<std::pair<int, int>> changes;

    explicit MenuWorld(const std::vector<int>& widths = {100, 80, 120}) {
        std::string items;
        for (std::size_t i = 0; i < widths.size(); ++i)
            items += "<Label name=\"item-" + std::to_string(i) + "\" text=\"\" style=\"width: " + std::to_string(widths[i]) + "px\"/>";
        world.Load(R"(<UXML><VisualElement name="body" style="width: 100%; height: 100%;">
            <SwipeMenu name="menu">)" + items + R"(</SwipeMenu></VisualElement></UXML>)");
        menu = &world.Get<SwipeMenu>("menu");
        menu->SetupDone.Add(Engine::EventKey::Tag(this), [this] { ++setupDone; });
        menu->MenuChanged.Add(Engine::EventKey::Tag(this), [this](int o, int n) { changes.emplace_back(o, n); });
        menu->Setup(world.Root());
        world.Frame();  // the items are placed at the end of the frame
        menu->SetIndexMenu(0);
        world.Frame();
    }
    ::UI::Element& Item(int i) { return world.Element("item-" + std::to_string(i)); }
    Gesture Finger() { return Gesture(world); }
    float Translation() const { return menu->StripBlock()->ResolvedStyle().translateX.value; }
};

TEST(SwipeMenu, ItemsArePlacedOneAfterTheOtherWithTheMarginBeforeEachAndTheirCentresKept) {
    MenuWorld m;
    // Left 32, 32 + 100 + 32, 164 + 80 + 32; centres 32 + 50, 164 + 40, 276 + 60.
    EXPECT_EQ(m.setupDone, 1);
    EXPECT_EQ(m.menu->ElementCount(), 3u);
    std::vector<float> lefts;
    for (int i = 0; i < 3; ++i) lefts.push_back(m.Item(i).Layout().x);
    EXPECT_EQ(lefts, (std::vector<float>{32, 164, 276}));
    EXPECT_EQ(m.menu->StepPositions(), (std::vector<float>{82, 204, 336}));
    // The document's children became items in the strip.
    EXPECT_TRUE(m.Item(1).ClassListContains(SwipeMenu::ItemClass));
    EXPECT_EQ(m.Item(1).ResolvedStyle().position, ::UI::Position::Absolute);
    EXPECT_EQ(m.Item(1).Parent(), &m.menu->ContentContainer());
}

TEST(SwipeMenu, TheActiveItemIsCentredAndTheProgressBarShowsHowFarAlongItIs) {
    struct Case {
        int items, index;
        float percent;  // (index + 1) * 100 / items, in whole numbers
    };
    for (const Case c : {Case{4, 0, 25}, Case{4, 2, 75}, Case{3, 0, 33}, Case{3, 2, 100}}) {
        MenuWorld m(std::vector<int>(static_cast<std::size_t>(c.items), 60));
        m.menu->SetIndexMenu(c.index);
        m.world.Frame();
        EXPECT_EQ(m.menu->ProgressBar()->ResolvedStyle().width, ::UI::Length::Percent(c.percent)) << c.items << " " << c.index;
        EXPECT_TRUE(m.Item(c.index).ClassListContains(SwipeMenu::ActiveClass));
        // The item's centre is on the menu's centre.
        EXPECT_NEAR(ControlsWorld::Centre(m.Item(c.index)).x, ControlsWorld::Centre(*m.menu).x, 0.01f) << c.items << " " << c.index;
    }
}

TEST(SwipeMenu, IndexMinusOneClearsTheActiveItemAndLeavesTheStripWhereItWas) {
    MenuWorld m;
    m.menu->SetIndexMenu(1);
    m.world.Frame();
    const float centreOfItem1 = ControlsWorld::Centre(m.Item(1)).x;
    m.menu->SetIndexMenu(-1);
    m.world.Frame();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.Item(i).ClassListContains(SwipeMenu::ActiveClass)) << i;
    EXPECT_FLOAT_EQ(ControlsWorld::Centre(m.Item(1)).x, centreOfItem1);
    EXPECT_EQ(m.menu->CurrentIndex(), 1);
    // No item of that index: nothing changes.
    m.menu->SetIndexMenu(3);
    EXPECT_EQ(m.menu->CurrentIndex(), 1);
}

TEST(SwipeMenu, ATapOnAnotherItemMovesThereOnceAndATapOnTheActiveOneDoesNothing) {
    for (bool mouse : {false, true}) {
        MenuWorld m;
        Gesture(m.world, mouse).Down(ControlsWorld::Centre(m.Item(2))).Up();
        EXPECT_EQ(m.changes, (std::vector<std::pair<int, int>>{{0, 2}})) << (mouse ? "mouse" : "finger");
        EXPECT_EQ(m.menu->CurrentIndex(), 2);
        m.world.Frame();
        Gesture(m.world, mouse).Down(ControlsWorld::Centre(m.Item(2))).Up();
        EXPECT_EQ(m.changes.size(), 1u) << (mouse ? "mouse" : "finger");
    }
}

TEST(SwipeMenu, ADragLeftLongerThanTheThresholdSelectsTheNearestStepPositionAndTheRightOneHalfWay) {
    struct Case {
        float drag;  // leftwards, from item 0 (centre 82): lands on 82 + drag
        int index;
    };
    // 82 + 50 = 132 is nearer 82; 82 + 61 = 143 is half way to 204, which wins; 82 + 70 nearer 204;
    // 82 + 188 = 270 is half way between 204 and 336; far beyond the last stays on it.
    for (const Case c : {Case{50, 0}, Case{61, 1}, Case{70, 1}, Case{188, 2}, Case{400, 2}}) {
        MenuWorld m;
        m.Finger().Down(ControlsWorld::Centre(m.Item(0))).MoveBy(-c.drag).Up();
        EXPECT_EQ(m.menu->CurrentIndex(), c.index) << c.drag;
        EXPECT_EQ(m.changes.size(), c.index == 0 ? 0u : 1u) << c.drag;
        EXPECT_EQ(m.Translation(), 0.0f) << "the drag's offset goes on release";
    }
}

TEST(SwipeMenu, APressThatMovesLessThanTheThresholdIsATapOnTheItemUnderIt) {
    struct Case {
        float drag;  // leftwards, pressing item 1 while item 0 is active
        int index;
    };
    // The settings' threshold is 10: 9 px is a tap on item 1; 10 px is a drag, from item 0's
    // centre 82 to 92, still nearest item 0.
    for (const Case c : {Case{9, 1}, Case{10, 0}}) {
        MenuWorld m;
        m.Finger().Down(ControlsWorld::Centre(m.Item(1))).MoveBy(-c.drag).Up();
        EXPECT_EQ(m.menu->CurrentIndex(), c.index) << c.drag;
    }
}

TEST(SwipeMenu, TheStripFollowsTheFingerButNotMoreThanTheMarginBeyondEitherEnd) {
    MenuWorld m;
    // From item 0 the strip may go 32 right of the first item and 336 - 82 + 32 = 286 left.
    Gesture g = m.Finger();
    g.Down(ControlsWorld::Centre(m.Item(0))).MoveBy(20);
    EXPECT_EQ(m.Translation(), 20.0f);
    g.MoveBy(12);  // 32: at the limit, not inside it
    EXPECT_EQ(m.Translation(), 28.0f);
    g.MoveBy(-(32 + 280));
    EXPECT_EQ(m.Translation(), -280.0f);
    g.MoveBy(-8);
    EXPECT_EQ(m.Translation(), -284.0f);
    g.MoveBy(-20);
    EXPECT_EQ(m.Translation(), -284.0f) << "stops short of 286";
    g.Up();
    EXPECT_EQ(m.Translation(), 0.0f);
}

TEST(SwipeMenu, AReleaseAwayFromTheItemsIsNotTakenForTheItemAnEarlierDragEndedOn) {
    MenuWorld m;
    // A drag that ends on item 0 (the finger moves with the strip) selects item 1 ...
    m.Finger().Down(ControlsWorld::Centre(m.Item(0))).MoveBy(-70).Up();
    ASSERT_EQ(m.menu->CurrentIndex(), 1);
    m.world.Frame();
    // ... and a tap beside the items afterwards stays there.
    m.Finger().Down({2, ControlsWorld::Centre(m.Item(1)).y}).Up();
    EXPECT_EQ(m.menu->CurrentIndex(), 1);
    EXPECT_EQ(m.changes, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(SwipeMenu, FindClosestTakesTheNearerNeighbourAndTheLargerOnATie) {
    const std::vector<float> p = {82, 204, 336};
    struct Case {
        float target;
        int index;
    };
    for (const Case c : {Case{-5, 0}, Case{82, 0}, Case{142.9f, 0}, Case{143, 1}, Case{204, 1}, Case{269.9f, 1},
                         Case{270, 2}, Case{336, 2}, Case{1000, 2}})
        EXPECT_EQ(SwipeMenu::FindClosest(p, c.target), c.index) << c.target;
    EXPECT_EQ(SwipeMenu::FindClosest({}, 10), 0);
    EXPECT_EQ(SwipeMenu::FindClosest({5}, -10), 0);
    EXPECT_EQ(SwipeMenu::FindClosest({5}, 10), 0);
    // Many positions, to reach the search's inner branches on both sides.
    std::vector<float> many;
    for (int i = 0; i < 33; ++i) many.push_back(10.0f * static_cast<float>(i));
    EXPECT_EQ(SwipeMenu::FindClosest(many, 94), 9);
    EXPECT_EQ(SwipeMenu::FindClosest(many, 95), 10);
    EXPECT_EQ(SwipeMenu::FindClosest(many, 291), 29);
}

}  // namespace
}  // namespace Talvex::Testing
