// Event dispatch: trickle-down from the root to the target, then bubble back;
// stopping in each phase; capture; hover bookkeeping; clicks; pooling; input.
#include <gtest/gtest.h>

#include "Engine/Statics.h"
#include "Input/Input.h"
#include "UiTestSupport.h"

namespace UI {
namespace {

using Testing::PanelFixture;

// root > a > b > c, with d beside a. a is 200 wide, d the other 200.
const char* kTree = R"(<UXML><VisualElement name="row" style="flex-direction: row; flex-grow: 1">
    <VisualElement name="a" style="width: 200px"><VisualElement name="b" style="flex-grow: 1">
      <VisualElement name="c" style="flex-grow: 1"/></VisualElement></VisualElement>
    <VisualElement name="d" style="flex-grow: 1"/></VisualElement></UXML>)";

// One scenario for the dispatch order test: where to stop, how hard, and which callbacks must have
// run.
struct OrderCase {
    // Also becomes the test's name, with other characters turned into underscores, so titles must
    // still differ after that.
    const char* title;
    const char* stopAt;  // "<name>:T" or "<name>:B" where propagation is stopped; "" for none
    // Chooses StopImmediatePropagation over StopPropagation; it has no effect when stopAt is
    // empty.
    bool immediate;
    std::vector<std::string> expected;
};

// A plain stop lets the current element finish, so b:B2 still runs after b:B, and c:B after c:T
// because both belong to the target. An immediate stop ends the dispatch at that callback. The row
// element is on the path too but has no callback, so it doesn't appear in the lists.
const std::vector<OrderCase> kOrder = {
    {"full path", "", false, {"root:T", "a:T", "b:T", "c:T", "c:B", "b:B", "b:B2", "a:B", "root:B"}},
    {"stop while trickling", "a:T", false, {"root:T", "a:T"}},
    {"stop at target in trickle callback keeps target's other callbacks", "c:T", false, {"root:T", "a:T", "b:T", "c:T", "c:B"}},
    {"stop at target in bubble callback", "c:B", false, {"root:T", "a:T", "b:T", "c:T", "c:B"}},
    {"stop while bubbling runs the rest of that element", "b:B", false,
     {"root:T", "a:T", "b:T", "c:T", "c:B", "b:B", "b:B2"}},
    {"immediate stop while bubbling", "b:B", true, {"root:T", "a:T", "b:T", "c:T", "c:B", "b:B"}},
    {"immediate stop at target", "c:T", true, {"root:T", "a:T", "b:T", "c:T"}},
};

class EventOrder : public ::testing::TestWithParam<OrderCase> {};

// The press at (50, 50) falls inside a, which spans 0 to 200, and c is the deepest element there.
// Every callback logs a tag, and the log must equal the expected list exactly.
TEST_P(EventOrder, TrickleThenBubble) {
    PanelFixture f;
    f.Load(kTree);
    std::vector<std::string> log;
    const auto& param = GetParam();
    auto hook = [&](Element& e, const std::string& name, TrickleDown phase, const std::string& tag) {
        // The tag is captured by value because the callback outlives this call of hook. The log
        // and the parameter are captured by reference and live until the dispatch is over.
        e.RegisterCallback<PointerDownEvent>(
            [&log, &param, tag](PointerDownEvent& ev) {
                // Logged before any stop, so the callback that stops the event is itself part of
                // the expected list.
                log.push_back(tag);
                if (tag == param.stopAt) param.immediate ? ev.StopImmediatePropagation() : ev.StopPropagation();
            },
            phase);
        (void)name;
    };
    // The order of registration matters on b: its second bubble callback is added after the first,
    // and the expected lists rely on them running in that order.
    for (std::string n : {"root", "a", "b", "c"}) {
        Element& e = n == "root" ? f.panel.Root() : f.Get(n);
        hook(e, n, TrickleDown::TrickleDown, n + ":T");
        hook(e, n, TrickleDown::NoTrickleDown, n + ":B");
        if (n == "b") hook(e, n, TrickleDown::NoTrickleDown, "b:B2");
    }
    f.panel.PointerDown({50, 50});
    EXPECT_EQ(log, param.expected);
}

INSTANTIATE_TEST_SUITE_P(Events, EventOrder, ::testing::ValuesIn(kOrder),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             std::string n = info.param.title;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "full path" becomes "full_path". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// The same press is seen in two phases: a listens while the event trickles past it, and c is the
// target. Callbacks on the target report AtTarget, even though c registered with the default
// phase.
TEST(EventDispatch, PhasesAndTargetsSeenByCallbacks) {
    PanelFixture f;
    f.Load(kTree);
    std::vector<std::pair<PropagationPhase, Element*>> seen;
    f.Get("a").RegisterCallback<PointerDownEvent>([&](PointerDownEvent& e) { seen.emplace_back(e.Phase(), e.CurrentTarget()); },
                                                  TrickleDown::TrickleDown);
    f.Get("c").RegisterCallback<PointerDownEvent>([&](PointerDownEvent& e) {
        seen.emplace_back(e.Phase(), e.CurrentTarget());
        EXPECT_EQ(e.target, &f.Get("c"));
        // The row and a both start at x = 0, so the local x equals the panel's 50.
        EXPECT_NEAR(e.localPosition.x, 50, 1e-4);
    });
    f.panel.PointerDown({50, 50});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(PropagationPhase::TrickleDown, &f.Get("a")));
    EXPECT_EQ(seen[1], std::make_pair(PropagationPhase::AtTarget, &f.Get("c")));
}

// Element a listens in both phases and must hear nothing, so for this event type neither the way
// down nor the way up visits ancestors.
TEST(EventDispatch, NonBubblingEventsReachTheTargetOnly) {
    PanelFixture f;
    f.Load(kTree);
    std::vector<std::string> log;
    f.Get("a").RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) { log.push_back("a"); });
    f.Get("a").RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) { log.push_back("a:T"); },
                                                      TrickleDown::TrickleDown);
    f.Get("c").RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) { log.push_back("c"); });
    // The event is made and dispatched by hand. A layout pass would send its own events to each
    // element that changed and blur the log.
    auto e = GeometryChangedEvent::GetPooled();
    e->target = &f.Get("c");
    f.panel.Dispatch(*e);
    EXPECT_EQ(log, std::vector<std::string>{"c"});
}

