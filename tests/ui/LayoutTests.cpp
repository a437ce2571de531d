// Layout against rectangles worked out by hand. The panel is 400 x 300; the
// root is a column that stretches its children. Rectangles are relative to the
// parent's border box.
#include <gtest/gtest.h>

#include "UI/Text.h"
#include "UiTestSupport.h"

namespace UI {
namespace {

using Testing::ExpectRect;
using Testing::PanelFixture;

// Loads small UXML documents into a PanelFixture and reads back where each listed element ended
// up. The table cases share one parameterised test, which checks the state straight after Load.
// The tests after the table change a style or a scale setting and then look at a second kind of
// output: world bounds, work counters, geometry events or the panel's scale. In those that change
// a loaded document, a style write takes effect at the next panel Update, so the order is load,
// write, Update, read.
struct LayoutCase {
    // Becomes part of the gtest name once its punctuation and spaces are turned into underscores,
    // so two titles must still differ after that change.
    const char* title;
    const char* xml;
    // Only the elements listed here are compared; a row may leave out its container when the
    // children tell enough. Rect is x, y, width, height, so {50, 0, 70, 100} starts at x 50 and
    // ends at x 120.
    std::vector<std::pair<const char*, Rect>> expected;
};

// DejaVu Sans: 2048 units per em, line height 2384 units.
constexpr float kLine20 = 20.0f * 2384.0f / 2048.0f;            // 23.28125
// The sum of the five glyph advances in font units, 5191, scaled by 20 / 2048. Nothing is added
// for kerning, so the expected widths hold only while text is measured as plain advances.
constexpr float kHello20 = 20.0f * (1540 + 1260 + 569 + 569 + 1253) / 2048.0f;  // "Hello": 50.693

// Each row isolates one rule, with numbers chosen so that a wrong rule gives a different
// rectangle. In the shrink row two 150px items overflow a 200px container by 100; the weights are
// 1 * 150 and 3 * 150, so a gives up 25 and b 75, leaving 125 and 75. In the grow row 300 - 60
// leaves 240, split 1 : 2 into 80 and 160. In the auto container row the width is 30 + 40 plus
// four 5px margins plus 2 of padding, which is 92.
const std::vector<LayoutCase> kCases = {
    {"row of fixed widths stretches heights",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; width: 300px; height: 100px">
          <VisualElement name="a" style="width: 50px"/><VisualElement name="b" style="width: 70px"/>
        </VisualElement></UXML>)",
     {{"c", {0, 0, 300, 100}}, {"a", {0, 0, 50, 100}}, {"b", {50, 0, 70, 100}}}},
    {"column stacks and stretches widths",
     R"(<UXML><VisualElement name="c" style="width: 200px; height: 200px">
          <VisualElement name="a" style="height: 40px"/><VisualElement name="b" style="height: 60px"/>
        </VisualElement></UXML>)",
     {{"a", {0, 0, 200, 40}}, {"b", {0, 40, 200, 60}}}},
    {"grow shares free space by factor",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; width: 300px; height: 10px">
          <VisualElement name="a" style="width: 60px"/>
          <VisualElement name="b" style="flex-grow: 1"/><VisualElement name="d" style="flex-grow: 2"/>
        </VisualElement></UXML>)",
     {{"a", {0, 0, 60, 10}}, {"b", {60, 0, 80, 10}}, {"d", {140, 0, 160, 10}}}},
    {"shrink weighs factor by basis",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; width: 200px; height: 10px">
          <VisualElement name="a" style="width: 150px; flex-shrink: 1"/>
          <VisualElement name="b" style="width: 150px; flex-shrink: 3"/>
        </VisualElement></UXML>)",
     {{"a", {0, 0, 125, 10}}, {"b", {125, 0, 75, 10}}}},
    {"flex shorthand gives a zero basis",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; width: 300px; height: 10px">
          <VisualElement name="a" style="flex: 1"/><VisualElement name="b" style="flex: 2"/>
        </VisualElement></UXML>)",
     {{"a", {0, 0, 100, 10}}, {"b", {100, 0, 200, 10}}}},
    {"percent sizes of the parent",
     R"(<UXML><VisualElement name="c" style="width: 50%; height: 50%">
          <VisualElement name="a" style="width: 25%; height: 10%"/></VisualElement></UXML>)",
     {{"c", {0, 0, 200, 150}}, {"a", {0, 0, 50, 15}}}},
    {"min and max clamp percent sizes",
     R"(<UXML><VisualElement name="a" style="width: 50%; max-width: 100px; height: 10px"/>
        <VisualElement name="b" style="width: 10%; min-width: 120px; height: 10px"/></UXML>)",
     {{"a", {0, 0, 100, 10}}, {"b", {0, 10, 120, 10}}}},
    {"absolute position against the padding box",
     R"(<UXML><VisualElement name="c" style="width: 300px; height: 200px; padding: 10px">
          <VisualElement name="a" style="position: absolute; left: 20px; top: 30px; width: 40px; height: 50px"/>
          <VisualElement name="b" style="position: absolute; right: 10px; bottom: 10px; width: 40px; height: 40px"/>
          <VisualElement name="d" style="position: absolute; left: 10px; right: 10px; top: 0; height: 20px"/>
          <VisualElement name="e" style="height: 5px"/>
        </VisualElement></UXML>)",
     {{"a", {20, 30, 40, 50}}, {"b", {250, 150, 40, 40}}, {"d", {10, 0, 280, 20}}, {"e", {10, 10, 280, 5}}}},
    {"padding and margin",
     R"(<UXML><VisualElement name="c" style="width: 200px; padding: 10px">
          <VisualElement name="a" style="height: 30px; margin: 5px"/>
          <VisualElement name="b" style="height: 20px; margin-top: 10px"/>
        </VisualElement></UXML>)",
     {{"c", {0, 0, 200, 90}}, {"a", {15, 15, 170, 30}}, {"b", {10, 60, 180, 20}}}},
    {"borders count like padding",
     R"(<UXML><VisualElement name="c" style="width: 100px; height: 50px; border-width: 2px 4px; padding-left: 6px">
          <VisualElement name="a" style="flex-grow: 1"/></VisualElement></UXML>)",
     {{"a", {10, 2, 86, 46}}}},
    {"wrap starts a new line when full",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; flex-wrap: wrap; width: 200px">
          <VisualElement name="a" style="width: 80px; height: 30px"/>
          <VisualElement name="b" style="width: 80px; height: 30px"/>
          <VisualElement name="d" style="width: 80px; height: 20px"/>
        </VisualElement></UXML>)",
     {{"c", {0, 0, 200, 50}}, {"a", {0, 0, 80, 30}}, {"b", {80, 0, 80, 30}}, {"d", {0, 30, 80, 20}}}},
    // An item wider than the line starts the first line rather than leaving it empty:
    // one line, so the child still stretches to the container's height.
    {"wrap with one child wider than the container",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; flex-wrap: wrap; width: 200px; height: 100px">
          <VisualElement name="a" style="width: 250px; flex-shrink: 0"/>
        </VisualElement></UXML>)",
     {{"c", {0, 0, 200, 100}}, {"a", {0, 0, 250, 100}}}},
    {"wrap with a wide child then a narrow one",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; flex-wrap: wrap; width: 200px">
          <VisualElement name="a" style="width: 250px; height: 30px; flex-shrink: 0"/>
          <VisualElement name="b" style="width: 50px; height: 20px"/>
        </VisualElement></UXML>)",
     {{"c", {0, 0, 200, 50}}, {"a", {0, 0, 250, 30}}, {"b", {0, 30, 50, 20}}}},
    {"justify and align centre",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; width: 300px; height: 100px;
                                              justify-content: center; align-items: center">
          <VisualElement name="a" style="width: 50px; height: 20px"/>
          <VisualElement name="b" style="width: 50px; height: 40px"/>
        </VisualElement></UXML>)",
     {{"a", {100, 40, 50, 20}}, {"b", {150, 30, 50, 40}}}},
    {"space-between and align-self",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; width: 300px; height: 60px; justify-content: space-between">
          <VisualElement name="a" style="width: 50px; align-self: flex-end; height: 10px"/>
          <VisualElement name="b" style="width: 50px"/><VisualElement name="d" style="width: 50px"/>
        </VisualElement></UXML>)",
     {{"a", {0, 50, 50, 10}}, {"b", {125, 0, 50, 60}}, {"d", {250, 0, 50, 60}}}},
    {"row-reverse places from the end",
     R"(<UXML><VisualElement name="c" style="flex-direction: row-reverse; width: 300px; height: 10px">
          <VisualElement name="a" style="width: 50px"/><VisualElement name="b" style="width: 70px"/>
        </VisualElement></UXML>)",
     {{"a", {250, 0, 50, 10}}, {"b", {180, 0, 70, 10}}}},
    {"content size of an auto container",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; align-self: flex-start; padding: 1px">
          <VisualElement name="a" style="width: 30px; height: 12px; margin: 0 5px"/>
          <VisualElement name="b" style="width: 40px; height: 8px; margin: 0 5px"/>
        </VisualElement></UXML>)",
     {{"c", {0, 0, 92, 14}}, {"a", {6, 1, 30, 12}}, {"b", {46, 1, 40, 8}}}},
    {"relative offsets move only the box",
     R"(<UXML><VisualElement name="a" style="height: 10px; left: 7px; top: 3px"/>
        <VisualElement name="b" style="height: 10px"/></UXML>)",
     {{"a", {7, 3, 400, 10}}, {"b", {0, 10, 400, 10}}}},
    {"display none takes no space",
     R"(<UXML><VisualElement name="a" style="height: 10px; display: none"/>
        <VisualElement name="b" style="height: 10px"/></UXML>)",
     {{"a", {0, 0, 0, 0}}, {"b", {0, 0, 400, 10}}}},
    {"text height from the font size",
     R"(<UXML><VisualElement name="c" style="width: 300px">
          <Label name="t" text="Hello" style="font-size: 20px"/>
          <Label name="s" text="Hello" style="font-size: 20px; align-self: flex-start; padding: 2px"/>
        </VisualElement></UXML>)",
     {{"t", {0, 0, 300, kLine20}}, {"s", {0, kLine20, kHello20 + 4, kLine20 + 4}}}},
    {"text wraps at the available width",
     R"(<UXML><VisualElement name="c" style="width: 60px">
          <Label name="t" text="Hello Hello" style="font-size: 20px"/></VisualElement></UXML>)",
     {{"t", {0, 0, 60, 2 * kLine20}}}},
    {"text in a row takes its width",
     R"(<UXML><VisualElement name="c" style="flex-direction: row; width: 300px">
          <Label name="t" text="Hello" style="font-size: 20px"/>
          <VisualElement name="g" style="flex-grow: 1"/></VisualElement></UXML>)",
     {{"c", {0, 0, 300, kLine20}}, {"t", {0, 0, kHello20, kLine20}}, {"g", {kHello20, 0, 300 - kHello20, kLine20}}}},
};

