// Draw lists: what a laid-out tree turns into (boxes, pictures, glyphs, clips, opacity),
// and which changes rebuild what.
#include <gtest/gtest.h>

#include <set>

#include "Engine/Log.h"
#include "UI/Controls.h"
#include "UI/Text.h"
#include "UiTestSupport.h"

namespace UI {
namespace {

using Testing::PanelFixture;

// Records what the panel asks for; "ok.png" is a 20 x 10 picture, nothing else exists.
class RecordingBackend : public RenderInterface {
public:
    // Every request is logged before the path is checked, so a test can count how often a missing
    // picture was asked for. On a miss, size stays as the caller left it. Handle 100 keeps
    // pictures distinct from the atlas, which gets handle 1.
    TextureHandle LoadTexture(const std::string& path, glm::ivec2& size) override {
        loads.push_back(path);
        if (path != "ok.png") return NoTexture;
        size = {20, 10};
        return 100;
    }
    // Every generated texture gets the same handle 1, which UpdateTexture checks for. That only
    // works while the panel generates one texture, the glyph atlas, so a second kind would need
    // its own handle here.
    TextureHandle GenerateTexture(const std::uint8_t*, glm::ivec2 size, TextureFormat format) override {
        generated.emplace_back(size, format);
        return 1;
    }
    void UpdateTexture(TextureHandle texture, const std::uint8_t* pixels) override {
        ++updates;
        // The copy reads 1024 * 1024 bytes whatever size was generated. It fits an R8 atlas of
        // that many texels at one byte each, so a change of atlas size or format must be followed
        // here.
        lastAtlas.assign(pixels, pixels + 1024 * 1024);
        EXPECT_EQ(texture, 1u);
    }
    void ReleaseTexture(TextureHandle) override {}
    void RenderDrawList(const DrawList& list) override { last = &list; }