TEST(EventCapture, CapturedPointerEventsGoToTheCapturingElement) {
    PanelFixture f;
    f.Load(kTree);
    std::vector<std::string> targets;
    // A trickle callback on the root sees each event before its target does, so it can record
    // which target the panel chose. The first press isn't logged, as only moves and releases are
    // recorded.
    f.panel.Root().RegisterCallback<PointerMoveEvent>([&](PointerMoveEvent& e) { targets.push_back(e.target->GetName()); },
                                                      TrickleDown::TrickleDown);
    f.panel.Root().RegisterCallback<PointerUpEvent>([&](PointerUpEvent& e) { targets.push_back("up:" + e.target->GetName()); },
                                                    TrickleDown::TrickleDown);
    f.panel.PointerDown({50, 50});
    // From here until the release, the position no longer picks the target: x = 300 lies over d,
    // yet both the move and the button release go to c.
    f.panel.CapturePointer(f.Get("c"));
    EXPECT_EQ(f.panel.GetCapturingElement(), &f.Get("c"));
    f.panel.PointerMove({300, 50});  // over d
    f.panel.PointerUp({300, 50});
    f.panel.ReleasePointer();
    // With the capture released, picking by position is back, and x = 310 finds d.
    f.panel.PointerMove({310, 50});
    EXPECT_EQ(targets, (std::vector<std::string>{"c", "up:c", "d"}));
}

TEST(EventHover, EnterLeaveOverOutInDomOrder) {
    PanelFixture f;
    f.Load(kTree);
    std::vector<std::string> log;
    // The inner lambda takes its event as auto&, so one recorder serves all four event types. It
    // holds a pointer to the text, which is fine for the string literals passed here.
    auto rec = [&](const char* what) {
        return [&log, what](auto& e) { log.push_back(std::string(what) + ":" + e.target->GetName()); };
    };
    Element& root = f.panel.Root();
    root.RegisterCallback<PointerEnterEvent>(rec("enter"), TrickleDown::TrickleDown);
    root.RegisterCallback<PointerLeaveEvent>(rec("leave"), TrickleDown::TrickleDown);
    root.RegisterCallback<PointerOverEvent>(rec("over"), TrickleDown::TrickleDown);
    root.RegisterCallback<PointerOutEvent>(rec("out"), TrickleDown::TrickleDown);
    // Nothing was hovered before, so the whole chain is entered, from the root down to c.
    f.panel.PointerMove({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"over:c", "enter:root", "enter:row", "enter:a", "enter:b", "enter:c"}));
    log.clear();
    f.panel.PointerMove({60, 50});  // still over c: nothing
    EXPECT_TRUE(log.empty());
    // The common ancestor of c and d is row, so row and root get neither a leave nor an enter.
    // Leaves run from the innermost element outwards, and all of them come before the new
    // element's over and enter.
    f.panel.PointerMove({300, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"out:c", "leave:c", "leave:b", "leave:a", "over:d", "enter:d"}));
    EXPECT_EQ(f.panel.HoveredElement(), &f.Get("d"));
}

