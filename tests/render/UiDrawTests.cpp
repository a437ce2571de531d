// UI drawn over the cameras: golden images of boxes, text, a picture and a clipped scroll
// view, and bad input (a missing picture, ill-formed text, a font that does not load, a
// tree too deep) that costs one line each while the rest draws.
#include <gtest/gtest.h>

#include "Canvas/Canvas.h"
#include "Canvas/Graphics.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"

#include <array>
#include <functional>
#include "RenderFixture.h"
#include "UI/Controls.h"
#include "UI/Document.h"
#include "UI/Panel.h"
#include "UI/Text.h"

namespace RenderTest {
namespace {

using Engine::GameObject;

// Draws UI through the camera setup and checks the captured frame against golden images, single
// probed pixels and the captured log. SetUp puts one screen-sized panel over a light grey scene;
// Load fills that panel from inline markup and styles, Screen steps the runtime and captures the
// result, and Near compares a pixel with a colour. The tests find where to probe from WorldBound
// for panels and from the camera's projection for canvases, so both must be read against the same
// Width and Height. The panel is shared state: its contents must be set before Screen is called,
// and a test may drop it to end its drawing.
class UiDraw : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // lines below would go on to use a system that may not be set up.
        if (IsSkipped()) return;
        UseLinearToneMapping();
        // The grey background is the reference for "nothing drawn here": 0.93 * 255 is 237, the
        // value the tests below look for.
        AddCamera({0, 0, -3}, {0, 0, 0}, {0.93f, 0.93f, 0.93f, 1});
        panel = std::make_shared<UI::Panel>();
        panel->SetScreen({Width, Height});
        system->AddPanel(panel);
    }
    // Attaches the sheet, then clones the document under the panel's root. Nothing is cleared
    // first, so a second call in one test would add to what is there. The sheet and document stay
    // in members for the length of the test.
    UI::Element& Load(const std::string& xml, const std::string& css) {
        sheet = UI::StyleSheet::Parse(css, "test.uss");
        panel->AddStyleSheet(sheet);
        doc = UI::DocumentAsset::Parse(xml, "test.uxml");
        doc->CloneTree(panel->Root());
        return panel->Root();
    }
    // Advances the runtime by one 60 Hz step and captures after it, so changes made to elements or
    // canvases before the call are in the picture. A failed capture fails the test without
    // stopping it, and the caller gets an empty image.
    Render::Image Screen() {
        runtime->Step(1.0f / 60.0f);
        auto image = system->CaptureScreen(Width, Height);
        EXPECT_TRUE(image.has_value());
        return image ? *image : Render::Image{};
    }
    // An 8 x 8 picture in four coloured quarters, written where the test can name it.
    static std::string Quarters() {
        Render::Image img{8, 8, {}};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool right = x >= 4, bottom = y >= 4;
                // Red tells left from right and green tells top from bottom, so a flipped picture
                // shows. Top left is (20, 40, 220), top right (230, 40, 60), bottom left (20, 200,
                // 60) and bottom right (230, 200, 220).
                const std::uint8_t r = right ? 230 : 20, g = bottom ? 200 : 40, b = right != bottom ? 60 : 220;
                // Pixels are appended row by row from the top, four bytes each, so the loops must
                // keep y outside and x inside.
                img.pixels.insert(img.pixels.end(), {r, g, b, 255});
            }
        const auto path = (OutDir() / "quarters.png").string();
        EXPECT_TRUE(Render::WriteImage(img, path));
        return path;
    }
    // Compares red, green and blue and ignores alpha. The tolerance is per channel and inclusive:
    // against 237 with the default 6, 243 passes and 244 does not. The int arrays keep the
    // difference from wrapping below zero.
    static bool Near(std::array<int, 4> p, std::array<int, 3> rgb, int tolerance = 6) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - rgb[c]) > tolerance) return false;
        return true;
    }

    // The fixture holds the owning pointer, since the system's hold is weak; resetting it makes
    // the panel go away.
    std::shared_ptr<UI::Panel> panel;
    std::shared_ptr<UI::StyleSheet> sheet;
    std::shared_ptr<UI::DocumentAsset> doc;
};

