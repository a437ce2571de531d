// UI documents: element kinds, templates, sheets, factories by tag, queries,
// scroll views driven by the wheel, text fields driven by keys, bad input.
#include <gtest/gtest.h>

#include "Engine/Log.h"
#include "UiTestSupport.h"

namespace UI {
namespace {

using Testing::ExpectRect;
using Testing::PanelFixture;

// Most tests load markup from an inline string through PanelFixture or from the fixture folder
// through UIResources, put the elements in a panel, drive it with wheel, pointer or key calls and
// read back layout, style, offsets and events. The resource root and the tag factories are static
// state, so a factory is registered before the document that uses its tag is loaded and taken out
// afterwards. Log captures are opened before loading, so that messages from parsing are counted
// too.
const std::string kFixtures = std::string(TALVEX_FIXTURES_DIR) + "/ui";

// A small custom element, the way the system's controls are declared by tag.
class StepDots : public Element {
public:
    std::string_view TypeName() const override { return "Steps"; }
    // Builds one child per step and marks the one whose index equals `value`. With count 3 and
    // value 1 the middle dot is selected; a value outside 0 to count - 1 selects none.
    StepDots(int count, int value) {
        AddToClassList("steps-list");
        for (int i = 0; i < count; ++i) {
            auto& dot = Add<Element>();
            dot.EnableInClassList("selected", i == value);
        }
    }
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIResources::SetRoot(kFixtures);
        // The factory sees the tag's attributes only, so everything the element needs must come
        // through the bag: here the two integers its constructor takes.
        ElementFactory::Register("Steps", [](const AttributeBag& a) {
            return std::make_unique<StepDots>(a.GetInt("count"), a.GetInt("value"));
        });
    }
    // Undoes SetUp in static state that outlives the fixture; otherwise later tests would still
    // see the Steps tag and this fixture's root.
    void TearDown() override {
        ElementFactory::Unregister("Steps");
        UIResources::SetRoot("");
    }
};

TEST_F(DocumentTest, LoadsKindsTemplatesSheetsAndCustomElements) {
    // Opened before the load, so the zero-entries check further down covers parsing, instantiating
    // and layout together.
    Engine::LogCapture log;
    auto doc = UIResources::LoadDocument("Main");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(UIResources::LoadDocument("Main"), doc);  // cached
    Panel panel;
    panel.SetScreen({400, 300});
    auto tree = doc->Instantiate();
    // The panel takes ownership of the tree here and `root` stays a plain reference into it.
    // Resolved styles and layout are read only after ValidateLayout has run on the attached tree.
    Element& root = panel.Root().Add(std::move(tree));
    panel.ValidateLayout();
    EXPECT_EQ(log.Entries().size(), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].message);

    EXPECT_NE(root.Q<Label>("title"), nullptr);
    EXPECT_EQ(root.Q<Label>("title")->GetText(), "Configurator");
    // Rows written inside the tag are counted in the content container, where a scroll view keeps
    // its document children.
    EXPECT_EQ(root.Q<ScrollView>("list")->ContentContainer().ChildCount(), 2u);
    EXPECT_EQ(root.Q<TextField>("plate")->MaxLength(), 8);
    auto* row2 = root.Q<TemplateContainer>("row-2");
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(row2, nullptr);
    EXPECT_EQ(row2->TemplateId(), "Row");
    EXPECT_TRUE(row2->ClassListContains("last"));
    // Template sheets apply inside the instance; the document sheet's more specific rule wins.
    EXPECT_EQ(root.Q("row-1")->Q("label-text")->ResolvedStyle().color, Color::Rgba(0, 1, 0));
    EXPECT_EQ(row2->Q("label-text")->ResolvedStyle().color, Color::Rgba(1, 0, 0));
    EXPECT_FLOAT_EQ(row2->Q("row")->Layout().height, 40);
    EXPECT_FLOAT_EQ(root.Q("title")->ResolvedStyle().fontSize, 20);

