// Screen points to rays through a known camera, and pointer events delivered to
// the objects under the pointer over frames of the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "Physics/Camera.h"
#include "Physics/Collider.h"
#include "Physics/PointerRaycaster.h"

namespace Physics {
namespace {

using Engine::CreateGameObject;
using Engine::GameObject;

constexpr float Tol = 1e-3f;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// 800 x 600 screen, camera at z = -10 looking down +z, 90 degrees vertical field of view:
// at depth d the viewport spans d * (4/3) to each side and d up and down.
CameraView KnownView() {
    CameraView v;
    v.position = {0, 0, -10};
    v.lens.fieldOfView = 90.0f;
    v.lens.nearClip = 0.5f;
    v.screenSize = {800, 600};
    return v;
}

TEST(CameraView, ScreenPointsBecomeRaysThroughTheLens) {
    CameraView v = KnownView();
    auto centre = ScreenPointToRay(v, {400, 300});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(glm::distance(centre->origin, glm::vec3(0, 0, -9.5f)), 0.0f, Tol) << "starts on the near plane";
    EXPECT_NEAR(glm::distance(centre->direction, glm::vec3(0, 0, 1)), 0.0f, Tol);
    // Top-right corner: screen y grows down, so y = 0 is the top of the view.
    auto corner = ScreenPointToRay(v, {800, 0});
    ASSERT_TRUE(corner);
    EXPECT_NEAR(glm::distance(corner->direction, glm::normalize(glm::vec3(4.0f / 3, 1, 1))), 0.0f, Tol);
    // Round trip through WorldToScreenPoint.
    glm::vec3 p = corner->origin + corner->direction * 7.0f;
    auto back = WorldToScreenPoint(v, p);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 800, 0.05f);
    EXPECT_NEAR(back->y, 0, 0.05f);

    // A lens shift moves the picture and the rays alike: -0.25 in y lifts what is ahead by a
    // quarter of the screen, and the ray through that point looks straight ahead again.
    CameraView shifted = KnownView();
    shifted.lens.lensShift = {0.0f, -0.25f};
    auto ahead = WorldToScreenPoint(shifted, {0, 0, 0});
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 400, 0.05f);
    EXPECT_NEAR(ahead->y, 150, 0.05f);
    EXPECT_NEAR(glm::distance(ScreenPointToRay(shifted, {400, 150})->direction, glm::vec3(0, 0, 1)), 0.0f, Tol);

    // A camera turned to look down -x (90 degrees about y from +z... to +x, so -90 for -x).
    v.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::distance(ScreenPointToRay(v, {400, 300})->direction, glm::vec3(-1, 0, 0)), 0.0f, Tol);

    // Orthographic: parallel rays, offset by the size.
    CameraView o = KnownView();
    o.lens.orthographic = true;
    o.lens.orthographicSize = 3;
    auto top = ScreenPointToRay(o, {400, 0});
    ASSERT_TRUE(top);
    EXPECT_NEAR(glm::distance(top->origin, glm::vec3(0, 3, -9.5f)), 0.0f, Tol);
    EXPECT_NEAR(glm::distance(top->direction, glm::vec3(0, 0, 1)), 0.0f, Tol);
}

TEST(CameraView, ViewportEdgesAndUnusableViews) {
    CameraView v = KnownView();
    v.viewportRect = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half of the screen
    struct Case {
        glm::vec2 screen;
        bool inside;
    };
    const Case cases[] = {
        {{400, 300}, true},   // v.x = 0
        {{800, 300}, true},   // v.x = 1: still inside
        {{600, 600}, true},   // v.y = 0 (bottom edge): still inside
        {{399, 300}, false},  // left of the viewport
        {{600, -1}, false},   // above the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewportContains(ScreenToViewportPoint(v, c.screen)), c.inside) << c.screen.x << "," << c.screen.y;

    auto broken = [](void (*spoil)(CameraView&)) {
        CameraView b = KnownView();
        spoil(b);
        return b;
    };
    const CameraView bad[] = {
        broken([](CameraView& b) { b.screenSize = {0, 600}; }),
        broken([](CameraView& b) { b.screenSize = {NaN, 600}; }),
        broken([](CameraView& b) { b.lens.fieldOfView = 180; }),
        broken([](CameraView& b) { b.lens.farClip = b.lens.nearClip; }),
        broken([](CameraView& b) { b.position.x = NaN; }),
        broken([](CameraView& b) { b.lens.lensShift.y = NaN; }),
        broken([](CameraView& b) { b.rotation = glm::quat(0, 0, 0, 0); }),
        broken([](CameraView& b) {
            b.lens.orthographic = true;
            b.lens.orthographicSize = 0;
        }),
    };
    for (const CameraView& b : bad) {
        EXPECT_FALSE(b.IsValid());
        EXPECT_FALSE(ScreenPointToRay(b, {400, 300}));
        EXPECT_FALSE(WorldToScreenPoint(b, {0, 0, 0}));
    }
    EXPECT_FALSE(ScreenPointToRay(KnownView(), {NaN, 300}));
}

TEST(CameraView, RayFromAScreenPointHitsTheObjectThere) {
    Engine::Runtime rt;
    GameObject* camera = CreateGameObject("Camera");
    camera->GetTransform().localPosition = {0, 0, -10};
    GameObject* target = CreateGameObject("Target");
    target->GetTransform().localPosition = {4, 3, 0};  // at depth 10: x = 4 of 13.3, y = 3 of 10
    target->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Lens lens;
    lens.fieldOfView = 90.0f;
    CameraView v = MakeCameraView(camera->GetTransform(), lens, {800, 600});
    // The sphere's centre projects to (400 + 400 * 4 / (10 * 4/3), 300 - 300 * 3 / 10) = (520, 210).
    auto ray = ScreenPointToRay(v, {520, 210});
    ASSERT_TRUE(ray);
    RaycastHit hit;
    ASSERT_TRUE(Raycast(*ray, hit));
    EXPECT_EQ(hit.gameObject, target);
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(4, 3, 0)), 0.5f, Tol);
    EXPECT_FALSE(Raycast(*ScreenPointToRay(v, {400, 300}), hit));
}

