// Style sheets: cascade by specificity then order, pseudo-classes, custom
// properties, theme swaps, transitions and bad input.
#include <gtest/gtest.h>

#include "Engine/Log.h"
#include "UiTestSupport.h"

namespace UI {
namespace {

using Testing::PanelFixture;

// Applies style sheets to small documents and compares the values that elements end up with. Most
// tests load a document with a sheet, change classes, inline styles, sheets or pointer state, call
// Update and read ResolvedStyle. Such a change shows only after an Update, and the time passed to
// Update drives the transitions, so Update(0) applies a change without moving time on. Two tables
// cover the cascade and malformed sheets. The last test needs no panel: it parses single
// declarations and applies the values to a ComputedStyle.
Color Red() { return Color::Rgba(1, 0, 0); }
Color Green() { return Color::Rgba(0, 1, 0); }
Color Blue() { return Color::Rgba(0, 0, 1); }

// One sheet tried on the fixed document below. Rules that compete set different colours, so the
// colour of t tells which one won. Where specificity decides between class or name selectors, the
// weaker rule is written last: .x.y counts two classes against one for the later .y, so green can
// only come from specificity and not from order.
struct CascadeCase {
    const char* title;
    const char* css;
    Color expected;  // colour of the element named "t"
};

// The document: <VisualElement name="outer" class="box"><Label name="t" class="x y"/></VisualElement>
const std::vector<CascadeCase> kCascade = {
    {"class beats type", ".x { color: #00ff00; } Label { color: #ff0000; }", Green()},
    {"name beats classes", "#t { color: #0000ff; } .x.y { color: #ff0000; }", Blue()},
    {"two classes beat one", ".x.y { color: #00ff00; } .y { color: #ff0000; }", Green()},
    {"later rule wins at equal specificity", ".x { color: #ff0000; } .y { color: #0000ff; }", Blue()},
    {"descendant adds specificity", ".box .x { color: #00ff00; } .x { color: #ff0000; }", Green()},
    {"child combinator needs the parent", "#root > .x { color: #ff0000; } .x { color: #00ff00; }", Green()},
    {"child combinator matches the parent", ".box > Label { color: #00ff00; } Label { color: #ff0000; }", Green()},
    {"colour is inherited", ".box { color: #0000ff; }", Blue()},
    {"own rule beats inherited", ".box { color: #0000ff; } Label { color: #ff0000; }", Red()},
    {"selector list", ".nothing, .y { color: #00ff00; }", Green()},
    {"universal matches", "* { color: #ff0000; }", Red()},
    {"custom property through var()", ":root { --accent: #00ff00; } .x { color: var(--accent); }", Green()},
    {"nearest custom property wins", ":root { --a: #ff0000; } .box { --a: #0000ff; } .x { color: var(--a); }", Blue()},
    {"var() fallback", ".x { color: var(--missing, #00ff00); }", Green()},
    {"missing var() without fallback leaves the inherited value", ".box { color: #0000ff; } .x { color: var(--missing); }", Blue()},
    {"disabled pseudo-class does not match an enabled element", ".x:disabled { color: #ff0000; } .x { color: #00ff00; }", Green()},
};

// Holds no state; the document is the same for every row but is loaded afresh each time.
class CascadeTable : public ::testing::TestWithParam<CascadeCase> {};

// Reads the colour right after Load, which must leave the cascade, inheritance and var() resolved.
TEST_P(CascadeTable, ResolvesColour) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="outer" class="box"><Label name="t" class="x y"/></VisualElement></UXML>)",
           GetParam().css);
    // The sheet is added to the failure message, so a failing row shows its rules without a look
    // at the table.
    EXPECT_EQ(f.Get("t").ResolvedStyle().color, GetParam().expected) << GetParam().css;
}

