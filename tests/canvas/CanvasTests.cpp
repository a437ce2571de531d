// World-space canvases: pointer events reach their elements through the physics
// raycaster and the canvas's box collider; groups fade and gate them; scalers size them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Canvas/Canvas.h"
#include "Canvas/Graphics.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "Physics/Collider.h"
#include "UI/Controls.h"
#include "UI/Element.h"
#include "UI/Panel.h"

namespace {

using Engine::CreateGameObject;
using Engine::GameObject;

// An 800 x 600 screen; the camera 10 units before the canvas with a 90 degree lens, so one
// scene unit is 30 pixels. The canvas is 200 x 100 units at 0.01: 2 x 1 scene units about
// the origin, screen x 370-430, y 285-315. Its "button" fills the left half.
class Canvases : public ::testing::Test {
protected:
    // The input state is static and outlives a test, so it is reset both here and in TearDown. The
    // runtime is a member of the fixture, so it exists before this runs and each test starts with
    // a world of its own.
    void SetUp() override {
        Input::Reset();
        rt.Platform().screenWidth = 800;
        rt.Platform().screenHeight = 600;
        // Input::EndFrame closes the input frame at the end of each Step. Click relies on that to
        // put its press and its release in separate frames.
        rt.AddPhaseHook(Engine::Phase::EndOfFrame, [] { Input::EndFrame(); });
        GameObject* cam = CreateGameObject("Camera");
        cam->GetTransform().localPosition = {0, 0, -10};
        // With 90 degrees the half height seen at distance 10 is 10 * tan(45) = 10 units, so 20
        // units fill the 600 pixels: 30 pixels a unit. Moving the camera or changing the lens
        // shifts every screen position used below.
        cam->AddComponent<Physics::PointerRaycaster>()->lens.fieldOfView = 90.0f;
        holder = CreateGameObject("Holder");
        marker = CreateGameObject("Marker");
        // The parent gives the group test a second level: one group sits on the holder, the other
        // on the canvas object.
        marker->SetParent(holder);
        canvas = marker->AddComponent<Canvas::Canvas>();
        canvas->size = {200, 100};
        // In a row the button takes canvas x 0-100, which is screen x 370-400. The rest, 400-430,
        // stays empty for the click that must miss.
        canvas->Root().Style().Set("flex-direction", "row");
        auto* button = marker->AddComponent<Canvas::CanvasImage>();
        button->name = "button";
        button->width = 100;
        button->height = 100;
        button->SetImage("");
        behind = CreateGameObject("Behind");
        behind->GetTransform().localPosition = {0, 0, 5};
        // The front face lies at z 4.5, behind the canvas at 0, and is wide enough to catch a ray
        // at screen x 385 that the canvas lets through. A ray at x 100 is already 14.5 units to
        // the left there, past the box's edge at 10, and hits nothing.
        behind->AddComponent<Physics::BoxCollider>()->SetSize({20, 20, 1});
        // Element() dereferences its query, so the world is stepped once before the button is
        // looked up.
        rt.Step(1.0f / 60);
        Element("button").RegisterCallback<UI::ClickEvent>([this](UI::ClickEvent&) { ++clicks; });
    }
    void TearDown() override { Input::Reset(); }

    // The name must exist in the canvas's tree: the query result is dereferenced without a check.
    UI::Element& Element(const char* name) { return *canvas->Root().Q(name); }
    // A press and release at screen x, at the canvas's middle height.
    void Click(float x) {
        // A click needs both halves, each in a step of its own. The position is set again each
        // time, so press and release fall on the same point.
        for (bool press : {true, false}) {
            Input::SetMousePosition({x, 300});
            Input::SetMouseButton(0, press);
            rt.Step(1.0f / 60);
        }
    }
    // Needs a raycaster in the scene; SetUp puts the one used here on the camera.
    GameObject* Hovered() { return Engine::FindObjectOfType<Physics::PointerRaycaster>()->Hovered(); }