// Empty because every case builds its own PanelFixture in the test body; no layout state passes
// from one row to the next.
class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// Reads Layout() right after Load without calling Update, so it depends on Load leaving styles and
// layout up to date.
TEST_P(LayoutTable, MatchesHandWorkedRectangles) {
    PanelFixture f;
    f.Load(GetParam().xml);
    for (auto& [name, rect] : GetParam().expected) ExpectRect(f.Get(name).Layout(), rect, name);
}

// The prefix, suite, test and generated name join up, for example
// Layout/LayoutTable.MatchesHandWorkedRectangles/padding_and_margin, which is the form to use in a
// test filter.
INSTANTIATE_TEST_SUITE_P(Layout, LayoutTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string n = info.param.title;
                             // gtest accepts only letters, digits and underscores in a parameter
                             // name, so "space-between and align-self" becomes
                             // "space_between_and_align_self". The cast matters because
                             // std::isalnum is undefined for a negative char.
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Asks the text measurer directly, without a panel, so a wrong glyph width shows up here apart
// from any layout error in the text rows of the table.
TEST(LayoutText, BoldFaceIsWider) {
    auto& m = TextMeasurer::Default();
    // An ASSERT, because the widths below mean nothing if the font could not be found.
    ASSERT_TRUE(m.HasFont(FontStyle::Normal));
    EXPECT_NEAR(m.LineWidth("Hello", 20, FontStyle::Normal), kHello20, 0.01);
    // The bold advances add up to 5914 units, or about 57.75 at size 20, against about 50.69 for
    // the normal face.
    EXPECT_NEAR(m.LineWidth("Hello", 20, FontStyle::Bold), 20.0f * (1714 + 1389 + 702 + 702 + 1407) / 2048.0f, 0.01);
}

// The margin puts c at x 10 and translate moves it by (5, 20), giving (15, 20). The child starts
// from that moved corner, and its 4px top margin puts it at (15, 24) with a size of 100 x 10, so
// its centre is (65, 29) before its own scale applies.
TEST(LayoutWorld, WorldBoundAddsParentsTranslateAndScroll) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="c" style="width: 100px; height: 100px; margin-left: 10px; translate: 5px 20px">
                <VisualElement name="a" style="height: 10px; margin-top: 4px; scale: 2"/></VisualElement></UXML>)");
    ExpectRect(f.Get("c").WorldBound(), {15, 20, 100, 100}, "c");
    // Scaled about its centre: 100 x 10 becomes 200 x 20 around (65, 29).
    ExpectRect(f.Get("a").WorldBound(), {-35, 19, 200, 20}, "a");
}