INSTANTIATE_TEST_SUITE_P(Style, CascadeTable, ::testing::ValuesIn(kCascade),
                         [](const ::testing::TestParamInfo<CascadeCase>& info) {
                             std::string n = info.param.title;
                             // Replaces whatever gtest does not accept in a name. "var() fallback"
                             // becomes "var___fallback", with one underscore for each replaced
                             // character.
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Walks up and back down the cascade on one element: first sheet red, second sheet blue, inline
// green, and blue again once the inline value is removed.
TEST(StyleCascade, InlineBeatsEverySheetAndLaterSheetsBreakTies) {
    PanelFixture f;
    f.Load(R"(<UXML><Label name="t" class="x" style="width: 33px"/></UXML>)", "#t { width: 10px; color: #ff0000; }");
    Element& t = f.Get("t");
    EXPECT_EQ(t.ResolvedStyle().width, Length::Px(33));
    // Has the same #t selector as the first sheet, so specificity is equal and only the order of
    // the sheets decides.
    f.panel.AddStyleSheet(StyleSheet::Parse("#t { color: #0000ff; }", "second.uss"));
    f.panel.Update(0);
    EXPECT_EQ(t.ResolvedStyle().color, Blue());
    t.Style().SetColor(PropertyId::Color, Green());
    f.panel.Update(0);
    EXPECT_EQ(t.ResolvedStyle().color, Green());
    // Takes away only the inline value. The next Update must find the sheets' winner again, blue,
    // and not the red of the first sheet or the default.
    t.Style().Remove(PropertyId::Color);
    f.panel.Update(0);
    EXPECT_EQ(t.ResolvedStyle().color, Blue());
}

// Both labels have class x, but only one is inside the element that owns the sheet. The other
// keeps the default colour, opaque black.
TEST(StyleCascade, ElementSheetsApplyToTheirSubtreeOnly) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="a"><Label name="in" class="x"/></VisualElement><Label name="out" class="x"/></UXML>)");
    f.Get("a").AddStyleSheet(StyleSheet::Parse(".x { color: #ff0000; }"));
    f.panel.Update(0);
    EXPECT_EQ(f.Get("in").ResolvedStyle().color, Red());
    EXPECT_EQ(f.Get("out").ResolvedStyle().color, Color::Rgba(0, 0, 0, 1));
}

// The theme sheets define only custom properties, and the document's own sheet uses them through
// var(). Swapping the theme must therefore resolve rules again in a sheet that did not change
// itself.
TEST(StyleTheme, SwappingTheThemeSheetChangesResolvedColours) {
    PanelFixture f;
    auto light = StyleSheet::Parse(":root { --surface: #ffffff; --text: #000000; }", "light-theme.uss");
    auto dark = StyleSheet::Parse(":root { --surface: #000000; --text: #ffffff; }", "dark-theme.uss");
    // Set before Load, because the first colours are checked with no Update in between.
    f.panel.SetThemeStyleSheet(light);
    f.Load(R"(<UXML><VisualElement name="body" class="panel"><Label name="t"/></VisualElement></UXML>)",
           ".panel { background-color: var(--surface); color: var(--text); }");
    EXPECT_EQ(f.Get("body").ResolvedStyle().backgroundColor, Color::Rgba(1, 1, 1));
    // The label has no rule of its own; it gets body's colour by inheritance, so this also checks
    // that a swap reaches children.
    EXPECT_EQ(f.Get("t").ResolvedStyle().color, Color::Rgba(0, 0, 0));
    f.panel.SetThemeStyleSheet(dark);
    f.panel.Update(0);
    EXPECT_EQ(f.Get("body").ResolvedStyle().backgroundColor, Color::Rgba(0, 0, 0));
    EXPECT_EQ(f.Get("t").ResolvedStyle().color, Color::Rgba(1, 1, 1));
}

// The label's own classes stay the same; only an ancestor's list changes. The descendant rule has
// two classes against one, so it wins with 30px although the plain .price rule comes later.
TEST(StyleClasses, TogglingAClassRestylesDescendants) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="body"><Label name="t" class="price"/></VisualElement></UXML>)",
           ".body--summary .price { font-size: 30px; } .price { font-size: 10px; }");
    Element& body = f.Get("body");
    EXPECT_FLOAT_EQ(f.Get("t").ResolvedStyle().fontSize, 10);
    body.ToggleInClassList("body--summary");
    f.panel.Update(0);
    EXPECT_TRUE(body.ClassListContains("body--summary"));
    EXPECT_FLOAT_EQ(f.Get("t").ResolvedStyle().fontSize, 30);
    body.ToggleInClassList("body--summary");
    f.panel.Update(0);
    EXPECT_FALSE(body.ClassListContains("body--summary"));
    EXPECT_FLOAT_EQ(f.Get("t").ResolvedStyle().fontSize, 10);
}