    // The pointers below refer to objects made in this world; the tests never free them.
    Engine::Runtime rt;
    GameObject* holder = nullptr;
    GameObject* marker = nullptr;
    GameObject* behind = nullptr;
    Canvas::Canvas* canvas = nullptr;
    // Counts up through the callback registered in SetUp. A test that clicks in several rounds
    // must set it back to 0 itself.
    int clicks = 0;
};

TEST_F(Canvases, PointerReachesTheElementUnderTheHitPoint) {
    // The hit point lands in canvas units: screen x 385 is canvas x 50, half way down.
    Input::SetMousePosition({385, 300});
    rt.Step(1.0f / 60);
    // The ray would also meet the box behind, so this shows that the nearer canvas wins.
    EXPECT_EQ(Hovered(), marker);
    EXPECT_EQ(canvas->Panel().HoveredElement(UI::MousePointerId), &Element("button"));
    // The same point as screen x 385: (385 - 400) / 30 = -0.5 units, which is 0.5 from the left
    // edge at -1, and 0.5 / 0.01 = 50.
    EXPECT_NEAR(canvas->WorldToCanvas({-0.5f, 0.0f, 0.0f}).x, 50.0f, 0.01f);
    Click(385);
    EXPECT_EQ(clicks, 1);
    // Screen x 415 is +0.5 units, canvas x 150. The count stays at 1 because the button ends at
    // 100.
    Click(415);  // on the canvas, right of the button
    EXPECT_EQ(clicks, 1);
    // Leaving the canvas leaves the element too.
    Input::SetMousePosition({100, 300});
    rt.Step(1.0f / 60);
    EXPECT_EQ(canvas->Panel().HoveredElement(UI::MousePointerId), nullptr);
}

TEST_F(Canvases, GroupsFadeAndGateThePointer) {
    struct Case {
        const char* what;
        float holderAlpha, markerAlpha;
        bool interactable, blocks;
        float alpha;
        int clicks;
        // True where the ray must end on the box at z 5 instead of on the canvas.
        bool rayReachesBehind;
    };
    const Case cases[] = {
        {"alphas multiply up the tree", 0.5f, 0.5f, true, true, 0.25f, 1, false},
        {"not interactable: the canvas takes the ray but drops the click", 1, 1, false, true, 1, 0, false},
        {"not blocking: the ray passes through to what is behind", 1, 1, true, false, 1, 0, true},
        {"transparent: nothing to hit", 1, 0, true, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The holder's group varies in alpha alone; its flags keep their defaults, so the gating
        // under test comes from the canvas's own group.
        auto* hg = holder->AddComponent<Canvas::CanvasGroup>();
        auto* mg = marker->AddComponent<Canvas::CanvasGroup>();
        hg->alpha = c.holderAlpha;
        mg->alpha = c.markerAlpha;
        mg->interactable = c.interactable;
        mg->blocksRaycasts = c.blocks;
        clicks = 0;
        // Lets the new groups take effect before the alpha is read and the click is sent.
        rt.Step(1.0f / 60);
        EXPECT_FLOAT_EQ(canvas->Alpha(), c.alpha) << c.what;
        // The product also lands as opacity on the root element: 0.5 * 0.5 = 0.25 in the first
        // case.
        EXPECT_FLOAT_EQ(canvas->Root().ResolvedStyle().opacity, c.alpha) << c.what;
        Click(385);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        Physics::RaycastHit hit;
        // Read after the click's last step. There is a hit in each case, since a ray the canvas
        // does not take goes on to the box.
        ASSERT_TRUE(Engine::FindObjectOfType<Physics::PointerRaycaster>()->LastHit(Physics::MousePointerId, hit)) << c.what;
        EXPECT_EQ(hit.gameObject, c.rayReachesBehind ? behind : marker) << c.what;
        // Removed at once, because the next case adds new groups to the same two objects without a
        // step in between.
        Engine::DestroyImmediate(hg);
        Engine::DestroyImmediate(mg);
    }
}

TEST_F(Canvases, ScalerSizesTheCanvasAndItsCollider) {
    struct Case {
        const char* what;
        Canvas::ScaleMode mode;
        float factor;
        glm::vec2 reference;
        // 0 follows the width, 1 the height. In the last case the width gives 800 / 800 = 1 and
        // the height 600 / 300 = 2, so the expected 2 shows that the height decides.
        float match;
        float expected;
    };
    // The screen is 800 x 600.
    const Case cases[] = {
        {"constant pixel size", Canvas::ScaleMode::ConstantPixelSize, 2.0f, {}, 0, 2.0f},
        {"screen width against a 1600 wide reference", Canvas::ScaleMode::ScaleWithScreenSize, 1, {1600, 1200}, 0, 0.5f},
        {"screen height against a 300 high reference", Canvas::ScaleMode::ScaleWithScreenSize, 1, {800, 300}, 1, 2.0f},
    };
    // One scaler serves all cases; changing its fields and stepping must be enough to resize the
    // canvas.
    auto* scaler = marker->AddComponent<Canvas::CanvasScaler>();
    for (const Case& c : cases) {
        scaler->uiScaleMode = c.mode;
        scaler->scaleFactor = c.factor;
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.match;
        rt.Step(1.0f / 60);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.expected) << c.what;
        // The test adds no collider itself: this one came with the canvas. Its width is 200 * 0.01
        // = 2 units times the scale.
        const auto* box = marker->GetComponent<Physics::BoxCollider>();
        EXPECT_FLOAT_EQ(box->Size().x, 2.0f * c.expected) << c.what;
        // The canvas's right edge follows the scale on screen: 30 pixels a scene unit.
        const glm::vec3 right = canvas->CanvasToWorld() * glm::vec4(200, 50, 0, 1);
        // (200, 50) is the middle of the right edge. The canvas is centred on the origin, so the
        // edge lies at half of its 2 units: 1 at scale 1, 0.5 at scale 0.5.
        EXPECT_NEAR(right.x, 1.0f * c.expected, 1e-4f) << c.what;
    }
}

// Content authors a marker as a template: the canvas, its group and scaler, a label on
// the canvas object and a picture on a child, every field by the name content uses.
TEST(CanvasContent, AMarkerTemplateBuildsItsCanvas) {
    // Comes before the load, since the template names its components by their registered type.
    Canvas::RegisterTypes();
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("talvex-canvas-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Templates");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the runtime reads it.
    std::ofstream(root / "Templates" / "Marker.json") << R"({
        "$type": "GameObject", "name": "Marker", "position": [1, 2, 3],
        "components": [
            {"$type": "Canvas", "size": [160, 40], "unitsPerPixel": 0.02, "pivot": [0, 1], "sortingOrder": 2,
             "layer": "Hotspot", "colliderLayer": 8},
            {"$type": "CanvasGroup", "alpha": 0.5, "interactable": false},
            {"$type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [3200, 1800]},
            {"$type": "CanvasText", "name": "title", "text": "Bagasjerom", "fontSize": 18, "bold": true,
             "color": [0.1, 0.2, 0.3, 1]}
        ],
        "children": [
            {"$type": "GameObject", "name": "Icon",
             "components": [{"$type": "CanvasImage", "name": "icon", "image": "Images/trunk.png", "width": 32, "height": 32}]}
        ]})";
    {
        // The inner scope ends the runtime before its content folder is deleted below.
        Engine::Runtime rt(Engine::RuntimeOptions{root});
        rt.Platform().screenWidth = 1600;
        rt.Platform().screenHeight = 900;
        Engine::LogCapture log;
        auto* model = Engine::Resources::Load<GameObject>("Templates/Marker");
        ASSERT_NE(model, nullptr);
        GameObject* marker = Engine::Instantiate(*model);
        rt.Step(1.0f / 60);
        // Whatever was logged while loading, instantiating and taking the first step fails the
        // test, even when the checks below would pass.
        for (auto& e : log.Entries()) ADD_FAILURE() << e.message;
        auto* canvas = marker->GetComponent<Canvas::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->size, glm::vec2(160, 40));
        EXPECT_EQ(canvas->sortingOrder, 2);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f) << "half the reference width";
        EXPECT_FLOAT_EQ(canvas->Alpha(), 0.5f);
        EXPECT_FALSE(canvas->Interactable());
        auto* title = canvas->Root().Q("title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), "Bagasjerom");
        EXPECT_EQ(title->ResolvedStyle().fontStyle, UI::FontStyle::Bold);
        EXPECT_FLOAT_EQ(title->ResolvedStyle().fontSize, 18.0f);
        // The picture sits on a child object, yet its element is found under the parent canvas's
        // root.
        auto* icon = canvas->Root().Q<UI::Image>("icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetImage(), "Images/trunk.png");
        // Layout stays in canvas units: the scale of 0.5 does not shrink the 32.
        EXPECT_FLOAT_EQ(icon->Layout().width, 32.0f);
        // Pivot at the bottom-left: canvas (0, 40) is the object's position; units are 0.02 x 0.5.
        const glm::vec3 corner = canvas->CanvasToWorld() * glm::vec4(0, 40, 0, 1);
        EXPECT_NEAR(glm::distance(corner, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
        const glm::vec3 far = canvas->CanvasToWorld() * glm::vec4(160, 0, 0, 1);
        EXPECT_NEAR(far.x - 1.0f, 1.6f, 1e-5f);
        // 40 * 0.02 * 0.5 = 0.4 upwards. Canvas y counts down from the top, so y 0 is the upper
        // edge in the world.
        EXPECT_NEAR(far.y - 2.0f, 0.4f, 1e-5f);
        const auto* box = marker->GetComponent<Physics::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Layer(), 8);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