// The first pair presses and releases within c, so c gets the click. The second presses on c and
// releases on d, whose nearest shared ancestor is row.
TEST(EventClick, ClickGoesToTheCommonAncestorOfPressAndRelease) {
    PanelFixture f;
    f.Load(kTree);
    std::vector<std::string> clicks;
    f.panel.Root().RegisterCallback<ClickEvent>([&](ClickEvent& e) { clicks.push_back(e.target->GetName()); },
                                                TrickleDown::TrickleDown);
    f.panel.PointerDown({50, 50});
    f.panel.PointerUp({60, 60});
    f.panel.PointerDown({50, 50});
    f.panel.PointerUp({300, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"c", "row"}));
}

// Three press and release pairs hit the same button: with button 1, with the default primary
// button, and while disabled. Only the second may count.
TEST(EventClick, ButtonClickedForThePrimaryButtonWhenEnabled) {
    PanelFixture f;
    f.Load(R"(<UXML><Button name="b" text="Go" style="height: 40px"/></UXML>)");
    auto& b = static_cast<Button&>(f.Get("b"));
    int clicked = 0;
    b.Clicked.Add(Engine::EventKey::Tag(&clicked), [&] { ++clicked; });
    f.panel.PointerDown({5, 5}, 1);
    f.panel.PointerUp({5, 5}, 1);
    EXPECT_EQ(clicked, 0);
    f.panel.PointerDown({5, 5});
    f.panel.PointerUp({5, 5});
    EXPECT_EQ(clicked, 1);
    b.SetEnabled(false);
    f.panel.PointerDown({5, 5});
    f.panel.PointerUp({5, 5});
    EXPECT_EQ(clicked, 1);
}

// Disabling b also disables c beneath it, so c's callback is skipped although c itself was never
// switched off. The enabled ancestor row is still told.
TEST(EventDisabled, DisabledElementsSkipPointerCallbacksButAncestorsGetThem) {
    PanelFixture f;
    f.Load(kTree);
    std::vector<std::string> log;
    f.Get("c").RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) { log.push_back("c"); });
    f.Get("row").RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) { log.push_back("row"); });
    f.Get("b").SetEnabled(false);
    f.panel.PointerDown({50, 50});
    EXPECT_EQ(log, std::vector<std::string>{"row"});
}

// Checks both halves of pooling: a returned event comes back with its fields cleared, and an event
// still in use is never handed out twice.
TEST(EventPool, ReleasedEventsAreResetAndReused) {
    PointerUpEvent* first;
    {
        auto e = PointerUpEvent::GetPooled();
        // Kept only to compare addresses; the event goes back to the pool when the inner scope
        // ends.
        first = e.get();
        e->button = 2;
        e->position = {5, 6};
        e->StopPropagation();
    }
    auto again = PointerUpEvent::GetPooled();
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(again->button, 0);
    EXPECT_EQ(again->position, glm::vec2(0, 0));
    EXPECT_FALSE(again->IsPropagationStopped());
    // The type has to survive the reset, since it belongs to the object and not to one use of it.
    EXPECT_EQ(again->Type(), EventType::PointerUp);
    // The reused event is still held here, so the pool must supply another object.
    auto other = PointerUpEvent::GetPooled();
    EXPECT_NE(other.get(), first);
}