// Siblings that style alike share one computed style; a change to one must not reach the other.
TEST(StyleClasses, ElementsStyledAlikeChangeApart) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement class="row"><Label name="a" class="cell"/><Label name="b" class="cell"/></VisualElement>
              <VisualElement class="row"><Label name="c" class="cell"/></VisualElement></UXML>)",
           ".cell { font-size: 10px; transition: opacity 1s linear; } .cell.on { font-size: 20px; opacity: 0; }");
    Element& a = f.Get("a");
    Element& b = f.Get("b");
    Element& c = f.Get("c");
    // Compares addresses, not values: a and c have different parents and still use the same style
    // object. The rest of the test checks that this sharing never shows.
    EXPECT_EQ(&a.ComputedTargetStyle(), &c.ComputedTargetStyle());
    a.AddToClassList("on");
    // No rule mentions this class, so it changes no value; it only makes the row and its children
    // be styled again along with a.
    a.Parent()->AddToClassList("row--open");  // both siblings restyled in the same pass
    f.panel.Update(0);
    // Half of the 1s linear transition takes opacity from 1 to 0.5. The font size is not in the
    // transition list, so it has already jumped to 20.
    f.panel.Update(0.5f);
    EXPECT_FLOAT_EQ(a.ResolvedStyle().fontSize, 20);
    EXPECT_NEAR(a.ResolvedStyle().opacity, 0.5f, 1e-5);
    for (Element* other : {&b, &c}) {
        EXPECT_FLOAT_EQ(other->ResolvedStyle().fontSize, 10);
        EXPECT_FLOAT_EQ(other->ResolvedStyle().opacity, 1);
    }
    // Now b leaves the shared style through an inline value, while c must keep its own colour.
    b.Style().SetColor(PropertyId::Color, Red());
    f.panel.Update(0);
    EXPECT_EQ(b.ResolvedStyle().color, Red());
    EXPECT_NE(c.ResolvedStyle().color, Red());
}

// The button covers y 0 to 50 and the text field 50 to 100, which is what the pointer positions
// rely on. The button's pseudo-class rules have equal specificity, so their order in the sheet
// matters: while pressed it is both hovered and active, and the later :active rule gives 0.25.
TEST(StylePseudo, HoverActiveFocusDisabledChecked) {
    PanelFixture f;
    f.Load(R"(<UXML><Button name="b" style="height: 50px"/><TextField name="tf" style="height: 50px"/></UXML>)",
           "Button { opacity: 1; } Button:hover { opacity: 0.5; } Button:active { opacity: 0.25; }"
           "Button:disabled { opacity: 0.1; } Button:checked { rotate: 90deg; } TextField:focus { color: #ff0000; }");
    Element& b = f.Get("b");
    f.panel.PointerMove({10, 10});
    f.panel.Update(0);
    EXPECT_FLOAT_EQ(b.ResolvedStyle().opacity, 0.5f);
    f.panel.PointerDown({10, 10});
    f.panel.Update(0);
    EXPECT_FLOAT_EQ(b.ResolvedStyle().opacity, 0.25f);
    f.panel.PointerUp({10, 10});
    // The release ends :active, but the pointer would still be over the button; moving to y 200,
    // below both elements, ends :hover too.
    f.panel.PointerMove({10, 200});
    f.panel.Update(0);
    EXPECT_FLOAT_EQ(b.ResolvedStyle().opacity, 1.0f);
    // Two states at once that set different properties, so opacity and rotation must both take
    // effect.
    b.SetEnabled(false);
    b.SetChecked(true);
    f.panel.Update(0);
    EXPECT_FLOAT_EQ(b.ResolvedStyle().opacity, 0.1f);
    EXPECT_FLOAT_EQ(b.ResolvedStyle().rotate, 90.0f);
    // A press and release inside the text field must give it the focus and with that its :focus
    // colour.
    f.panel.PointerDown({10, 70});
    f.panel.PointerUp({10, 70});
    f.panel.Update(0);
    EXPECT_EQ(f.panel.FocusedElement(), &f.Get("tf"));
    EXPECT_EQ(f.Get("tf").ResolvedStyle().color, Red());
}