TEST_F(UiDraw, BoxesWithBordersAndRadii) {
    Load(R"(<UXML><VisualElement class="row">
        <VisualElement name="square" class="box"/>
        <VisualElement name="rounded" class="box rounded"/>
        <VisualElement name="pill" class="box pill"/>
        <VisualElement name="ring" class="box ring"/>
        <VisualElement name="sides" class="box sides"/>
        <VisualElement name="faded" class="box faded"><VisualElement class="inner"/></VisualElement>
    </VisualElement></UXML>)",
         R"(.row { flex-direction: row; flex-wrap: wrap; padding: 10px; }
            .box { width: 80px; height: 60px; margin: 8px; background-color: #3366cc; }
            .rounded { border-radius: 16px; border-width: 4px; border-color: #ffcc00; }
            .pill { border-radius: 30px; background-color: #22aa55; }
            .ring { background-color: transparent; border-width: 6px; border-color: #cc3333; border-radius: 30px; width: 60px; }
            .sides { border-left-width: 12px; border-top-width: 2px; border-right-width: 2px; border-bottom-width: 8px;
                     border-color: #202020; border-top-left-radius: 20px; background-color: #ffffff; }
            .faded { opacity: 0.5; background-color: #000000; }
            .inner { width: 40px; height: 30px; margin: 15px 20px; background-color: #ffffff; })");
    const auto image = Screen();
    EXPECT_TRUE(MatchesGolden("ui-boxes", image));
    // The square's middle is its fill; the rounded box's corner pixel is outside its curve.
    const UI::Rect sq = panel->Root().Q("square")->WorldBound();
    // The box is 80 x 60, so 40 and 30 in from its corner is the centre.
    EXPECT_TRUE(Near(Pixel(image, int(sq.x + 40), int(sq.y + 30)), {0x33, 0x66, 0xcc}));
    const UI::Rect ro = panel->Root().Q("rounded")->WorldBound();
    // With a radius of 16 the curve's centre is at (16, 16). The middle of pixel (1, 1) is about
    // 20.5 away from it, outside the curve, so the grey background must show.
    EXPECT_TRUE(Near(Pixel(image, int(ro.x) + 1, int(ro.y) + 1), {237, 237, 237}, 12)) << "corner not cut";
    // Halfway along the top edge and one pixel down is inside the 4 px border, clear of both
    // curved corners.
    EXPECT_TRUE(Near(Pixel(image, int(ro.x + 40), int(ro.y) + 1), {0xff, 0xcc, 0x00})) << "top border";
    // Opacity multiplies down the tree and each element blends on its own (no layer):
    // black at 0.5 over the 237 grey is 119; the white child at 0.5 over that is 187.
    const UI::Rect fa = panel->Root().Q("faded")->WorldBound();
    // The inner box starts 20 px in and 15 px down, so (5, 5) hits the faded box alone, while (40,
    // 30) below is the inner box's centre.
    EXPECT_TRUE(Near(Pixel(image, int(fa.x) + 5, int(fa.y) + 5), {119, 119, 119}, 8));
    EXPECT_TRUE(Near(Pixel(image, int(fa.x + 40), int(fa.y + 30)), {187, 187, 187}, 8));
}

TEST_F(UiDraw, TextInTwoSizesWithNordicLetters) {
    Load(R"(<UXML><VisualElement class="col">
        <Label class="small" text="Små bilder: æøå ÆØÅ, blåbærsyltetøy"/>
        <Label class="large" text="Større: æøå ÆØÅ"/>
        <Label class="large bold" text="Fed: Ærø Ål Øst"/>
        <Label class="small wrap" text="Lang tekst som brytes over flere linjer i en smal boks på skjermen"/>
    </VisualElement></UXML>)",
         R"(.col { padding: 8px; }
            .small { font-size: 12px; color: #202020; }
            .large { font-size: 24px; color: #1a4d99; margin-top: 4px; }
            .bold { -unity-font-style: bold; color: #992222; }
            .wrap { width: 150px; padding: 4px 8px; background-color: #ffffff; margin-top: 4px; })");
    // The golden image is the one check here, so a change in glyphs, wrapping or spacing shows up
    // nowhere else in this test.
    EXPECT_TRUE(MatchesGolden("ui-text", Screen()));
}

TEST_F(UiDraw, ImageAndClippedScrollView) {
    const std::string picture = Quarters();
    std::string rows;
    // Twelve rows of 24 px make 288 px of content in a list 120 px high, so there is something to
    // scroll and to clip at both ends. The alternating class makes neighbouring rows tell apart in
    // the golden image.
    for (int i = 0; i < 12; ++i)
        rows += "<Label class=\"item" + std::string(i % 2 ? " odd" : "") + "\" text=\"Rad " + std::to_string(i) + "\"/>";
    Load("<UXML><VisualElement class=\"row\"><Image name=\"pic\" class=\"pic\"/>"
         "<ScrollView name=\"list\" class=\"list\">" + rows + "</ScrollView></VisualElement></UXML>",
         R"(.row { flex-direction: row; padding: 10px; }
            .pic { width: 120px; height: 90px; background-color: #ffffff; }
            .list { width: 140px; height: 120px; margin-left: 20px; background-color: #ffffff;
                    border-width: 2px; border-color: #404040; }
            .item { height: 24px; font-size: 14px; padding-left: 6px; background-color: #dde6f5; color: #102040; }
            .odd { background-color: #f5e6dd; })");
    // The path is known only at run time, so the picture is set on the element after loading
    // instead of in the markup.
    static_cast<UI::Image*>(panel->Root().Q("pic"))->SetImage(picture);
    // Layout is run before the offset is set, so the list and its rows have their sizes by then.
    // An offset of 30 is a row and a quarter, which leaves rows cut at the edge.
    panel->ValidateLayout();
    static_cast<UI::ScrollView*>(panel->Root().Q("list"))->SetScrollOffset({0, 30});
    const auto image = Screen();
    EXPECT_TRUE(MatchesGolden("ui-image-scroll", image));
    // The picture fits its box in its proportions (120 x 90 holds 90 x 90), quarters in place.
    const UI::Rect pic = panel->Root().Q("pic")->WorldBound();
    // The 90 px picture is centred in 120 px, leaving a 15 px strip on either side. Its quarters
    // are 45 px wide, so 20 in is the top left one and 70 in the bottom right one; 5 px from the
    // box's edge is still the strip, where the white background shows.
    EXPECT_TRUE(Near(Pixel(image, int(pic.x + 15 + 20), int(pic.y + 20)), {20, 40, 220}, 10));
    EXPECT_TRUE(Near(Pixel(image, int(pic.x + 15 + 70), int(pic.y + 70)), {230, 200, 220}, 10));
    EXPECT_TRUE(Near(Pixel(image, int(pic.x + 5), int(pic.y + 45)), {255, 255, 255}, 6)) << "letterbox";
    // Rows scrolled out of the view are cut at its edge: just below the list is background.
    const UI::Rect list = panel->Root().Q("list")->WorldBound();
    // Both probes land where a row would be without clipping. Counting the 2 px border and the
    // offset of 30, row 6 spans 116 to 140 below the list's top and would cover the probe at 123;
    // row 1 spans -4 to 20 and would cover the one at -3.
    EXPECT_TRUE(Near(Pixel(image, int(list.x + 70), int(list.yMax()) + 3), {237, 237, 237}, 12)) << "not clipped";
    EXPECT_TRUE(Near(Pixel(image, int(list.x + 70), int(list.y) - 3), {237, 237, 237}, 12)) << "not clipped above";
}

TEST_F(UiDraw, BadInputIsOneLineEachAndTheRestDraws) {
    // The capture starts before loading, so a line logged while parsing would count too.
    Engine::LogCapture log;
    Load(R"(<UXML><VisualElement class="row">
        <Image name="missing" class="box" src="Images/not-there.png"/>
        <Label name="broken" class="box" text="ok"/>
        <VisualElement name="deep" class="box"/>
        <VisualElement name="marker" class="box marker"/>
    </VisualElement></UXML>)",
         R"(.row { flex-direction: row; padding: 10px; }
            .box { width: 50px; height: 50px; margin: 4px; background-color: #ffffff; color: #000000; }
            .marker { background-color: #ff0000; })");
    // C3 opens a two-byte sequence but 28 cannot continue one, and FF never occurs in UTF-8. The
    // space after \x28 matters: a hex escape takes every hex digit that follows it. Setting the
    // text in code keeps these bytes out of the markup.
    panel->Root().Q("broken")->SetText("bad \xC3\x28 bytes \xFF");
    // Deeper than any document may nest: built in code.
    UI::Element* e = panel->Root().Q("deep");
    // Add returns the new child and e moves down to it, so this builds one chain 300 deep, not 300
    // siblings.
    for (int i = 0; i < 300; ++i) e = &e->Add<UI::Element>();
    Screen();
    const auto image = Screen();  // a second frame: nothing is reported twice
    std::vector<std::string> lines;
    for (auto& entry : log.Entries()) lines.push_back(entry.message);
    // This must be an ASSERT, since the checks below index three entries. They also expect the
    // lines in the order of the elements: picture, text, depth.
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("not-there.png"), std::string::npos);
    EXPECT_NE(lines[1].find("UTF-8"), std::string::npos);
    EXPECT_NE(lines[2].find("deeper"), std::string::npos);
    const UI::Rect marker = panel->Root().Q("marker")->WorldBound();
    // The marker comes after the three bad elements in the row, so its red middle shows that
    // drawing went on past them.
    EXPECT_TRUE(Near(Pixel(image, int(marker.x + 25), int(marker.y + 25)), {255, 0, 0}));
}

TEST_F(UiDraw, AFontThatDoesNotLoadIsOneLineAndBoxesDraw) {
    // Measurement keeps its loaded fonts; the glyph atlas of a panel drawn from now on
    // looks in the folder given.
    UI::TextMeasurer::Default().HasFont(UI::FontStyle::Normal);
    const std::string fonts = UI::TextMeasurer::FontDirectory();
    // The folder is a static setting, shared with other tests in the process, so it has to be put
    // back.
    UI::TextMeasurer::SetFontDirectory("/nonexistent-fonts");
    Engine::LogCapture log;
    Load(R"(<UXML><Label name="label" class="box" text="Hei"/></UXML>)",
         R"(.box { width: 60px; height: 40px; margin: 10px; background-color: #00ff00; color: #000000; })");
    const auto image = Screen();
    Screen();
    // Restored ahead of the ASSERT, which returns from the test when it fails and would leave the
    // wrong folder set for later tests.
    UI::TextMeasurer::SetFontDirectory(fonts);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("cannot load font"), std::string::npos);
    // The margin puts the box at 10 to 70 across and 10 to 50 down, so (15, 15) is inside it.
    EXPECT_TRUE(Near(Pixel(image, 15, 15), {0, 255, 0}));
}

// Panels are held weakly: one that goes away, or is taken out, is no longer drawn.
TEST_F(UiDraw, PanelsDrawWhileTheyLiveAndUntilRemoved) {
    Load(R"(<UXML><VisualElement class="box"/></UXML>)", ".box { width: 40px; height: 40px; background-color: #ff0000; }");
    EXPECT_TRUE(Near(Pixel(Screen(), 20, 20), {255, 0, 0}));
    auto second = std::make_shared<UI::Panel>();
    second->SetScreen({Width, Height});
    // The colour goes on the second panel's root, so it covers the probed point where the first
    // panel has its red box.
    second->Root().Style().Set("background-color", "#0000ff");
    system->AddPanel(second);
    EXPECT_TRUE(Near(Pixel(Screen(), 20, 20), {0, 0, 255})) << "panels added later draw on top";
    // The second panel is still owned by the local pointer here, so this tests removal on its own;
    // the reset below tests destruction.
    system->RemovePanel(*second);
    EXPECT_TRUE(Near(Pixel(Screen(), 20, 20), {255, 0, 0}));
    panel.reset();
    EXPECT_TRUE(Near(Pixel(Screen(), 20, 20), {237, 237, 237}, 12)) << "a destroyed panel still drawn";
}


// A world-space label in front of a simple scene: a marker dot and a text on a rounded
// plate, drawn by the overlay camera of the canvas's layer, in perspective where the
// camera sees the canvas's object. A canvas on a layer no camera draws stays unseen.
TEST_F(UiDraw, WorldSpaceLabelOverTheScene) {
    for (auto* c : Engine::FindObjectsOfType<Render::Camera>()) c->SetEnabled(false);  // the fixture's own
    auto* base = AddCamera({0.0f, 1.0f, -4.0f}, {0.0f, 0.6f, 0.0f}, {0.35f, 0.4f, 0.45f, 1});
    // The base camera leaves out the "Hotspot" layer, so a label there can reach the image only
    // through the overlay camera.
    base->CullingMask = Render::Layers::Mask({"Default"});
    auto* overlayObject = Engine::CreateGameObject("Hotspot camera");
    // Overlay and base share position and rotation, so the label can be looked up later through
    // the base camera's projection.
    overlayObject->GetTransform().localPosition = base->GetGameObject()->GetTransform().localPosition;
    overlayObject->GetTransform().localRotation = base->GetGameObject()->GetTransform().localRotation;
    auto* overlay = overlayObject->AddComponent<Render::Camera>();
    overlay->Type = Render::Camera::RenderType::Overlay;
    overlay->CullingMask = Render::Layers::Mask({"Hotspot"});
    base->Stack.push_back(overlay);
    AddShape("Floor", Render::Shape::Cube, Render::Shader::Unlit, {0.55f, 0.55f, 0.5f, 1}, {0, -0.05f, 1}, {6, 0.1f, 6});
    AddShape("Block", Render::Shape::Cube, Render::Shader::Unlit, {0.15f, 0.3f, 0.6f, 1}, {0, 0.5f, 1}, {1.6f, 1, 1});

    // Builds a canvas with a dot and a text, turned to the camera. At 0.012 units per pixel, 220 x
    // 48 px is 2.64 x 0.576 world units, and the 24 px radius is half the height, so the plate's
    // ends are half circles.
    auto label = [&](const char* name, const char* layer, glm::vec3 at, const char* text) {
        auto* go = Engine::CreateGameObject(name);
        go->GetTransform().localPosition = at;
        go->GetTransform().localRotation = base->GetGameObject()->GetTransform().localRotation;  // faces the camera
        auto* canvas = go->AddComponent<Canvas::Canvas>();
        canvas->size = {220, 48};
        canvas->unitsPerPixel = 0.012f;
        canvas->layer = layer;
        canvas->Panel().AddStyleSheet(UI::StyleSheet::Parse(
            R"(.unity-panel { flex-direction: row; align-items: center; padding: 0 12px;
                              background-color: #ffffff; border-radius: 24px; }
               #dot { border-radius: 10px; margin-right: 10px; })",
            "label.uss"));
        auto* dot = go->AddComponent<Canvas::CanvasImage>();
        // This name is what the #dot rule in the sheet above selects; renaming one without the
        // other loses the dot's rounding and margin.
        dot->name = "dot";
        dot->width = dot->height = 20;
        dot->color = {0.85f, 0.2f, 0.15f, 1};
        auto* t = go->AddComponent<Canvas::CanvasText>();
        t->text = text;
        t->fontSize = 22;
        t->color = {0.1f, 0.1f, 0.12f, 1};
        return canvas;
    };
    label("Door label", "Hotspot", {0.55f, 1.25f, 0.3f}, "Dører: åpne");
    // Neither camera's mask names this layer. The label is placed just in front of the block, so
    // it would hide part of it if it were drawn.
    label("Unseen label", "Nobody", {-0.3f, 0.3f, 0.3f}, "Usynlig");

    const auto image = Screen();
    EXPECT_TRUE(MatchesGolden("world-label", image));
    // The plate stands where the camera sees the canvas's object: its middle is white.
    const glm::vec3 vp = base->WorldToViewportPoint({0.55f, 1.25f, 0.3f}, float(Width) / Height);
    // Viewport y grows upwards while image rows count downwards, hence the 1 - y.
    const int px = int(vp.x * Width), py = int((1.0f - vp.y) * Height);
    int white = 0;
    for (int y = py - 4; y <= py + 4; ++y)
        for (int x = px - 30; x <= px + 30; ++x) white += Near(Pixel(image, x, y), {255, 255, 255}, 10);
    // The area is 61 x 9, or 549 pixels, and more than 183 must be white. A third is enough to
    // find the plate while leaving room for the dark text across it.
    EXPECT_GT(white, 61 * 9 / 3) << "label plate not at its object " << px << "," << py;
    // Where the unseen label would stand, the block shows as it does beside it.
    const glm::vec3 unseen = base->WorldToViewportPoint({-0.3f, 0.3f, 0.3f}, float(Width) / Height);
    const int ux = int(unseen.x * Width), uy = int((1.0f - unseen.y) * Height);
    // A point on the block's front face, at z 0.5, on the other side of its middle. The block is
    // unlit, so its colour is the same at both places and the image serves as its own reference.
    const glm::vec3 free = base->WorldToViewportPoint({0.3f, 0.3f, 0.5f}, float(Width) / Height);
    const auto block = Pixel(image, int(free.x * Width), int((1.0f - free.y) * Height));
    EXPECT_TRUE(Near(Pixel(image, ux, uy), {block[0], block[1], block[2]}, 6)) << "a canvas on a layer no camera draws was drawn";
}

// Bad content on a world-space canvas costs one line, once, and the canvases beside it draw.
TEST_F(UiDraw, BadCanvasContentIsOneLineEach) {
    struct Case {
        const char* what;
        // Breaks one thing on a canvas that is otherwise like its neighbour, so the line logged
        // can be put down to that change.
        std::function<void(GameObject*)> spoil;
        const char* logged;
    };
    const Case cases[] = {
        {"a picture that does not exist",
         [](GameObject* go) {
             auto* image = go->AddComponent<Canvas::CanvasImage>();
             image->width = image->height = 40;
             image->SetImage("Images/not-there.png");
         },
         "not-there.png"},
        {"text that is not UTF-8",
         [](GameObject* go) { go->AddComponent<Canvas::CanvasText>()->SetText("bad \xC3\x28 bytes"); }, "UTF-8"},
        {"a size that is not one", [](GameObject* go) { go->GetComponent<Canvas::Canvas>()->size = {-5, 20}; }, "is not a size"},
        {"a collider layer that is not one", [](GameObject* go) { go->GetComponent<Canvas::Canvas>()->colliderLayer = 40; },
         "is not a layer"},
    };
    for (auto* c : Engine::FindObjectsOfType<Render::Camera>()) c->SetEnabled(false);
    auto* camera = AddCamera({0, 0, -4}, {0, 0, 0}, {0.2f, 0.2f, 0.2f, 1});
    // Makes a 100 x 100 canvas filled with one colour and facing the camera. It returns the
    // object, not the canvas, so the case can add components to it and the loop can destroy it.
    auto canvasAt = [&](const char* name, float x, const char* colour) {
        auto* go = Engine::CreateGameObject(name);
        go->GetTransform().localPosition = {x, 0, 0};
        go->GetTransform().localRotation = camera->GetGameObject()->GetTransform().localRotation;
        auto* canvas = go->AddComponent<Canvas::Canvas>();
        canvas->size = {100, 100};
        canvas->layer = "Default";
        canvas->Root().Style().Set("background-color", colour);
        return go;
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the count from zero, so lines from an earlier case do
        // not add to this one.
        Engine::LogCapture log;
        GameObject* bad = canvasAt("Bad", -1.0f, "#0000ff");
        GameObject* good = canvasAt("Good", 1.0f, "#00ff00");
        c.spoil(bad);
        Screen();
        const auto image = Screen();  // nothing is reported twice
        std::vector<std::string> lines;
        for (auto& entry : log.Entries()) lines.push_back(entry.message);
        // A failure here ends the whole test: the remaining cases do not run.
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.what << ": " << lines[0];
        // The good canvas is centred at x = 1, away from the bad one at -1, and has to be drawn in
        // full colour despite it.
        const glm::vec3 at = camera->WorldToViewportPoint({1.0f, 0, 0}, float(Width) / Height);
        EXPECT_TRUE(Near(Pixel(image, int(at.x * Width), int((1 - at.y) * Height)), {0, 255, 0})) << c.what;
        // Destroyed at once, so the next case does not draw or log with these two still in the
        // scene.
        Engine::DestroyImmediate(bad);
        Engine::DestroyImmediate(good);
    }
}

// Where canvases overlap, the higher sorting order draws on top (a hovered marker over the
// others); at equal order the nearer one does.
TEST_F(UiDraw, CanvasesDrawBySortingOrderThenNearerOnTop) {
    for (auto* c : Engine::FindObjectsOfType<Render::Camera>()) c->SetEnabled(false);
    auto* camera = AddCamera({0, 0, -4}, {0, 0, 0}, {0.2f, 0.2f, 0.2f, 1});
    // Both canvases share x and y and differ in z, so they overlap at the middle of the screen.
    // With the camera at z = -4, the one at 0 is 4 units away and the one at 1 is 5.
    auto canvasAt = [&](const char* name, float z, const char* colour) {
        auto* go = Engine::CreateGameObject(name);
        go->GetTransform().localPosition = {0, 0, z};
        go->GetTransform().localRotation = camera->GetGameObject()->GetTransform().localRotation;
        auto* canvas = go->AddComponent<Canvas::Canvas>();
        canvas->size = {100, 100};
        canvas->layer = "Default";
        canvas->Root().Style().Set("background-color", colour);
        return canvas;
    };
    Canvas::Canvas* nearRed = canvasAt("Near", 0.0f, "#ff0000");
    Canvas::Canvas* farBlue = canvasAt("Far", 1.0f, "#0000ff");
    struct Case {
        int nearOrder, farOrder;
        std::array<int, 3> expected;
    };
    // Equal orders leave it to distance, so red wins; order 1 lifts blue over the nearer red;
    // order 2 against 1 brings red back.
    const Case cases[] = {{0, 0, {255, 0, 0}}, {0, 1, {0, 0, 255}}, {2, 1, {255, 0, 0}}};
    for (const Case& c : cases) {
        // The same two canvases are reused, so a new order has to take effect in the next frame
        // without recreating them.
        nearRed->sortingOrder = c.nearOrder;
        farBlue->sortingOrder = c.farOrder;
        EXPECT_TRUE(Near(Pixel(Screen(), Width / 2, Height / 2), c.expected)) << c.nearOrder << " over " << c.farOrder;
    }
}

}  // namespace
}  // namespace RenderTest