// Compares work counters around single changes. They keep adding up over the panel's life, so a
// step's cost is the difference from an earlier reading and not the value itself.
TEST(LayoutDirty, UnchangedFrameDoesNoWorkAndChangesStayLocal) {
    PanelFixture f;
    // Builds 20 rows, each 10px high, holding a 10px cell and a sibling that grows over the rest.
    // Together they are 200px high and fit the panel, so no row is squeezed and row i sits at y =
    // 10 * i.
    std::string xml = "<UXML>";
    for (int i = 0; i < 20; ++i)
        xml += "<VisualElement name=\"row" + std::to_string(i) +
               "\" style=\"flex-direction: row; height: 10px\"><VisualElement name=\"cell" + std::to_string(i) +
               "\" style=\"width: 10px\"/><VisualElement style=\"flex-grow: 1\"/></VisualElement>";
    f.Load(xml + "</UXML>");
    // Declared with auto, so this is a copy of the counters that later updates cannot change.
    auto before = f.panel.GetStats();
    f.panel.Update(0.016f);
    EXPECT_EQ(f.panel.GetStats().styled, before.styled);
    EXPECT_EQ(f.panel.GetStats().laidOut, before.laidOut);
    EXPECT_EQ(f.panel.GetStats().layoutPasses, before.layoutPasses);

    // A colour change restyles one element and lays out nothing.
    f.Get("cell3").Style().SetColor(PropertyId::BackgroundColor, Color::Rgba(1, 0, 0));
    f.panel.Update(0.016f);
    // The reading in before still dates from the end of Load, so the +1 covers both updates since
    // then: none for the idle frame and one for the colour.
    EXPECT_EQ(f.panel.GetStats().styled, before.styled + 1);
    EXPECT_EQ(f.panel.GetStats().laidOut, before.laidOut);

    // A width change re-lays out the changed row only, not the other 19.
    before = f.panel.GetStats();
    // The row has a fixed height and gets its width from the root, so a wider cell changes only
    // what is inside the row: the cell goes from 10 to 30 and its sibling from 390 to 370.
    f.Get("cell3").Style().SetWidth(Length::Px(30));
    f.panel.Update(0.016f);
    auto laid = f.panel.GetStats().laidOut - before.laidOut;
    // The lower bound proves that a layout ran at all; the upper one leaves some slack above the
    // row's three elements but is far below the 60 that all rows hold.
    EXPECT_GT(laid, 0u);
    EXPECT_LT(laid, 8u);
    ExpectRect(f.Get("cell3").Layout(), {0, 0, 30, 10}, "cell3");
    ExpectRect(f.Get("row3").Layout(), {0, 30, 400, 10}, "row3");
}