// Follows two transitions with different lengths and delays on one clock. ComputedTargetStyle
// holds the end value as soon as the class is applied, while ResolvedStyle holds the value shown
// at the moment.
TEST(StyleTransitions, OpacityAndTranslateAnimateWithUpdate) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="a" class="fade" style="height: 10px"/></UXML>)",
           ".fade { transition: opacity 1s linear, translate 2s linear 0.5s; }"
           ".fade.out { opacity: 0; translate: 100px 0; }");
    Element& a = f.Get("a");
    a.AddToClassList("out");
    f.panel.Update(0);  // the change starts the transitions
    EXPECT_FLOAT_EQ(a.ResolvedStyle().opacity, 1.0f);
    EXPECT_FLOAT_EQ(a.ComputedTargetStyle().opacity, 0.0f);
    f.panel.Update(0.25f);
    EXPECT_NEAR(a.ResolvedStyle().opacity, 0.75f, 1e-5);
    EXPECT_NEAR(a.ResolvedStyle().translateX.value, 0.0f, 1e-5);  // still in its delay
    // The clock is now at 1s. Opacity has finished, and translate has run for 1 - 0.5 = 0.5s of
    // its 2s, a quarter of 100px.
    f.panel.Update(0.75f);
    EXPECT_NEAR(a.ResolvedStyle().opacity, 0.0f, 1e-5);
    EXPECT_NEAR(a.ResolvedStyle().translateX.value, 25.0f, 1e-4);
    // World bounds follow the animated offset and not the target of 100.
    EXPECT_NEAR(a.WorldBound().x, 25.0f, 1e-4);
    // Reversing mid-way starts from where the element is shown.
    a.RemoveFromClassList("out");
    // The fade class stays, so the way back is animated too; with no time passed, the offset must
    // still be 25 and not jump to 100 or 0.
    f.panel.Update(0);
    EXPECT_NEAR(a.ResolvedStyle().translateX.value, 25.0f, 1e-4);
    // Ten seconds is more than the 0.5s delay plus 2s, so both transitions end on their exact
    // values and the panel has nothing left to do.
    f.panel.Update(10.0f);
    EXPECT_FLOAT_EQ(a.ResolvedStyle().opacity, 1.0f);
    EXPECT_FLOAT_EQ(a.ResolvedStyle().translateX.value, 0.0f);
    EXPECT_FALSE(f.panel.NeedsUpdate());
}

// Halfway through, ease-in-cubic gives 0.5 cubed, 0.125, so opacity has dropped only to 0.875,
// where a linear curve would give 0.5. The change comes from an inline value, which must animate
// like one from a sheet.
TEST(StyleTransitions, EasingShapesProgress) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="a" style="height: 10px; transition-property: opacity;
               transition-duration: 1s; transition-timing-function: ease-in-cubic"/></UXML>)");
    Element& a = f.Get("a");
    a.Style().SetOpacity(0);
    // Starts the transition at time zero; the half second is then counted from here.
    f.panel.Update(0);
    f.panel.Update(0.5f);
    EXPECT_NEAR(a.ResolvedStyle().opacity, 1.0f - 0.125f, 1e-5);
}

// One Update with no time passed must already show the final value.
TEST(StyleTransitions, NoTransitionMeansAnImmediateChange) {
    PanelFixture f;
    f.Load(R"(<UXML><VisualElement name="a" style="height: 10px"/></UXML>)");
    f.Get("a").Style().SetOpacity(0.3f);
    f.panel.Update(0);
    EXPECT_FLOAT_EQ(f.Get("a").ResolvedStyle().opacity, 0.3f);
}

struct BadSheetCase {
    const char* title;
    const char* css;
    const char* logged;  // text of the single line logged
    // Both count from 1: a stray brace as the first character is reported at 1:1.
    int line, column;
    Color expected;  // colour of .x that the rest of the sheet still gives
};

// The position marks where the faulty part begins. In the second line " width: tall;" the value
// starts at column 9; an unterminated rule is reported at its opening brace and an unterminated
// comment at its start. Each sheet also has a good declaration for .x, in the same rule or another
// one, to show how little is dropped.
const std::vector<BadSheetCase> kBadSheets = {
    {"unknown property", ".x {\n  colour: red;\n  color: #00ff00; }", "unknown property 'colour'", 2, 3, Green()},
    {"invalid value", ".x { color: #00ff00;\n width: tall; }", "invalid value 'tall' for 'width'", 2, 9, Green()},
    {"missing colon", ".x { color #ff0000; }\n.x { color: #00ff00; }", "expected ':'", 1, 6, Green()},
    {"bad selector", ".x { color: #00ff00; }\n.x > > .y { color: #ff0000; }", "unexpected '>'", 2, 6, Green()},
    {"unknown pseudo-class", ".x:nth-child { color: #ff0000; }\n.x { color: #00ff00; }", "unsupported pseudo-class", 1, 4, Green()},
    {"stray brace", "}\n.x { color: #00ff00; }", "unexpected '}'", 1, 1, Green()},
    {"unterminated rule", ".x { color: #00ff00; }\n.y { color: #ff0000;", "missing '}'", 2, 4, Green()},
    {"unterminated comment", ".x { color: #00ff00; }\n/* never closed", "unterminated comment", 2, 1, Green()},
};

class BadSheetTable : public ::testing::TestWithParam<BadSheetCase> {};