    auto* steps = root.Q<StepDots>("steps");
    ASSERT_NE(steps, nullptr);
    // Proves that both attributes reached the factory: three dots, with index 1 selected.
    EXPECT_EQ(steps->ChildCount(), 3u);
    EXPECT_TRUE(steps->ChildAt(1)->ClassListContains("selected"));

    // With no name given the class alone decides, and the search goes into template instances: one
    // label from each of the two rows.
    EXPECT_EQ(root.Query(std::string_view{}, "row__label").size(), 2u);
    EXPECT_EQ(root.Query<Label>().size(), 3u);
    EXPECT_EQ(root.Q("nothing-by-this-name"), nullptr);
    // Name and class must both match. An element named "row" exists, as found above, but it lacks
    // this class.
    EXPECT_EQ(root.Q("row", "no-such-class"), nullptr);
    EXPECT_EQ(root.Query<ScrollView>().size(), 1u);
}

TEST_F(DocumentTest, ResourceNamesThatLeaveTheRootAreRefused) {
    Engine::LogCapture log;
    EXPECT_EQ(UIResources::LoadDocument("../../CMakeLists"), nullptr);
    EXPECT_EQ(UIResources::LoadStyleSheet("/etc/passwd"), nullptr);
    // One refusal for each of the two loads: the relative path that climbs out and the absolute
    // one.
    EXPECT_EQ(log.Count("refused"), 2u);
    // Relative names resolve against the folder of the file that mentions them. Three steps up
    // from Main.uxml leave the root and give no value, while one step up from Templates/ lands on
    // Row.uss, still inside the root.
    EXPECT_FALSE(UIResources::ResolveRelative(kFixtures + "/Main.uxml", "../../../x.uss").has_value());
    EXPECT_EQ(*UIResources::ResolveRelative(kFixtures + "/Templates/Row.uxml", "../Row.uss"), kFixtures + "/Row.uss");
}