// Records what it is told, as "<object>:<event>".
class Recorder : public Engine::Component, public IPointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Recorder&)> onClick;
    void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }
    void OnPointerDown(const PointerEventData& e) override { Add("down" + Button(e)); }
    void OnPointerUp(const PointerEventData& e) override { Add("up" + Button(e)); }
    void OnPointerClick(const PointerEventData&) override {
        Add("click");
        if (onClick) onClick(*this);
    }

private:
    static std::string Button(const PointerEventData& e) { return e.button ? std::to_string(e.button) : ""; }
    void Add(const std::string& what) { log->push_back(GetGameObject()->Name() + ":" + what); }
};

class Pointers : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        rt.Platform().screenWidth = 800;
        rt.Platform().screenHeight = 600;
        rt.AddPhaseHook(Engine::Phase::EndOfFrame, [] { Input::EndFrame(); });
        GameObject* cam = CreateGameObject("Camera");
        cam->GetTransform().localPosition = {0, 0, -10};
        raycaster = cam->AddComponent<PointerRaycaster>();
        raycaster->lens.fieldOfView = 90.0f;
        // Two boxes side by side at depth 10: "left" under screen x 200, "right" under x 600.
        left = Target("left", -6.67f);
        right = Target("right", 6.67f);
    }
    void TearDown() override { Input::Reset(); }

    GameObject* Target(const char* name, float x) {
        GameObject* g = CreateGameObject(name);
        g->GetTransform().localPosition = {x, 0, 0};
        g->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        g->AddComponent<Recorder>()->log = &events;
        return g;
    }
    // One frame with the mouse at `x` (screen middle height), optionally pressing or releasing.
    std::vector<std::string> Frame(float x, int button = -1, bool press = true) {
        events.clear();
        Input::SetMousePosition({x, 300});
        if (button >= 0) Input::SetMouseButton(button, press);
        rt.Step(1.0f / 60);
        return events;
    }
    using Log = std::vector<std::string>;

    Engine::Runtime rt;
    PointerRaycaster* raycaster = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    Log events;
};

TEST_F(Pointers, EnterExitDownUpClickOverFrames) {
    EXPECT_EQ(Frame(200), (Log{"left:enter"}));
    EXPECT_EQ(raycaster->Hovered(), left);
    EXPECT_EQ(Frame(210), Log{}) << "moving over the same object tells nothing";
    EXPECT_EQ(Frame(210, 0, true), (Log{"left:down"}));
    EXPECT_EQ(Frame(210, 0, false), (Log{"left:up", "left:click"}));
    EXPECT_EQ(Frame(600), (Log{"left:exit", "right:enter"}));
    EXPECT_EQ(Frame(400), (Log{"right:exit"}));
    EXPECT_EQ(raycaster->Hovered(), nullptr);
    RaycastHit hit;
    EXPECT_FALSE(raycaster->LastHit(MousePointerId, hit));
}

TEST_F(Pointers, ReleaseElsewhereGoesToThePressedObjectWithoutClick) {
    Frame(200);
    Frame(200, 1, true);
    EXPECT_EQ(Frame(600, 1, false), (Log{"left:exit", "right:enter", "left:up1"}));
    // Press and release within one frame is a click.
    events.clear();
    Input::SetMouseButton(0, true);
    Input::SetMouseButton(0, false);
    rt.Step(1.0f / 60);
    EXPECT_EQ(events, (Log{"right:down", "right:up", "right:click"}));
}

