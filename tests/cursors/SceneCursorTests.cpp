// Pointer state and cursors on the shipped scene: what the pointer is over, grabbing the car
// with the mouse and by touch, input off while a view changes, and pointer input that is bad.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CamRig/Brain.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Input/Input.h"
#include "UI/UIDocument.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "cursors/TalvexCursorManager.h"
#include "cursors/TalvexCursors.h"
#include "cursors/TalvexInputManager.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace Talvex {
namespace {

using Cursors::PointerOverState;

// The real start-up, on a desktop or on a phone whose first finger plays the mouse.
class CursorWorld : public Testing::ModuleWorld {
public:
    explicit CursorWorld(bool handheld = false) {
        rt.Platform().isHandheld = handheld;
        Input::SetSimulateMouseWithTouches(handheld);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    // The start-up, then the splash screen's fade: until it is gone it covers the scene as UI.
    bool StartOnScreen(const std::string& document) {
        if (!Start(document)) return false;
        Frames(150);
        return true;
    }
    Cursors::TalvexCursorManager& Cursors() { return *Cursors::TalvexCursorManager::Instance(); }
    PointerOverState At(glm::vec2 p) {
        Input::SetMousePosition(p);
        Frames(1);
        return Cursors().OverState;
    }
    Cameras::TalvexOrbitalCamera* Orbit() {
        auto* brain = Cameras::TalvexCameraManager::ActiveCamera()->GetComponent<CamRig::Brain>();
        CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
        return live ? live->GetGameObject()->GetComponent<Cameras::TalvexOrbitalCamera>() : nullptr;
    }
    // Leaves the first-run tutorial for the main view, where the car can be grabbed.
    bool ToMainView() {
        auto* views = Views::TalvexViewManager::Instance();
        if (!views) return false;
        views->ChangeView(Engine::Resources::Load<Views::TalvexViewSO>("Views/view-main"));
        for (int i = 0; i < 120 && (views->IsChangingView() || !views->CurrentView()); ++i) Frames(1);
        Frames(2);
        return views->CurrentView() && views->CurrentView()->GetGameObject()->Name() == "view-main";
    }
    float Pan() { return Orbit()->GetGameObject()->GetComponent<CamRig::PanTiltStage>()->HorizontalAxis.Value; }
    // Moves the mouse by `delta` in `frames` equal steps.
    void MoveMouse(glm::vec2 delta, int frames) {
        const glm::vec2 start = Input::MousePosition();
        for (int i = 1; i <= frames; ++i) {
            Input::SetMousePosition(start + delta * (static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
    }
};

// Screen 1920 x 1080; the exterior camera looks at the car from 12 units, the car filling the
// middle third of the screen.
constexpr glm::vec2 CarCentre{960.0f, 560.0f};

TEST(SceneCursors, PointerOverStateAcrossTheScreen) {
    CursorWorld world;
    ASSERT_TRUE(world.StartOnScreen(Testing::SampleDocument("nb-NO")));
    ASSERT_NE(Cursors::TalvexCursorManager::Instance(), nullptr);
    struct Case {
        const char* what;
        glm::vec2 at;
        PointerOverState expected;
    } cases[] = {
        {"the car's body", CarCentre, PointerOverState::OverCarLayer},
        {"a front wheel", {0, 0}, PointerOverState::OverCarLayer},  // placed below
        // Between the native app's header and the phone's bottom panel, which are UI.
        {"the ground before the car", {400.0f, 800.0f}, PointerOverState::OverEnvironment},
        {"the sky", {960.0f, 120.0f}, PointerOverState::OverEnvironment},
        {"the native app's header", {960.0f, 20.0f}, PointerOverState::OverUI},
        {"the right edge, inside", {1920.0f, 540.0f}, PointerOverState::OverEnvironment},
        {"the bottom edge, inside", {960.0f, 1080.0f}, PointerOverState::OverEnvironment},
        {"left of the screen", {-1.0f, 540.0f}, PointerOverState::OutsideScreen},
        {"below the screen", {960.0f, 1081.0f}, PointerOverState::OutsideScreen},
        {"far off", {1.0e6f, -1.0e6f}, PointerOverState::OutsideScreen},
    };
    // The wheel as the camera sees it.
    Engine::GameObject* wheel = Engine::FindGameObject("Car Colliders")->Find("Wheels/FrontRight");
    ASSERT_NE(wheel, nullptr);
    cases[1].at = [&] {
        Engine::GameObject* camera = Cameras::TalvexCameraManager::ActiveCamera();
        Physics::Lens lens;
        lens.fieldOfView = Cameras::TalvexCameraManager::LensOf(*camera).FieldOfView;
        auto view = Physics::MakeCameraView(camera->GetTransform(), lens, {1920.0f, 1080.0f});
        auto p = Physics::WorldToScreenPoint(view, wheel->GetTransform().Position());
        return p ? glm::vec2(p->x, p->y) : glm::vec2(-1.0f);
    }();
    for (const Case& c : cases)
        EXPECT_EQ(world.At(c.at), c.expected) << c.what << " at " << c.at.x << ", " << c.at.y << ": "
                                              << Cursors::TalvexExtensions::Stringify(world.Cursors().OverState);
}

// Panels over the scene: the UI's answer joins the ray's. The case adds two panels of its own to
// the main panel, where the main view's own leave the scene free: one over the car, one in a
// corner, and a third made fully transparent, which the pointer passes through.
TEST(SceneCursors, PanelsGiveOverUIAloneOrOverTheCar) {
    CursorWorld world;
    ASSERT_TRUE(world.StartOnScreen(Testing::SampleDocument("nb-NO")));
    ASSERT_TRUE(world.ToMainView());
    const auto panels = UI::UIDocument::SharedPanels();
    ASSERT_FALSE(panels.empty());
    UI::Panel& panel = *panels.front();
    const auto addBox = [&](glm::vec2 screen, glm::vec2 size, const char* colour) {
        UI::Element& box = panel.Root().Add<UI::Element>();
        const glm::vec2 at = panel.ScreenToPanel(screen), extent = panel.ScreenToPanel(size);
        box.Style().Set("position", "absolute");
        box.Style().Set("left", std::to_string(at.x) + "px");
        box.Style().Set("top", std::to_string(at.y) + "px");
        box.Style().Set("width", std::to_string(extent.x) + "px");
        box.Style().Set("height", std::to_string(extent.y) + "px");
        box.Style().Set("background-color", colour);
    };
    addBox(CarCentre - glm::vec2(50.0f), glm::vec2(100.0f), "rgba(0, 0, 0, 0.5)");
    addBox({20.0f, 20.0f}, {200.0f, 120.0f}, "rgb(255, 255, 255)");
    addBox({1600.0f, 20.0f}, {200.0f, 120.0f}, "rgba(0, 0, 0, 0)");
    struct Case {
        const char* what;
        glm::vec2 at;
        PointerOverState expected;
    } cases[] = {
        {"a panel over the car", CarCentre, PointerOverState::OverCarLayer | PointerOverState::OverUI},
        {"the car beside that panel", CarCentre + glm::vec2(70.0f, 0.0f), PointerOverState::OverCarLayer},
        {"a panel in the corner", {100.0f, 80.0f}, PointerOverState::OverUI},
        {"a transparent panel", {1700.0f, 80.0f}, PointerOverState::OverEnvironment},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.At(c.at), c.expected) << c.what << ": " << Cursors::TalvexExtensions::Stringify(world.Cursors().OverState);
}

TEST(SceneCursors, OverStateChangesAreRaisedOnceWithTheOldAndNewState) {
    CursorWorld world;
    ASSERT_TRUE(world.StartOnScreen(Testing::SampleDocument("nb-NO")));
    std::vector<std::pair<PointerOverState, PointerOverState>> changes;
    world.Cursors().OverStateChanged.Add(Engine::EventKey::Tag(&changes), [&](PointerOverState o, PointerOverState n) { changes.emplace_back(o, n); });
    world.At({960.0f, 120.0f});
    changes.clear();
    world.At(CarCentre);
    world.At(CarCentre + glm::vec2(5.0f, 0.0f));
    world.At({-5.0f, 0.0f});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(PointerOverState::OverEnvironment, PointerOverState::OverCarLayer));
    EXPECT_EQ(changes[1], std::make_pair(PointerOverState::OverCarLayer, PointerOverState::OutsideScreen));
}

// The turn between two pan values of the wrapping axis, in degrees.
float Turned(float from, float to) {
    const float d = std::fmod(std::abs(to - from), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// 0.1 axis units per pixel, 75 degrees per second per unit, per 60 Hz reference frame.
constexpr float DegreesPerPixel = 0.1f * 75.0f / 60.0f;

// The Android build is a mobile platform: no cursor is made current, and the touch rotate cursor
// grabs the car on a press of the mouse button as on a finger.
TEST(SceneCursors, GrabbingTheCarWithTheMouseTurnsTheOrbitalCameraByItsSensitivity) {
    CursorWorld world;
    ASSERT_TRUE(world.StartOnScreen(Testing::SampleDocument("nb-NO")));
    ASSERT_TRUE(world.ToMainView());
    int started = 0, ended = 0;
    Cursors::TalvexCursorTouchRotateCar::GrabStarted.Add(Engine::EventKey::Tag(&started), [&] { ++started; });
    Cursors::TalvexCursorTouchRotateCar::GrabEnded.Add(Engine::EventKey::Tag(&ended), [&] { ++ended; });
    world.At(CarCentre);
    world.Frames(2);
    EXPECT_EQ(world.Cursors().currentCursor.Get(), nullptr);
    EXPECT_TRUE(world.Orbit()->IsLocked()) << "hovering does not steer";
    const float before = world.Pan();
    Input::SetMouseButton(0, true);
    world.Frames(1);
    EXPECT_FALSE(world.Orbit()->IsLocked());
    // Dragging off the car keeps the grab.
    world.MoveMouse({800.0f, 0.0f}, 20);
    EXPECT_NEAR(Turned(before, world.Pan()), 800.0f * DegreesPerPixel, 0.01f);
    Input::SetMouseButton(0, false);
    world.Frames(1);
    EXPECT_TRUE(world.Orbit()->IsLocked());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    Cursors::TalvexCursorTouchRotateCar::GrabStarted.Remove(Engine::EventKey::Tag(&started));
    Cursors::TalvexCursorTouchRotateCar::GrabEnded.Remove(Engine::EventKey::Tag(&ended));
}

TEST(SceneCursors, GrabbingTheCarByTouchTurnsTheOrbitalCameraByItsSensitivity) {
    CursorWorld world(/*handheld=*/true);
    ASSERT_TRUE(world.StartOnScreen(Testing::SampleDocument("nb-NO")));
    ASSERT_TRUE(world.ToMainView());
    const float before = world.Pan();
    Input::BeginTouch(7, CarCentre);
    world.Frames(1);
    EXPECT_FALSE(world.Orbit()->IsLocked()) << "a finger on the car grabs it";
    EXPECT_EQ(world.Cursors().currentCursor.Get(), nullptr) << "no cursor is made current on a phone";
    for (int i = 1; i <= 20; ++i) {
        Input::MoveTouch(7, CarCentre + glm::vec2(-30.0f * static_cast<float>(i), 0.0f));
        world.Frames(1);
    }
    EXPECT_NEAR(Turned(before, world.Pan()), 600.0f * DegreesPerPixel, 0.01f);
    Input::EndTouch(7);
    world.Frames(1);
    EXPECT_TRUE(world.Orbit()->IsLocked());
}

TEST(SceneCursors, InputIsOffWhileAViewChangesSoADragThenDoesNotTurnTheCamera) {
    CursorWorld world;
    ASSERT_TRUE(world.StartOnScreen(Testing::SampleDocument("nb-NO")));
    auto* input = Cursors::TalvexInputManager::Instance();
    auto* views = Views::TalvexViewManager::Instance();
    ASSERT_TRUE(input && views);
    ASSERT_TRUE(world.ToMainView());
    EXPECT_TRUE(input->UserInputsActive);
    world.At(CarCentre);
    world.Frames(2);
    views->ChangeView(Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-color"));
    world.Frames(1);
    ASSERT_TRUE(views->IsChangingView());
    EXPECT_FALSE(input->UserInputsActive);
    EXPECT_FALSE(Input::CursorVisible());
    const float before = world.Pan();
    Input::SetMouseButton(0, true);
    world.MoveMouse({300.0f, 0.0f}, 5);
    EXPECT_FLOAT_EQ(world.Pan(), before) << "the drag during the change turns nothing";
    Input::SetMouseButton(0, false);
    for (int i = 0; i < 120 && views->IsChangingView(); ++i) world.Frames(1);
    ASSERT_FALSE(views->IsChangingView());
    EXPECT_TRUE(input->UserInputsActive);
    EXPECT_TRUE(world.Orbit()->IsLocked()) << "the camera comes back to its own lock: locked";
}

TEST(SceneCursors, BadPointerInputLeavesDefinedStatesAndAFiniteCamera) {
    CursorWorld world;
    ASSERT_TRUE(world.StartOnScreen(Testing::SampleDocument("nb-NO")));
    ASSERT_TRUE(world.ToMainView());
    Engine::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    world.At(CarCentre);
    Input::SetMouseButton(0, true);
    world.Frames(1);
    for (glm::vec2 p : {glm::vec2(nan, 300.0f), glm::vec2(inf, -inf), glm::vec2(3.0e9f, 0.0f), glm::vec2(-3.0e9f, 1.0e9f),
                        CarCentre})
        world.At(p);
    Input::EndTouch(42);                  // never began
    Input::BeginTouch(1, CarCentre);
    Input::BeginTouch(1, CarCentre);      // the same finger twice
    Input::MoveTouch(1, {nan, nan});
    world.Frames(2);
    Input::SetMouseButton(0, false);
    Input::EndTouch(1);
    world.Frames(2);
    const PointerOverState s = world.Cursors().OverState;
    EXPECT_TRUE(s == PointerOverState::OutsideScreen || s == PointerOverState::OverEnvironment ||
                Cursors::TalvexExtensions::Contains(s, PointerOverState::OverCarLayer));
    EXPECT_TRUE(std::isfinite(world.Pan()));
    const glm::vec3 p = Cameras::TalvexCameraManager::ActiveCamera()->GetTransform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // An empty ray mask: the pointer is never over the car, and nothing breaks.
    world.Cursors().mask = 0;
    EXPECT_EQ(world.At(CarCentre), PointerOverState::OverEnvironment);
}

}  // namespace
}  // namespace Talvex