TEST(DocumentParse, InlineTemplatesAndElementAttributes) {
    PanelFixture f;
    f.Load(R"(<UXML>
        <Template name="Chip"><Label name="chip-label" class="chip" text="chip"/></Template>
        <Instance template="Chip" name="c1"/><Instance template="Chip" name="c2"/>
        <Button name="go" text="Go" enabled="false" class="a  b"/>
        <Image name="img" src="Images/car.png" picking-mode="Ignore"/>
        <ScrollView name="h" mode="Horizontal"/>
      </UXML>)");
    // Two matches, one per instance: the Template block itself adds no element, and the same name
    // may occur more than once in a tree.
    EXPECT_EQ(f.panel.Root().Query("chip-label").size(), 2u);
    Element& go = f.Get("go");
    EXPECT_FALSE(go.EnabledSelf());
    // The double space in the attribute yields no empty class name between the two.
    EXPECT_EQ(go.GetClasses(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(static_cast<Image&>(f.Get("img")).GetImage(), "Images/car.png");
    EXPECT_EQ(f.Get("img").GetPickingMode(), PickingMode::Ignore);
    EXPECT_EQ(static_cast<ScrollView&>(f.Get("h")).Mode(), ScrollViewMode::Horizontal);
    // Stored as a std::string on purpose: any_cast needs the exact type, so a bare literal, held
    // as const char*, would make the cast below throw.
    f.Get("go").userData = std::string("feature-7");
    EXPECT_EQ(std::any_cast<std::string>(f.Get("go").userData), "feature-7");
}

// A custom element that keeps its items in an inner strip and takes the children written in
// its tag as items once the document has added them, the way a menu strip does.
class ItemStrip : public Element {
public:
    ItemStrip() {
        auto strip = std::make_unique<Element>();
        strip->SetName("strip");
        // HierarchyAdd attaches the strip to the element itself, outside the content container.
        // The hierarchy owns the strip from here on; strip_ only borrows it.
        strip_ = &HierarchyAdd(std::move(strip));
    }
    // Falls back to the element itself while strip_ is still null, that is, until the constructor
    // has attached the strip.
    Element& ContentContainer() override { return strip_ ? *strip_ : *this; }
    // ChildCount and ChildAt go through ContentContainer, so the loop visits the items inside the
    // strip and not the strip itself. It covers direct children only. Recording the names shows
    // both their order and whether the call came once: a second call would append them again.
    void OnChildrenBuilt() override {
        for (std::size_t i = 0; i < ChildCount(); ++i) {
            ChildAt(i)->AddToClassList("strip__item");
            adopted.push_back(ChildAt(i)->GetName());
        }
    }
    std::vector<std::string> adopted;

private:
    Element* strip_ = nullptr;
};

TEST(DocumentCustomElements, ChildrenInACustomTagLandInItsContainerAndAreHandedToItOnceBuilt) {
    ElementFactory::Register("ItemStrip", [](const AttributeBag&) { return std::make_unique<ItemStrip>(); });
    PanelFixture f;
    f.Load(R"(<UXML>
        <ItemStrip name="menu">
          <Label name="a" text="A"/>
          <VisualElement name="b"><Label name="b-inner" text="B"/></VisualElement>
        </ItemStrip>
      </UXML>)");
    // The elements are already built, so the factory can go before the checks run.
    ElementFactory::Unregister("ItemStrip");
    auto& menu = static_cast<ItemStrip&>(f.Get("menu"));
    // Told once, after both children (and the second one's own child) were there; the grandchild
    // is not the strip's business.
    EXPECT_EQ(menu.adopted, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(f.Get("a").Parent(), menu.Q("strip"));
    EXPECT_TRUE(f.Get("b").ClassListContains("strip__item"));
    EXPECT_FALSE(f.Get("b-inner").ClassListContains("strip__item"));
    // The element's own hierarchy still holds just the strip; both items are one level further
    // down.
    EXPECT_EQ(menu.HierarchyChildren().size(), 1u);
}

struct BadDocCase {
    const char* title;
    const char* xml;
    const char* logged;
    // Both count from 1. For an element that is well formed but has bad content, the position is
    // that of its opening bracket, even when the fault is in an attribute.
    int line, column;
    std::vector<const char*> kept;  // names that still exist
};

// Positions of the two malformed cases: the unclosed one is reported at 3:27, just after the 26
// characters of its last line's tag; the mismatched one at 3:19, where the name Button starts
// after the 16 characters of the opening tag and the two of "</".
const std::vector<BadDocCase> kBadDocs = {
    {"unclosed tag keeps what came before",
     "<UXML>\n  <VisualElement name=\"a\"/>\n  <VisualElement name=\"b\">\n", "malformed XML", 3, 27, {"a", "b"}},
    {"mismatched end tag", "<UXML>\n<Label name=\"a\"/>\n<Label name=\"b\"></Button>\n</UXML>", "malformed XML", 3, 19, {"a"}},
    {"unknown element is read as a plain element", "<UXML>\n  <Blink name=\"x\"><Label name=\"y\"/></Blink>\n</UXML>",
     "unknown element <Blink>", 2, 3, {"x", "y"}},
    {"unknown template", "<UXML>\n<Instance template=\"Nope\" name=\"x\"/><Label name=\"y\"/>\n</UXML>",
     "unknown template 'Nope'", 2, 1, {"y"}},
    {"unknown property in an inline style", "<UXML>\n\n   <Label name=\"y\" style=\"colr: red; width: 5px\"/>\n</UXML>",
     "unknown property 'colr'", 3, 4, {"y"}},
};

class BadDocTable : public ::testing::TestWithParam<BadDocCase> {};

TEST_P(BadDocTable, LogsOneLineWithPositionAndKeepsWhatParsed) {
    Engine::LogCapture log;
    PanelFixture f;
    f.Load(GetParam().xml);
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u) << (entries.empty() ? "" : entries[0].message);
    // The closing colon keeps a column from matching as a prefix of a longer one: "3:2:" is not
    // found in "3:27:".
    std::string where = "test.uxml:" + std::to_string(GetParam().line) + ":" + std::to_string(GetParam().column) + ":";
    EXPECT_NE(entries[0].message.find(where), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[0].message.find(GetParam().logged), std::string::npos) << entries[0].message;
    for (auto* n : GetParam().kept) EXPECT_NE(f.panel.Root().Q(n), nullptr) << n;
}

INSTANTIATE_TEST_SUITE_P(Document, BadDocTable, ::testing::ValuesIn(kBadDocs),
                         [](const ::testing::TestParamInfo<BadDocCase>& info) {
                             std::string n = info.param.title;
                             // GoogleTest takes no spaces in parameterized test names, so "unknown
                             // template" becomes "unknown_template". Titles must stay distinct
                             // after this replacement. The cast matters because isalnum is
                             // undefined for negative char values.
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// A 100-high scroll view holding ten 30-high items: 300 of content, 200 of range.
const char* kScrollDoc = R"(<UXML>
  <ScrollView name="outer" style="height: 200px">
    <ScrollView name="inner" style="height: 100px">
      <VisualElement name="i0" style="height: 30px"/><VisualElement style="height: 30px"/>
      <VisualElement style="height: 30px"/><VisualElement style="height: 30px"/>
      <VisualElement style="height: 30px"/><VisualElement style="height: 30px"/>
      <VisualElement style="height: 30px"/><VisualElement style="height: 30px"/>
      <VisualElement style="height: 30px"/><VisualElement name="i9" style="height: 30px"/>
    </ScrollView>
    <VisualElement name="filler" style="height: 250px"/>
  </ScrollView></UXML>)";

TEST(DocumentScroll, WheelScrollsTheViewUnderThePointerWithinItsRange) {
    PanelFixture f;
    f.Load(kScrollDoc);
    auto& inner = static_cast<ScrollView&>(f.Get("inner"));
    auto& outer = static_cast<ScrollView&>(f.Get("outer"));
    EXPECT_EQ(inner.ScrollRange(), glm::vec2(0, 200));
    // The outer content is the 100 of the inner view plus the 250 of the filler; less its own
    // height of 200, that leaves 150.
    EXPECT_EQ(outer.ScrollRange(), glm::vec2(0, 150));
    std::vector<float> values;
    inner.VerticalScroller().ValueChanged.Add(Engine::EventKey::Tag(&values), [&](float v) { values.push_back(v); });

    f.panel.Wheel({10, 50}, {0, 1});
    f.panel.Update(0);
    // One wheel unit moves the view by 18 pixels at the default scroll size.
    EXPECT_EQ(inner.ScrollOffset(), glm::vec2(0, 18));
    EXPECT_EQ(outer.ScrollOffset(), glm::vec2(0, 0));  // the inner view took the wheel
    ExpectRect(f.Get("i0").WorldBound(), {0, -18, 400, 30}, "i0 after scrolling");
    // Panel y 5 is content y 23 after scrolling by 18, still within the first item's 0 to 30.
    EXPECT_EQ(f.panel.Pick({10, 5}), f.panel.Root().Query("", "")[0]->Q("inner")->ContentContainer().ChildAt(0));

    f.panel.Wheel({10, 50}, {0, 20});  // far past the end: clamps
    f.panel.Update(0);
    EXPECT_EQ(inner.ScrollOffset(), glm::vec2(0, 200));
    // One notification per wheel call, carrying the clamped value: the second asks for 18 + 20 *
    // 18 = 378 and reports 200.
    EXPECT_EQ(values, (std::vector<float>{18, 200}));
    // The last item spans 270 to 300 in the content; less the offset of 200 it ends exactly at the
    // view's lower edge.
    ExpectRect(f.Get("i9").WorldBound(), {0, 70, 400, 30}, "last item in view");

    // At its end the inner view lets the wheel through to the outer one.
    f.panel.Wheel({10, 50}, {0, 1});
    f.panel.Update(0);
    EXPECT_EQ(inner.ScrollOffset(), glm::vec2(0, 200));
    EXPECT_EQ(outer.ScrollOffset(), glm::vec2(0, 18));

    // A handler can take over the wheel, as the body component does with its own speed.
    inner.mouseWheelScrollSize = 0;
    inner.RegisterCallback<WheelEvent>([&](WheelEvent& e) {
        inner.SetScrollOffset({0, inner.ScrollOffset().y + 5 * e.delta.y});
        e.StopPropagation();
    });
    f.panel.Wheel({10, 50}, {0, -2});
    f.panel.Update(0);
    EXPECT_EQ(inner.ScrollOffset(), glm::vec2(0, 190));
    EXPECT_EQ(outer.ScrollOffset(), glm::vec2(0, 18));
}

TEST(DocumentScroll, ShrinkingContentReclampsTheOffset) {
    PanelFixture f;
    f.Load(kScrollDoc);
    auto& inner = static_cast<ScrollView&>(f.Get("inner"));
    inner.VerticalScroller().SetValue(150);
    EXPECT_FLOAT_EQ(inner.VerticalScroller().Value(), 150);
    EXPECT_FLOAT_EQ(inner.VerticalScroller().HighValue(), 200);
    // Remove hands back ownership and the result is dropped, so each item is destroyed at once.
    // The last index is worked out anew on each pass because the count shrinks.
    for (int i = 0; i < 5; ++i) inner.Remove(*inner.ChildAt(inner.ChildCount() - 1));
    f.panel.Update(0);
    // Five items of 30 make 150 of content in a view of 100, so the range falls to 50 and the old
    // offset of 150 is pulled back to it.
    EXPECT_FLOAT_EQ(inner.VerticalScroller().HighValue(), 50);
    EXPECT_FLOAT_EQ(inner.ScrollOffset().y, 50);
}

TEST(DocumentTextField, KeyInputWithMaximumLengthAndChangeEvents) {
    PanelFixture f;
    f.Load(R"(<UXML><TextField name="plate" max-length="4" style="height: 40px"/><Label name="other" style="height: 40px"/></UXML>)");
    auto& tf = static_cast<TextField&>(f.Get("plate"));
    std::vector<std::pair<std::string, std::string>> changes;
    // Registered on the root, not the field: change events bubble up to it.
    f.panel.Root().RegisterCallback<ChangeEvent<std::string>>(
        [&](ChangeEvent<std::string>& e) { changes.emplace_back(e.previousValue, e.newValue); });
    std::vector<std::string> focus;
    tf.RegisterCallback<FocusInEvent>([&](FocusInEvent&) { focus.push_back("in"); });
    tf.RegisterCallback<FocusOutEvent>([&](FocusOutEvent&) { focus.push_back("out"); });

    f.panel.PointerDown({5, 5});
    f.panel.PointerUp({5, 5});
    // Typed text goes to the focused element, so nothing below means anything unless the press has
    // focused the field.
    ASSERT_EQ(f.panel.FocusedElement(), &tf);
    f.panel.TextInput("æø");
    f.panel.TextInput("x\n");  // control characters are dropped
    f.panel.TextInput("yz");   // only room for one more
    // The limit counts characters, not bytes: these are four characters but six bytes in UTF-8.
    // Backspace likewise removes a whole character.
    EXPECT_EQ(tf.Value(), "æøxy");
    f.panel.KeyDown(Input::Key::Backspace);
    EXPECT_EQ(tf.Value(), "æøx");
    f.panel.PointerDown({5, 60});  // pressing elsewhere takes the focus away
    f.panel.TextInput("q");
    EXPECT_EQ(tf.Value(), "æøx");
    EXPECT_EQ(focus, (std::vector<std::string>{"in", "out"}));
    // One entry per edit that changed the value, each starting from the previous result; the "q"
    // typed after the focus was lost adds none.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{
                           {"", "æø"}, {"æø", "æøx"}, {"æøx", "æøxy"}, {"æøxy", "æøx"}}));
    tf.SetValueWithoutNotify("ABCDEFG");
    // Setting the value silently still applies the maximum length; only the event is left out.
    EXPECT_EQ(tf.Value(), "ABCD");
    EXPECT_EQ(changes.size(), 4u);
    tf.isReadOnly = true;
    tf.Focus();
    f.panel.KeyDown(Input::Key::Backspace);
    EXPECT_EQ(tf.Value(), "ABCD");
}