TEST_F(Pointers, HandlersOnAParentAnswerForChildColliders) {
    GameObject* parent = CreateGameObject("parent");
    parent->AddComponent<Recorder>()->log = &events;
    GameObject* child = parent->CreateChild("child");
    child->GetTransform().localPosition = {0, 7, 0};  // screen (400, 90)
    child->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    events.clear();
    Input::SetMousePosition({400, 90});
    rt.Step(1.0f / 60);
    EXPECT_EQ(events, (Log{"parent:enter"}));
    RaycastHit hit;
    ASSERT_TRUE(raycaster->LastHit(MousePointerId, hit));
    EXPECT_EQ(hit.gameObject, child);
}

TEST_F(Pointers, EventMaskOutsideScreenAndBadPositions) {
    left->GetComponent<BoxCollider>()->SetLayer(3);
    raycaster->eventMask = ~MaskOf(3);
    EXPECT_EQ(Frame(200), Log{});
    raycaster->eventMask = AllLayers;
    EXPECT_EQ(Frame(200), (Log{"left:enter"}));
    EXPECT_EQ(Frame(-50), (Log{"left:exit"})) << "outside the screen the pointer is over nothing";
    EXPECT_EQ(Frame(200), (Log{"left:enter"}));
    Engine::LogCapture log;
    EXPECT_EQ(Frame(NaN), Log{}) << "a position that is not a number is ignored";
    EXPECT_EQ(raycaster->Hovered(), left);
    EXPECT_EQ(Frame(1e30f), (Log{"left:exit"}));
    EXPECT_EQ(log.Count("not a number"), 1u);
}

TEST_F(Pointers, TouchesAreSeparatePointers) {
    events.clear();
    Input::BeginTouch(1, {200, 300});
    Input::BeginTouch(2, {600, 300});
    rt.Step(1.0f / 60);
    EXPECT_EQ(events, (Log{"left:enter", "left:down", "right:enter", "right:down"}));
    events.clear();
    Input::MoveTouch(2, {400, 300});
    Input::EndTouch(1);
    rt.Step(1.0f / 60);
    EXPECT_EQ(events, (Log{"left:up", "left:click", "left:exit", "right:exit"}));
    events.clear();
    Input::CancelTouch(2);
    rt.Step(1.0f / 60);
    EXPECT_EQ(events, (Log{"right:up"})) << "cancelled: released without click, already out";
    EXPECT_EQ(raycaster->Hovered(1), nullptr);
}

TEST_F(Pointers, AMousePlayedByTouchesIsNotToldTwice) {
    Input::SetSimulateMouseWithTouches(true);
    events.clear();
    Input::BeginTouch(0, {200, 300});
    rt.Step(1.0f / 60);
    Input::EndTouch(0);
    rt.Step(1.0f / 60);
    EXPECT_EQ(events, (Log{"left:enter", "left:down", "left:up", "left:click", "left:exit"}));
}

TEST_F(Pointers, HandlersThatDestroyOrDisableDoNotBreakDelivery) {
    // A click that destroys its object at once: no later events reach it.
    left->GetComponent<Recorder>()->onClick = [](Recorder& r) { Engine::DestroyImmediate(r.GetGameObject()); };
    Frame(200);
    Frame(200, 0, true);
    EXPECT_EQ(Frame(200, 0, false), (Log{"left:up", "left:click"}));
    EXPECT_EQ(Frame(600), (Log{"right:enter"}));
    // A click that switches the raycaster off: the hovered object is told it was left.
    right->GetComponent<Recorder>()->onClick = [rc = raycaster](Recorder&) { rc->SetEnabled(false); };
    Frame(600, 0, true);
    EXPECT_EQ(Frame(600, 0, false), (Log{"right:up", "right:click", "right:exit"}));
    EXPECT_EQ(Frame(200), Log{});
    raycaster->SetEnabled(true);
    EXPECT_EQ(Frame(200), Log{}) << "left is gone";
    EXPECT_EQ(Frame(600), (Log{"right:enter"}));
}

TEST_F(Pointers, UnusableViewLogsOnceAndPointsAtNothing) {
    Frame(200);
    Engine::LogCapture log;
    rt.Platform().screenWidth = 0;
    EXPECT_EQ(Frame(200), (Log{"left:exit"}));
    Frame(200);
    EXPECT_EQ(log.Count("no usable camera view"), 1u);
    rt.Platform().screenWidth = 800;
    EXPECT_EQ(Frame(200), (Log{"left:enter"}));
    // A fixed view replaces the object's camera.
    CameraView v = KnownView();
    v.position = {-6.67f, 0, -10};
    raycaster->UseView(v);
    EXPECT_EQ(Frame(400), Log{}) << "the middle of the fixed view is over left";
    EXPECT_EQ(raycaster->Hovered(), left);
}

}  // namespace
}  // namespace Physics