// Covers both reasons for an event, a new size and a new position, and then two frames that must
// stay silent.
TEST(LayoutEvents, GeometryChangedOnlyWhenTheRectangleChanges) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="a" style="height: 10px"/><VisualElement name="b" style="height: 10px"/></UXML>)");
    std::vector<std::pair<std::string, Rect>> seen;
    // Registered after Load, so events from the first layout are not recorded. The name is
    // captured by value because the loop variable is gone by the time a handler runs.
    for (auto* n : {"a", "b"})
        f.Get(n).RegisterCallback<GeometryChangedEvent>([&seen, n](GeometryChangedEvent& e) { seen.emplace_back(n, e.newRect); });
    f.Get("a").Style().SetHeight(Length::Px(20));
    f.panel.Update(0);
    // An ASSERT, since the lines below index both entries. They also fix the order: a is reported
    // before b.
    ASSERT_EQ(seen.size(), 2u);  // a grew, b moved down
    EXPECT_EQ(seen[0].first, "a");
    ExpectRect(seen[1].second, {0, 20, 400, 10}, "b new rect");
    seen.clear();
    f.panel.Update(0);
    // Writing the value that is already set must not count as a geometry change, even though a
    // style setter was called.
    f.Get("a").Style().SetHeight(Length::Px(20));  // same value
    f.panel.Update(0);
    EXPECT_TRUE(seen.empty());
}