TEST(DocumentTree, ClassListOperationsAndHierarchy) {
    Element e;
    e.AddToClassList("a");
    e.AddToClassList("a");
    e.ToggleInClassList("b");
    // Adding a class twice keeps one entry, and the order is that of insertion.
    EXPECT_EQ(e.GetClasses(), (std::vector<std::string>{"a", "b"}));
    e.ToggleInClassList("a");
    e.EnableInClassList("c", true);
    e.RemoveFromClassList("missing");
    EXPECT_EQ(e.GetClasses(), (std::vector<std::string>{"b", "c"}));
    auto& first = e.Add<Label>("one");
    auto& zero = e.Insert(0, std::make_unique<Label>("zero"));
    EXPECT_EQ(e.IndexOf(zero), 0u);
    EXPECT_EQ(e.IndexOf(first), 1u);
    EXPECT_TRUE(e.IsAncestorOf(first));
    auto taken = e.Remove(first);
    // `taken` now owns the label, which keeps `first` valid for the checks that follow. Removing
    // it again gives null, since it is no longer a child.
    EXPECT_EQ(taken.get(), &first);
    EXPECT_EQ(first.Parent(), nullptr);
    EXPECT_EQ(e.Remove(first), nullptr);
    e.Clear();
    EXPECT_EQ(e.ChildCount(), 0u);
}

}  // namespace
}  // namespace UI