// A hand-made event keeps the target it was given. The position (50, 50) lies over c, but picking
// is not applied, so c hears nothing.
TEST(EventSynthetic, PointerUpTargetedAtTheRoot) {
    PanelFixture f;
    f.Load(kTree);
    int atRoot = 0, atChild = 0;
    f.panel.Root().RegisterCallback<PointerUpEvent>([&](PointerUpEvent& e) {
        if (e.button == 0 && e.target == &f.panel.Root()) ++atRoot;
    });
    f.Get("c").RegisterCallback<PointerUpEvent>([&](PointerUpEvent&) { ++atChild; });
    auto e = PointerUpEvent::GetPooled();
    e->button = 0;
    e->position = {50, 50};
    e->target = &f.panel.Root();
    f.panel.Root().SendEvent(e);
    e.reset();  // back to the pool
    EXPECT_EQ(atRoot, 1);
    EXPECT_EQ(atChild, 0);
}

// Stands for an owner that registers a member function, which can later be removed by the same
// pair of object and member.
struct Handler {
    int count = 0;
    void OnDown(PointerDownEvent&) { ++count; }
};

TEST(EventCallbacks, UnregisterByOwnerMemberAndById) {
    PanelFixture f;
    f.Load(kTree);
    Handler h;
    Element& c = f.Get("c");
    c.RegisterCallback(&h, &Handler::OnDown);
    int byId = 0;
    // A lambda has nothing to be looked up by, so the returned id is the only way to remove it.
    auto id = c.RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) { ++byId; });
    f.panel.PointerDown({50, 50});
    f.panel.PointerUp({50, 50});
    EXPECT_TRUE(c.UnregisterCallback(&h, &Handler::OnDown));
    // The pair was registered for the default phase and is already removed, so asking for the
    // trickle phase finds nothing and returns false.
    EXPECT_FALSE(c.UnregisterCallback(&h, &Handler::OnDown, TrickleDown::TrickleDown));
    EXPECT_TRUE(c.UnregisterCallback(id));
    // Both callbacks are gone by now, so this second press must leave the counts at one.
    f.panel.PointerDown({50, 50});
    EXPECT_EQ(h.count, 1);
    EXPECT_EQ(byId, 1);
}

TEST(EventCallbacks, ACallbackAddedDuringDispatchRunsNextTime) {
    PanelFixture f;
    f.Load(kTree);
    Element& c = f.Get("c");
    int late = 0;
    c.RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) {
        // This adds to the very list of callbacks being run. The dispatch in progress must neither
        // trip over the growth nor call the newcomer, so late stays 0.
        c.RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) { ++late; });
    });
    f.panel.PointerDown({50, 50});
    EXPECT_EQ(late, 0);
}

TEST(EventAttach, AttachAndDetachEventsForAWholeSubtree) {
    Panel panel;
    std::vector<std::string> log;
    auto sub = std::make_unique<Element>();
    sub->SetName("sub");
    auto& child = sub->Add<Label>("x");
    child.SetName("child");
    // The cast gives both entries the type Element*, without which the braced list has no single
    // type to loop over.
    for (Element* e : {sub.get(), static_cast<Element*>(&child)}) {
        // The element is captured by value because the loop variable is gone by the time the
        // callback runs.
        e->RegisterCallback<AttachToPanelEvent>([&log, e](AttachToPanelEvent& ev) {
            log.push_back("attach:" + e->GetName());
            EXPECT_NE(ev.panel, nullptr);
        });
        e->RegisterCallback<DetachFromPanelEvent>([&log, e](DetachFromPanelEvent&) { log.push_back("detach:" + e->GetName()); });
    }
    // Ownership moves to the panel's tree, while child stays a valid reference because the subtree
    // itself isn't copied.
    Element& s = panel.Root().Add(std::move(sub));
    EXPECT_EQ(child.GetPanel(), &panel);
    // The returned pointer owns the detached subtree. Dropping it here would destroy child before
    // the next check reads it.
    auto removed = s.RemoveFromHierarchy();
    EXPECT_EQ(child.GetPanel(), nullptr);
    // Parents are told before their children, on attaching as well as on detaching.
    EXPECT_EQ(log, (std::vector<std::string>{"attach:sub", "attach:child", "detach:sub", "detach:child"}));
}