    std::vector<std::string> loads;
    std::vector<std::pair<glm::ivec2, TextureFormat>> generated;
    int updates = 0;
    std::vector<std::uint8_t> lastAtlas;
    const DrawList* last = nullptr;
};

struct DrawFixture : PanelFixture {
    RecordingBackend backend;
    // Layout has to be valid first, because BatchOf compares the list with the elements' current
    // transforms and sizes. The panel's counters run on from call to call, so tests compare them
    // with an earlier snapshot.
    const DrawList& Build() {
        panel.ValidateLayout();
        return panel.BuildDrawList(backend);
    }
    // The batch drawing `e`: its transform, and a box of its size when it has one (a parent
    // at the same place has another size).
    const DrawBatch* BatchOf(const DrawList& list, const Element& e) {
        // The first match wins, and the comparisons are exact. A batch without boxes is matched by
        // transform alone, and the boxCount test also keeps firstBox from being used as an index
        // then. No match gives null, which tests use to show that an element draws nothing.
        for (auto& b : list.batches)
            if (b.transform == e.WorldTransform() &&
                (b.boxCount == 0 || list.boxes[b.firstBox].rect.size() == e.Layout().size()))
                return &b;
        return nullptr;
    }
};

// The 200px radius is far larger than the cell on purpose, to force clamping. The plain class has
// a size but no paint, so it takes up room without making a box.
const char* kRows = R"(
    .row { flex-direction: row; height: 30px; }
    .cell { width: 50px; background-color: #ff0000; border-width: 2px; border-color: #0000ff; border-radius: 200px; }
    .plain { width: 50px; }
)";

// The cell has no height of its own and stretches to the row's 30px. It is therefore 50 x 30, half
// the shorter side is 15, and the 200px radius has to come out as 15 at all four corners.
TEST(DrawList, BoxesCarryFillBorderAndClampedRadii) {
    DrawFixture f;
    f.Load(R"(<UXML><VisualElement class="row"><VisualElement name="a" class="cell"/><VisualElement class="plain"/></VisualElement></UXML>)", kRows);
    const DrawList& list = f.Build();
    // Only the cell draws: the row and the plain element have nothing to show.
    ASSERT_EQ(list.boxes.size(), 1u);
    ASSERT_EQ(list.batches.size(), 1u);
    const BoxPrimitive& b = list.boxes[0];
    EXPECT_EQ(b.fill, Color::Rgba(1, 0, 0, 1));
    EXPECT_EQ(b.border, Color::Rgba(0, 0, 1, 1));
    EXPECT_EQ(b.borderWidths, glm::vec4(2.0f));
    EXPECT_EQ(b.radii, glm::vec4(15.0f)) << "radii beyond half the shorter side overlap";
    EXPECT_EQ(list.batches[0].transform, f.Get("a").WorldTransform());
    // The tree holds no text, yet the build still creates exactly one texture.
    EXPECT_EQ(f.backend.generated.size(), 1u);
    EXPECT_EQ(f.backend.generated[0].second, TextureFormat::R8) << "the glyph atlas";
}

// Work is measured as differences in the panel's draw counters. The test goes from no change, to a
// change patched in place, to changes that need one full build but may remake only a few
// geometries.
TEST(DrawList, OnlyChangedElementsAreRebuilt) {
    DrawFixture f;
    std::string xml = "<UXML>";
    for (int i = 0; i < 20; ++i) xml += "<VisualElement class=\"row\"><VisualElement name=\"c" + std::to_string(i) + "\" class=\"cell\"/><Label text=\"Rad " + std::to_string(i) + "\"/></VisualElement>";
    f.Load(xml + "</UXML>", kRows);
    f.Build();
    const auto first = f.panel.GetDrawStats();
    // This second build follows the first with nothing changed, so its revision is the baseline
    // that later builds must keep or replace.
    const std::uint64_t revision = f.panel.BuildDrawList(f.backend).revision;
    EXPECT_EQ(f.panel.GetDrawStats().geometryBuilt, first.geometryBuilt) << "a frame without changes made geometry";
    EXPECT_EQ(f.Build().revision, revision);

    // A colour change is written in place: one geometry, no walk.
    f.Get("c7").Style().SetColor(PropertyId::BackgroundColor, Color::Rgba(0, 1, 0, 1));
    const DrawList& patched = f.Build();
    EXPECT_EQ(f.panel.GetDrawStats().fullBuilds, first.fullBuilds);
    EXPECT_EQ(f.panel.GetDrawStats().patches, first.patches + 1);
    EXPECT_EQ(f.panel.GetDrawStats().geometryBuilt, first.geometryBuilt + 1);
    EXPECT_NE(patched.revision, revision);
    // A row draws nothing itself and gives two batches, the cell and then the label. Cell c7 is
    // therefore at batch 7 * 2 = 14.
    EXPECT_EQ(patched.boxes[patched.batches[7 * 2].firstBox].fill, Color::Rgba(0, 1, 0, 1));

    // Changes the list's shape cannot absorb walk the tree, still reusing the others' geometry.
    struct Case {
        const char* what;
        std::function<void(DrawFixture&)> change;
        // Expected change in the number of batches, compared with a build made just before the
        // change.
        int batchDelta;
    };
    // The cases run in this order on one panel and their effects add up. Each one touches a
    // different row, so no change is hidden by an earlier one.
    const Case cases[] = {
        {"an element added",
         [](DrawFixture& f) {
             // The new element gets a width and a fill but no height, as the row stretches it to
             // 30px. Without the fill it would draw nothing and add no batch.
             auto& e = f.Get("c3").Parent()->Add<Element>();
             e.Style().Set("width", "10px");
             e.Style().Set("background-color", "#ffffff");
         },
         +1},
        {"display none", [](DrawFixture& f) { f.Get("c4").Style().SetDisplay(Display::None); }, -1},
        {"nothing left to draw",
         [](DrawFixture& f) {
             // Both colours have to go: with either one left, the cell would still have something
             // to draw and keep its batch.
             f.Get("c5").Style().Set("background-color", "transparent");
             f.Get("c5").Style().Set("border-color", "transparent");
         },
         -1},
        {"opacity", [](DrawFixture& f) { f.Get("c6").Style().SetOpacity(0.5f); }, 0},
        {"moved", [](DrawFixture& f) { f.Get("c8").Style().SetTranslate(Length::Px(3), Length::Px(0)); }, 0},
    };
    for (const Case& c : cases) {
        // The snapshot is taken before the build on the next line. That build finds nothing
        // changed, so the single full build counted below belongs to the change itself.
        const auto before = f.panel.GetDrawStats();
        const auto batches = static_cast<int>(f.Build().batches.size());
        c.change(f);
        const DrawList& list = f.Build();
        EXPECT_EQ(f.panel.GetDrawStats().fullBuilds, before.fullBuilds + 1) << c.what;
        // The tree has about 40 drawing elements, 20 cells and 20 labels, so a limit of two shows
        // that the rest were reused.
        EXPECT_LE(f.panel.GetDrawStats().geometryBuilt - before.geometryBuilt, 2u) << c.what;
        EXPECT_EQ(static_cast<int>(list.batches.size()), batches + c.batchDelta) << c.what;
    }
}

// Each parent and child pair tests one inherited effect. The grey background on VisualElement
// gives otherwise empty elements a box to be found by.
TEST(DrawList, ClipsAndOpacityComeFromAncestors) {
    DrawFixture f;
    f.Load(R"(<UXML>
        <VisualElement name="faded" class="faded"><VisualElement name="half" class="half"/></VisualElement>
        <VisualElement name="hidden" class="hidden"><VisualElement name="shown" class="shown"/></VisualElement>
        <ScrollView name="list" class="list"><VisualElement name="item" class="item"/><VisualElement class="item"/></ScrollView>
    </UXML>)",
           R"(VisualElement { background-color: #808080; }
              .faded { opacity: 0.5; height: 20px; } .half { opacity: 0.5; height: 10px; }
              .hidden { visibility: hidden; height: 20px; } .shown { visibility: visible; height: 10px; }
              .list { height: 50px; } .item { height: 40px; flex-shrink: 0; })");
    const DrawList& list = f.Build();
    EXPECT_FLOAT_EQ(f.BatchOf(list, f.Get("faded"))->opacity, 0.5f);
    // Opacity multiplies down the tree: 0.5 from the parent times the element's own 0.5 is 0.25.
    EXPECT_FLOAT_EQ(f.BatchOf(list, f.Get("half"))->opacity, 0.25f);
    EXPECT_EQ(f.BatchOf(list, f.Get("hidden")), nullptr) << "visibility: hidden draws nothing";
    ASSERT_NE(f.BatchOf(list, f.Get("shown")), nullptr) << "a visible child of a hidden parent draws";
    const DrawBatch* item = f.BatchOf(list, f.Get("item"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->clipped);
    // The clip is the scroll view's viewport, not the item's own rectangle. Two 40px items that
    // may not shrink need 80px in a list 50px high, so the content really overflows.
    Testing::ExpectRect(item->clip, f.Get("list").Q<ScrollView>()->ContentViewport().WorldBound(), "item clip");
    EXPECT_FALSE(f.BatchOf(list, f.Get("faded"))->clipped);
}

// An element that hides its overflow cuts its children at its content box, so a child
// that overflows never covers the borders or the padding around it; a clipping ancestor
// narrows the cut further.
TEST(DrawList, OverflowClipsChildrenAtTheContentBox) {
    // Each side of the inner box has its own border and padding width, so swapping two sides would
    // change the expected clip.
    DrawFixture f;
    f.Load(R"(<UXML><VisualElement name="outer" class="clip outer">
        <VisualElement name="box" class="clip box"><VisualElement name="wide" class="wide"/></VisualElement>
    </VisualElement></UXML>)",
           R"(VisualElement { background-color: #808080; }
              .clip { overflow: hidden; }
              .outer { width: 200px; height: 100px; padding: 4px; }
              .box { width: 120px; height: 60px; left: 10px; padding: 3px 5px 7px 9px; border-width: 2px 4px 6px 8px; }
              .wide { width: 400px; height: 400px; flex-shrink: 0; })");
    const DrawList& list = f.Build();
    const DrawBatch* wide = f.BatchOf(list, f.Get("wide"));
    ASSERT_NE(wide, nullptr);
    ASSERT_TRUE(wide->clipped);
    // The box stands at (4 + 10, 4); its content starts at border + padding = (8 + 9, 2 + 3)
    // and is 120 - 17 - 9 wide, 60 - 5 - 13 high.
    Testing::ExpectRect(wide->clip, Rect{14 + 17, 4 + 5, 94, 42}, "clip of the box's child");
    const DrawBatch* box = f.BatchOf(list, f.Get("box"));
    ASSERT_NE(box, nullptr);
    // The box's own batch is cut by its parent only: 200 x 100 less 4px of padding on each side is
    // 192 x 92 at (4, 4). Its own overflow setting affects its children, not its own borders.
    Testing::ExpectRect(box->clip, Rect{4, 4, 192, 92}, "clip of the outer element's child");
}

TEST(DrawList, TextBecomesGlyphsInTheContentBox) {
    DrawFixture f;
    f.Load(R"(<UXML><Label name="one" class="t" text="Blåbær"/><Label name="two" class="t wrap" text="æøå ÆØÅ æøå"/><Label name="mid" class="t mid" text="Ø"/></UXML>)",
           R"(.t { font-size: 20px; padding: 5px; color: #102030; }
              .wrap { width: 90px; } .mid { -unity-text-align: middle-center; width: 200px; })");
    // Builds again on each call, so style changes made in between are picked up, and copies the
    // quads out so that they don't depend on later builds.
    auto quadsOf = [&](const char* name) {
        const DrawList& list = f.Build();
        const DrawBatch* b = f.BatchOf(list, f.Get(name));
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this lambda
        // returns a vector. An element without a batch gives an empty result.
        EXPECT_NE(b, nullptr) << name;
        return b ? std::vector<QuadPrimitive>(list.quads.begin() + b->firstQuad, list.quads.begin() + b->firstQuad + b->quadCount)
                 : std::vector<QuadPrimitive>{};
    };
    const auto one = quadsOf("one");
    // The text takes eight bytes in UTF-8, because å and æ are two bytes each, but it has six
    // letters. A count of eight would mean that bytes were drawn instead of characters.
    ASSERT_EQ(one.size(), 6u) << "one glyph a letter";
    for (auto& q : one) {
        EXPECT_TRUE(q.coverage);
        EXPECT_EQ(q.texture, 1u);
        EXPECT_EQ(q.color, Color::Rgba(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1));
        // The 5px padding bounds the glyphs on both sides, with one pixel of slack for glyph edges
        // that reach slightly over.
        EXPECT_GE(q.rect.x, 5.0f - 1.0f);
        EXPECT_LE(q.rect.xMax(), f.Get("one").Layout().width - 5.0f + 1.0f);
    }
    for (std::size_t i = 1; i < one.size(); ++i) EXPECT_GT(one[i].rect.x, one[i - 1].rect.x) << "left to right";
    // Wrapped: the glyphs sit on more than one baseline, none past the box.
    std::set<float> tops;
    for (auto& q : quadsOf("two")) {
        // The set holds bottom edges (yMax), rounded so that tiny differences between letters on
        // one line don't count as separate lines.
        tops.insert(std::round(q.rect.yMax()));
        EXPECT_LE(q.rect.xMax(), 90.0f - 5.0f + 1.0f);
    }
    EXPECT_GE(tops.size(), 2u);
    // Centred: the glyph's middle is the box's middle.
    const auto mid = quadsOf("mid");
    ASSERT_EQ(mid.size(), 1u);
    // The padding is equal on both sides of the 200px box, so its middle stays at 100. The
    // tolerance covers the uneven space a font may leave beside a letter.
    EXPECT_NEAR(mid[0].rect.x + mid[0].rect.width / 2, 100.0f, 2.0f);
    // A new colour reaches the glyphs kept from before.
    f.Get("one").Style().Set("color", "#ff0000");
    for (auto& q : quadsOf("one")) EXPECT_EQ(q.color, Color::Rgba(1, 0, 0, 1));
    // The atlas went to the backend with the glyphs in it.
    EXPECT_GE(f.backend.updates, 1);
    // A blank atlas would also count as an update, so the last upload is checked for a fair number
    // of non-zero bytes.
    EXPECT_GT(std::count_if(f.backend.lastAtlas.begin(), f.backend.lastAtlas.end(), [](auto v) { return v > 0; }), 100);
}

TEST(DrawList, PicturesFitTheirBoxAndAMissingOneIsAskedForOnce) {
    DrawFixture f;
    f.Load(R"(<UXML><Image name="pic" class="p" src="ok.png"/><Image name="gone" class="p" src="gone.png"/><VisualElement class="p bg"/></UXML>)",
           R"(.p { width: 100px; height: 100px; } .bg { background-image: url("gone.png"); })");
    const DrawList& list = f.Build();
    const DrawBatch* b = f.BatchOf(list, f.Get("pic"));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->quadCount, 1u);
    // 20 x 10 fitted into 100 x 100: 100 x 50, centred.
    Testing::ExpectRect(list.quads[b->firstQuad].rect, Rect{0, 25, 100, 50}, "fitted picture");
    EXPECT_EQ(f.BatchOf(list, f.Get("gone")), nullptr);
    // The new background forces this element to be drawn again, which would be the moment for a
    // second request. Together with the element that uses the same path as its background, there
    // are three chances to ask, and one request is allowed.
    f.Get("gone").Style().SetColor(PropertyId::BackgroundColor, Color::Rgba(1, 0, 0, 1));
    f.Build();
    EXPECT_EQ(std::count(f.backend.loads.begin(), f.backend.loads.end(), "gone.png"), 1);
}

TEST(DrawList, Utf8Validation) {
    struct Case {
        const char* text;
        bool valid;
        const char* sanitized;
    };
    // Each undecodable byte becomes its own U+FFFD (EF BF BD): three for the surrogate, two for
    // the cut-short sequence. Good bytes after a bad one are kept, such as the "(" after C3. In
    // new cases, split the literal where a digit or a letter from a to f follows a \x escape, or
    // the compiler reads it as part of the escape.
    const Case cases[] = {
        {"æøå ÆØÅ", true, "æøå ÆØÅ"},
        {"a\xC3(b", false, "a\xEF\xBF\xBD(b"},            // lead byte without its continuation
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong '/'
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF0\x9F\x9A\x97", true, "\xF0\x9F\x9A\x97"},    // a car, four bytes
        {"end\xE2\x82", false, "end\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(SanitizeUtf8(c.text), c.sanitized) << c.text;
    }
}

}  // namespace
}  // namespace UI