namespace UI {
namespace {

TEST(DocumentScroll, TouchDragMovesTheContentAndStopsAtTheEnds) {
    Testing::PanelFixture f;
    f.Load(R"(<UXML><ScrollView name="v" style="height: 100px">
        <VisualElement style="height: 150px"/><VisualElement name="tail" style="height: 50px"/></ScrollView></UXML>)");
    auto& v = static_cast<ScrollView&>(f.Get("v"));
    int downsOnContent = 0, upsOnTail = 0, upsOnContainer = 0;
    f.Get("tail").RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) { ++downsOnContent; });
    f.Get("tail").RegisterCallback<PointerUpEvent>([&](PointerUpEvent&) { ++upsOnTail; });
    v.ContentContainer().RegisterCallback<PointerUpEvent>([&](PointerUpEvent& e) {
        // The target check leaves out releases that merely bubble up from an item, such as the tap
        // on the tail.
        if (e.target == &v.ContentContainer()) ++upsOnContainer;
    });
    // A short drag is still a tap on the item under the finger.
    v.SetScrollOffset({0, 100});  // the tail fills the lower half of the view
    f.panel.PointerMove({10, 90}, 2);
    f.panel.PointerDown({10, 90}, 0, 2);
    f.panel.PointerMove({10, 85}, 2);
    f.panel.PointerUp({10, 85}, 0, 2);
    // Five pixels of travel are still a tap, so the release reaches the item.
    EXPECT_EQ(upsOnTail, 1);
    v.SetScrollOffset({0, 0});
    f.panel.PointerMove({10, 90}, 1);
    f.panel.PointerDown({10, 90}, 0, 1);
    f.panel.PointerMove({10, 60}, 1);
    // The content follows the finger one to one: 30 pixels up gives an offset of 30.
    EXPECT_EQ(v.ScrollOffset(), glm::vec2(0, 30));
    f.panel.PointerMove({10, -400}, 1);
    // The finger has gone 490 pixels up, far outside the view, yet the drag goes on and clamps to
    // the range of 200 - 100.
    EXPECT_EQ(v.ScrollOffset(), glm::vec2(0, 100));
    f.panel.PointerUp({10, -400}, 0, 1);
    EXPECT_EQ(upsOnContainer, 1);  // the long drag ends on the content, not on an item
    EXPECT_EQ(upsOnTail, 1);
    EXPECT_EQ(f.panel.GetCapturingElement(1), nullptr);
    f.panel.PointerMove({10, 90}, 1);
    EXPECT_EQ(v.ScrollOffset(), glm::vec2(0, 100));  // no longer dragging
    // The mouse does not drag.
    f.panel.PointerDown({10, 50});
    f.panel.PointerMove({10, 90});
    EXPECT_EQ(v.ScrollOffset(), glm::vec2(0, 100));
    // The first tap and the mouse press landed on the tail; the long drag began at content y 90,
    // on the element above it.
    EXPECT_EQ(downsOnContent, 2);
}

}  // namespace
}  // namespace UI