// Detaching walks the subtree, and here a handler empties part of it halfway. The walk must cope
// with the vanished children and must not notify them a second time.
TEST(EventAttach, ADetachHandlerMayClearItsOwnChildren) {
    Panel panel;
    auto sub = std::make_unique<Element>();
    auto& list = sub->Add<Element>();
    list.Add<Label>("one");
    list.Add<Label>("two");
    int detached = 0;
    // Clearing detaches both labels from within their parent's own detach event.
    list.RegisterCallback<DetachFromPanelEvent>([&](DetachFromPanelEvent&) { list.Clear(); });
    for (std::size_t i = 0; i < list.ChildCount(); ++i)
        list.ChildAt(i)->RegisterCallback<DetachFromPanelEvent>([&](DetachFromPanelEvent&) { ++detached; });
    Element& s = panel.Root().Add(std::move(sub));
    auto removed = s.RemoveFromHierarchy();
    EXPECT_EQ(detached, 2);  // once each, from the clear
    EXPECT_EQ(list.ChildCount(), 0u);
}

// The field is made hovered, focused and capturing at once, so its removal has to clear three
// separate references in the panel.
TEST(EventRemoval, RemovingTheHoveredOrFocusedElementClearsThePanelsReferences) {
    PanelFixture f;
    f.Load(R"(<UXML><TextField name="tf" style="height: 40px"/></UXML>)");
    f.panel.PointerMove({5, 5});
    f.panel.PointerDown({5, 5});
    ASSERT_EQ(f.panel.FocusedElement(), &f.Get("tf"));
    f.panel.CapturePointer(f.Get("tf"));
    // The element is kept alive for now, so the hover check below compares with a valid address.
    // That check asks only for a different element, as whatever lies beneath may be hovered
    // instead.
    auto gone = f.Get("tf").RemoveFromHierarchy();
    EXPECT_EQ(f.panel.FocusedElement(), nullptr);
    EXPECT_EQ(f.panel.GetCapturingElement(), nullptr);
    EXPECT_NE(f.panel.HoveredElement(), gone.get());
    gone.reset();
    f.panel.PointerUp({5, 5});  // must not touch the destroyed element
    f.panel.PointerMove({6, 6});
}

// Handlers often tear down the panel part they belong to ("close" buttons, lists
// rebuilt on a click); the rest of the dispatch must skip what they destroyed.
TEST(EventRemoval, HandlersMayDestroyElementsOnTheDispatchPath) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="popup" style="height: 100px">
      <Button name="close" style="height: 40px"/></VisualElement></UXML>)");
    std::vector<std::string> log;
    f.Get("popup").RegisterCallback<ClickEvent>([&](ClickEvent&) { log.push_back("popup"); });
    f.panel.Root().RegisterCallback<ClickEvent>([&](ClickEvent&) { log.push_back("root"); });
    auto& close = static_cast<Button&>(f.Get("close"));
    close.Clicked.Add(Engine::EventKey::Tag(&f, 1), [&] {
        log.push_back("clicked");
        // The handler was handed to the button's own Clicked list, and this line destroys that
        // button. The log entry is therefore written first, and nothing that uses the captures
        // should follow.
        f.Get("popup").RemoveFromHierarchy();  // dropped at once: popup and button are gone
    });
    f.panel.PointerDown({5, 5});
    f.panel.PointerUp({5, 5});
    // The popup's click callback is missing because its element died midway, but the root is still
    // alive and gets the event.
    EXPECT_EQ(log, (std::vector<std::string>{"clicked", "root"}));
    EXPECT_EQ(f.panel.Root().Q("popup"), nullptr);
}

// Hover changes send several events in a row. Here the first of them, the out event, destroys the
// elements that were due to get the rest.
TEST(EventRemoval, AHoverHandlerMayDestroyTheElementsBeingLeft) {
    PanelFixture f;
    f.Load(kTree);
    f.panel.PointerMove({50, 50});
    ASSERT_EQ(f.panel.HoveredElement(), &f.Get("c"));
    std::vector<std::string> log;
    f.Get("c").RegisterCallback<PointerOutEvent>([&](PointerOutEvent&) {
        log.push_back("out:c");
        f.Get("a").RemoveFromHierarchy();  // c, b and a are gone before their leave events
    });
    // The row was hovered before and still is, so it must not be entered again even though part of
    // the old path is gone.
    f.Get("row").RegisterCallback<PointerEnterEvent>([&](PointerEnterEvent&) { log.push_back("enter:row"); });
    f.Get("d").RegisterCallback<PointerEnterEvent>([&](PointerEnterEvent&) { log.push_back("enter:d"); });
    // At x = 250 the pointer is over d both before and after a is removed, so the result doesn't
    // depend on when layout runs again.
    f.panel.PointerMove({250, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"out:c", "enter:d"}));
    EXPECT_EQ(f.panel.HoveredElement(), &f.Get("d"));
}