// Height goes 10 to 20 by the test, then 20 to 60 by the handler, all within one Update. The panel
// therefore has to lay out again after dispatching events instead of leaving the handler's change
// for the next frame.
TEST(LayoutEvents, HandlersThatChangeStyleSettleInTheSameFrame) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="a" style="height: 10px"/></UXML>)");
    Element& a = f.Get("a");
    a.RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent& e) {
        // The condition ends the chain: the event for height 60 fails it, so the handler writes
        // nothing more and the frame can settle.
        if (e.newRect.height < 50) a.Style().SetHeight(Length::Px(60));
    });
    a.Style().SetHeight(Length::Px(20));
    f.panel.Update(0);
    EXPECT_FLOAT_EQ(a.Layout().height, 60);
}

// Goes through the modes on one PanelSettings object, so each step keeps the fields set by the
// steps before it.
TEST(PanelScale, ScaleModes) {
    PanelSettings s;
    // In the default mode the second argument, here 2, has no effect: the result is the scale
    // field alone, 1 and then 1.5.
    EXPECT_FLOAT_EQ(s.ComputeScale({1000, 500}, 2), 1.0f);
    s.scale = 1.5f;
    EXPECT_FLOAT_EQ(s.ComputeScale({1000, 500}, 2), 1.5f);
    s.scaleMode = PanelSettings::ScaleMode::ConstantPhysicalSize;
    // This mode multiplies the field by the ratio, 1.5 * 2.
    EXPECT_FLOAT_EQ(s.ComputeScale({1000, 500}, 2), 3.0f);
    EXPECT_FLOAT_EQ(s.ComputeScale({1000, 500}, std::nanf("")), 1.5f);  // no ratio reads as 1
    s.scaleMode = PanelSettings::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {1920, 1080};
    s.match = 1;
    // The width ratio is 3840 / 1920 = 2 and the height ratio 540 / 1080 = 0.5; match 1 takes the
    // height alone. The scale field is still 1.5 here and does not enter the result.
    EXPECT_FLOAT_EQ(s.ComputeScale({3840, 540}, 1), 0.5f);
    s.match = 0.5f;
    // Halfway the two ratios are blended by their geometric mean; a plain average would give 1.25.
    EXPECT_FLOAT_EQ(s.ComputeScale({3840, 540}, 1), 1.0f);  // sqrt(2 * 0.5)

    // Both ratios are 2 on this screen, so any match gives 2. The panel's size is the screen
    // divided by the scale, and the root is laid out in those units rather than in pixels.
    Panel p(s);
    p.SetScreen({3840, 2160}, 1);
    EXPECT_FLOAT_EQ(p.Scale(), 2.0f);
    EXPECT_NEAR(p.Size().x, 1920, 1e-3);
    EXPECT_NEAR(p.Size().y, 1080, 1e-3);
    // Brings the layout up to date without an Update, so the root's rectangle can be read on the
    // next line.
    p.ValidateLayout();
    EXPECT_NEAR(p.Root().Layout().width, 1920, 1e-3);
}

}  // namespace
}  // namespace UI