TEST_P(BadSheetTable, LogsOneLineWithPositionAndKeepsTheRest) {
    // Created before the fixture, so messages from building the panel and loading the sheet are
    // all counted.
    Engine::LogCapture log;
    PanelFixture f;
    f.Load(R"(<UXML><Label name="t" class="x"/></UXML>)", GetParam().css);
    auto entries = log.Entries();
    // Stops the test here because entries[0] is read below. The message itself must check for an
    // empty list, since no entry at all is one way to fail.
    ASSERT_EQ(entries.size(), 1u) << (entries.empty() ? "" : entries[0].message);
    // For the unknown property row this is "test.uss:2:3:". The closing colon keeps column 3 from
    // matching 30.
    std::string where = "test.uss:" + std::to_string(GetParam().line) + ":" + std::to_string(GetParam().column) + ":";
    EXPECT_NE(entries[0].message.find(where), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[0].message.find(GetParam().logged), std::string::npos) << entries[0].message;
    EXPECT_EQ(f.Get("t").ResolvedStyle().color, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Style, BadSheetTable, ::testing::ValuesIn(kBadSheets),
                         [](const ::testing::TestParamInfo<BadSheetCase>& info) {
                             std::string n = info.param.title;
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// A generic lambda per case looks at only the fields its declaration should set.
TEST(StyleValues, ShorthandsAndUnits) {
    struct Case {
        const char* decl;
        std::function<bool(const ComputedStyle&)> check;
    };
    std::vector<Case> cases = {
        {"margin: 1px 2px 3px", [](auto& s) {
             // With three values the second serves both sides: top 1, right and left 2, bottom 3.
             return s.marginTop == Length::Px(1) && s.marginRight == Length::Px(2) && s.marginBottom == Length::Px(3) &&
                    s.marginLeft == Length::Px(2);
         }},
        {"padding: 10%", [](auto& s) { return s.paddingLeft == Length::Percent(10) && s.paddingBottom == Length::Percent(10); }},
        {"border-radius: 4px 8px", [](auto& s) { return s.borderTopLeftRadius == 4 && s.borderTopRightRadius == 8 && s.borderBottomRightRadius == 4; }},
        {"border-color: rgba(255, 0, 0, 0.5)", [](auto& s) { return s.borderLeftColor == Color::Rgba(1, 0, 0, 0.5f); }},
        {"flex: 2 3 40px", [](auto& s) { return s.flexGrow == 2 && s.flexShrink == 3 && s.flexBasis == Length::Px(40); }},
        {"flex: none", [](auto& s) { return s.flexGrow == 0 && s.flexShrink == 0 && s.flexBasis.IsAuto(); }},
        {"rotate: 0.25turn", [](auto& s) { return s.rotate == 90; }},
        {"scale: 2 3", [](auto& s) { return s.scale == glm::vec2(2, 3); }},
        {"translate: 10% 4px", [](auto& s) { return s.translateX == Length::Percent(10) && s.translateY == Length::Px(4); }},
        {"background-image: url(\"Images/logo.png\")", [](auto& s) { return s.backgroundImage == "Images/logo.png"; }},
        {"-unity-font-style: bold-and-italic", [](auto& s) { return s.fontStyle == FontStyle::BoldAndItalic; }},
        {"-unity-text-align: middle-center", [](auto& s) { return s.textAlign == TextAlign::Center; }},
        {"transition-duration: 300ms, 1s", [](auto& s) { return s.transitions->duration == std::vector<float>{0.3f, 1.0f}; }},
        {"overflow: hidden", [](auto& s) { return s.overflow == Overflow::Hidden; }},
        {"max-width: none", [](auto& s) { return s.maxWidth.IsNone(); }},
        {"color: #1234", [](auto& s) { return s.color == Color::Rgba(0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f); }},
    };
    for (auto& c : cases) {
        std::string d = c.decl;
        // Splits at the first colon and leaves the space after it in the value, so
        // ParseDeclaration is also shown to accept leading blanks.
        auto colon = d.find(':');
        // A list, because a shorthand such as margin or flex sets several properties at once.
        std::vector<StyleValue> values;
        // A declaration that does not parse ends the whole test, while a wrong value further down
        // lets the other cases run.
        ASSERT_EQ(ParseDeclaration(d.substr(0, colon), d.substr(colon + 1), values), ParseStatus::Ok) << d;
        // Starts from defaults for each case, so a value left by an earlier declaration cannot
        // make a check pass.
        ComputedStyle s;
        for (auto& v : values) s.Apply(v);
        EXPECT_TRUE(c.check(s)) << d;
    }
}

}  // namespace
}  // namespace UI