TEST(EventRemoval, APointerUpHandlerMayDestroyThePressedElement) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="item" style="height: 40px"/></UXML>)");
    int clicks = 0;
    f.Get("item").RegisterCallback<ClickEvent>([&](ClickEvent&) { ++clicks; });
    // Runs as the release bubbles to the root, which is before any click is worked out. The null
    // check covers releases that come after the item is gone.
    f.panel.Root().RegisterCallback<PointerUpEvent>([&](PointerUpEvent&) {
        if (Element* item = f.panel.Root().Q("item")) item->RemoveFromHierarchy();
    });
    f.panel.PointerDown({5, 5});
    f.panel.PointerUp({5, 5});  // no click for the destroyed element, and no access to it
    EXPECT_EQ(clicks, 0);
}

TEST(EventRemoval, AGeometryHandlerMayDestroyAnotherChangedElement) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="a" style="height: 40px"/><VisualElement name="b" style="height: 40px"/></UXML>)");
    std::vector<std::string> seen;
    f.Get("a").RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) {
        seen.push_back("a");
        // Element b has changed too and is waiting for its own event in the same pass. It is
        // destroyed here, so its callback must never run.
        if (Element* b = f.panel.Root().Q("b")) b->RemoveFromHierarchy();
    });
    f.Get("b").RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) { seen.push_back("b"); });
    f.panel.SetScreen({300, 300}, 1.0f);  // both change width in the same pass
    f.panel.ValidateLayout();
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
}

// A scroll view can change its offset as part of a layout pass, so its handlers run while the
// panel is still going through the scroll views. One of them destroys another view at that point.
TEST(EventRemoval, AScrollHandlerDuringLayoutMayDestroyAnotherScrollView) {
    PanelFixture f;
    f.Load(R"(<UXML><ScrollView name="a" style="height: 50px"><VisualElement name="tall" style="height: 500px"/></ScrollView>
      <ScrollView name="b" style="height: 50px"/></UXML>)");
    auto& a = static_cast<ScrollView&>(f.Get("a"));
    // The content is 500 high in a 50px view, which leaves room to scroll by 450, so 400 is within
    // range. The assertion guards the test itself: from an offset of 0, nothing would change
    // later.
    a.SetScrollOffset({0, 400});
    ASSERT_GT(a.ScrollOffset().y, 0.0f);
    int changes = 0;
    a.VerticalScroller().ValueChanged.Add(Engine::EventKey::Tag(&f, 1), [&](float) {
        ++changes;
        if (Element* b = f.panel.Root().Q("b")) b->RemoveFromHierarchy();
    });
    // Content 10px high fits into the 50px view, so the largest offset drops to 0 and the
    // scroller's value changes exactly once.
    f.Get("tall").Style().SetHeight(Length::Px(10));  // the offset is clamped after the next layout
    f.panel.ValidateLayout();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.ScrollOffset().y, 0.0f);
}

// The clip element covers y from 0 to 50 and free covers 50 to 100. The absolutely placed children
// start 60 below their parents, at 60 and 110, so both lie outside their parent's box.
TEST(EventPicking, PickingModeVisibilityAndClipping) {
    PanelFixture f;
    f.Load(R"(<UXML>
      <VisualElement name="clip" style="height: 50px; overflow: hidden">
        <VisualElement name="inside" style="height: 40px"/>
        <VisualElement name="outside" style="position: absolute; top: 60px; height: 20px; width: 50px"/>
      </VisualElement>
      <VisualElement name="free" style="height: 50px">
        <VisualElement name="below" style="position: absolute; top: 60px; height: 20px; width: 50px"/>
        <Label name="ghost" picking-mode="Ignore" style="height: 20px"/>
        <VisualElement name="hidden" style="height: 20px; visibility: hidden"/>
      </VisualElement></UXML>)");
    EXPECT_EQ(f.panel.Pick({10, 10}), &f.Get("inside"));
    // The inner element ends at 40, so y = 45 hits only its parent.
    EXPECT_EQ(f.panel.Pick({10, 45}), &f.Get("clip"));
    EXPECT_EQ(f.panel.Pick({10, 65}), &f.Get("free"));        // "outside" is clipped away
    EXPECT_EQ(f.panel.Pick({10, 115}), &f.Get("below"));      // not clipped: overflow visible
    EXPECT_EQ(f.panel.Pick({10, 55}), &f.Get("free"));        // the label ignores the pointer
    // The absolute child takes no room in the flow, so the label covers 50 to 70 and the hidden
    // element 70 to 90.
    EXPECT_EQ(f.panel.Pick({10, 75}), &f.Get("free"));        // hidden elements are not picked
    EXPECT_EQ(f.panel.Pick({10, 299}), &f.panel.Root());
}