namespace UI {
namespace {

TEST(DocumentScroll, ATouchDragIsNoClickForTheButtonItStartedOnAndATapStillIs) {
    Testing::PanelFixture f;
    f.Load(R"(<UXML><ScrollView name="v" mode="Horizontal" style="width: 100px">
        <Button name="a" style="width: 80px; height: 40px"/><Button name="b" style="width: 80px; height: 40px"/>
        </ScrollView></UXML>)");
    int clicks = 0;
    static_cast<Button&>(f.Get("a")).Clicked.Add(Engine::EventKey::Tag(&clicks), [&] { ++clicks; });
    // One touch from x 40, moved left by `dx` and released. The final layout pass brings positions
    // up to date before the next press.
    auto press = [&](float dx) {
        f.panel.PointerMove({40, 20}, 1);
        f.panel.PointerDown({40, 20}, 0, 1);
        f.panel.PointerMove({40 - dx, 20}, 1);
        f.panel.PointerUp({40 - dx, 20}, 0, 1);
        f.panel.ValidateLayout();
    };
    press(4);
    EXPECT_EQ(clicks, 1) << "a tap";
    static_cast<ScrollView&>(f.Get("v")).SetScrollOffset({0, 0});
    // 20 px left: the content moves with the finger, which ends on the same button.
    press(20);
    // The release at x 20 with an offset of 20 is over content x 40, the very point that was
    // pressed. The click is therefore withheld because of the drag, not because the finger left
    // the button.
    EXPECT_EQ(static_cast<ScrollView&>(f.Get("v")).ScrollOffset().x, 20.0f);
    EXPECT_EQ(clicks, 1) << "a drag";
    static_cast<ScrollView&>(f.Get("v")).SetScrollOffset({0, 0});
    press(0);
    EXPECT_EQ(clicks, 2) << "the next tap is a click again";
}

TEST(DocumentLimits, DeepNestingIsCutWithOneLine) {
    Engine::LogCapture log;
    std::string xml = "<UXML>";
    for (int i = 0; i < 300; ++i) xml += "<VisualElement>";
    for (int i = 0; i < 300; ++i) xml += "</VisualElement>";
    xml += "<Label name=\"after\"/></UXML>";
    Testing::PanelFixture f;
    f.Load(xml);
    // One message for the whole overrun, not one per element that is cut.
    EXPECT_EQ(log.Count("nested deeper"), 1u);
    // The end tags of the cut elements are still paired up, so what follows the deep branch is
    // read as usual.
    EXPECT_NE(f.panel.Root().Q("after"), nullptr);
    EXPECT_LE(f.doc->ElementCount(), 257u);
}

TEST(StyleLimits, APathologicalSelectorEndsQuickly) {
    Testing::PanelFixture f;
    std::string xml = "<UXML>";
    for (int i = 0; i < 200; ++i) xml += "<VisualElement class=\"a\">";
    xml += "<Label name=\"leaf\" class=\"a\"/>";
    for (int i = 0; i < 200; ++i) xml += "</VisualElement>";
    std::string css = ".z";
    // The leaf matches the last .a, and the other 19 can be picked from its 200 ancestors in an
    // astronomical number of ways, all in vain because no element has class z. A matcher that
    // tried each choice would not finish, so reaching the check below is the real test.
    for (int i = 0; i < 20; ++i) css += " .a";
    css += " { color: #ff0000; }";
    f.Load(xml + "</UXML>", css);
    EXPECT_NE(f.Get("leaf").ResolvedStyle().color, Color::Rgba(1, 0, 0));
}

}  // namespace
}  // namespace UI