// Input keeps its state globally, so it is reset before and after each test; otherwise a held
// button or an open touch would carry over into the next one.
class InputFeed : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputFeed, MouseAndTouchFromTheInputModuleInPanelCoordinates) {
    PanelFixture f;
    // At a scale of 2, screen positions are halved on their way into the panel: the touch at (700,
    // 100) arrives at (350, 50).
    f.panel.Settings().scale = 2.0f;
    f.panel.SetScreen({800, 600}, 1.0f);  // 400 x 300 panel units
    f.Load(kTree);
    std::vector<std::string> log;
    // The log keeps the pointer id: the mouse is 0 and a touch is its own id plus one, so touch 3
    // shows up as 4 and touch 5 as 6. That way touch 0 can't be mistaken for the mouse.
    f.panel.Root().RegisterCallback<PointerDownEvent>(
        [&](PointerDownEvent& e) { log.push_back("down:" + e.target->GetName() + ":" + std::to_string(e.pointerId)); },
        TrickleDown::TrickleDown);
    f.panel.Root().RegisterCallback<ClickEvent>(
        [&](ClickEvent& e) { log.push_back("click:" + e.target->GetName() + ":" + e.pointerType); }, TrickleDown::TrickleDown);
    f.panel.Root().RegisterCallback<WheelEvent>([&](WheelEvent& e) { log.push_back("wheel:" + std::to_string(e.delta.y)); },
                                                TrickleDown::TrickleDown);

    Input::SetMousePosition({100, 100});  // panel (50, 50): c
    Input::SetMouseButton(0, true);
    f.panel.ProcessInput();
    // Each step is one frame: set the input, let the panel process it, then end the frame so that
    // it isn't seen again as new.
    Input::EndFrame();
    Input::SetMouseButton(0, false);
    // The release and the scroll fall in the same frame, and the click is expected before the
    // wheel. The delta of 2 is logged as 2.000000 because to_string writes six decimals.
    Input::AddScroll({0, 2});
    f.panel.ProcessInput();
    Input::EndFrame();
    Input::BeginTouch(3, {700, 100});  // panel (350, 50): d
    f.panel.ProcessInput();
    Input::EndFrame();
    Input::EndTouch(3);
    f.panel.ProcessInput();
    Input::EndFrame();
    f.panel.ProcessInput();  // nothing new
    Input::BeginTouch(5, {100, 100});
    f.panel.ProcessInput();
    Input::EndFrame();
    Input::CancelTouch(5);  // a cancelled touch releases without a click
    f.panel.ProcessInput();
    Input::EndFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"down:c:0", "click:c:mouse", "wheel:2.000000", "down:d:4", "click:d:touch",
                                             "down:c:6"}));
}

// Text typed while nothing has focus must be dropped, not saved up. Had the first "ab" been kept,
// the field would reach "ababc" and end as "abab" after the backspace, instead of "ab".
TEST_F(InputFeed, TypedTextGoesToTheFocusedField) {
    PanelFixture f;
    f.Load(R"(<UXML><TextField name="tf" max-length="5" style="height: 40px"/></UXML>)");
    auto& tf = static_cast<TextField&>(f.Get("tf"));
    Input::TypeText("ab");
    f.panel.ProcessInput();  // not focused yet: ignored
    Input::EndFrame();
    EXPECT_EQ(tf.Value(), "");
    tf.Focus();
    Input::TypeText("abc");
    f.panel.ProcessInput();
    Input::EndFrame();
    Input::SetKey(Input::Key::Backspace, true);
    f.panel.ProcessInput();
    Input::EndFrame();
    EXPECT_EQ(tf.Value(), "ab");
}

}  // namespace
}  // namespace UI
