// The rules of pointer state and cursors on a small scene built here, off mobile platforms (no
// bridge reports one), where the cursor manager's arbitration runs: which cursor becomes current,
// what the graphic cursors show, and what the input manager raises and locks.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/GameObject.h"
#include "Engine/Layers.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "Physics/Collider.h"
#include "cameras/ILockableCamera.h"
#include "cameras/TalvexCamera.h"
#include "cameras/TalvexCameraManager.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/TalvexCursorManager.h"
#include "cursors/TalvexCursors.h"
#include "cursors/TalvexInputManager.h"
#include "events/TalvexEvents.h"

namespace Talvex::Cursors {
namespace {

using S = PointerOverState;

// Contains asks for every bit of the second state, not for an overlap: car and UI does not contain
// car and close, although both have the car. The text lists the set states in a fixed order,
// joined by commas.
TEST(PointerOverStateText, ContainsAndStringify) {
    struct Case {
        S state;
        S other;
        bool contains;
        const char* text;
    } cases[] = {
        {S::Nothing, S::Nothing, true, ""},
        {S::OutsideScreen, S::Nothing, true, ""},  // anything contains Nothing; outside adds no text
        {S::OverCarLayer | S::OverUI, S::OverUI, true, "Over car, Over UI"},
        {S::OverCarLayer | S::OverUI, S::OverCarLayer | S::OverCloseLayer, false, "Over car, Over UI"},
        {S::OverEnvironment, S::OverCarLayer, false, "Over environment"},
        {S::OverCarLayer | S::OverUI | S::OverCloseLayer, S::OverCloseLayer, true, "Over car, Over UI, Over Close"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TalvexExtensions::Contains(c.state, c.other), c.contains) << static_cast<int>(c.state);
        EXPECT_EQ(TalvexExtensions::Stringify(c.state), c.text) << static_cast<int>(c.state);
    }
}

// Steering that records what the cursors and the input manager ask of it.
class LockProbe : public Engine::Component, public Cameras::ILockableCamera {
public:
    bool locked = false;
    int zooms = 0;
    bool IsLocked() const override { return locked; }
    void SetIsLocked(bool l) override { locked = l; }
    void HandleZoom() override { ++zooms; }
};

// A camera 10 units before a 2-unit car box, on a 1920 x 1080 screen.
struct CursorScene {
    // Built before the constructor body, which already steps it.
    Engine::Runtime rt;
    TalvexCursorManager* cursors = nullptr;
    NativeCursorManager* native = nullptr;
    Engine::GameObject* managers = nullptr;

    CursorScene() {
        Engine::SceneManager::CreateScene("Main");
        // The numbers are local to this scene. The car's collider is put on 10 below, and it is
        // through that layer that the pointer state reports the car; no object here is on 11.
        Engine::Layers::SetName(10, "Car");
        Engine::Layers::SetName(11, "Close");
        auto* camera = Engine::CreateGameObject("Main Camera");
        camera->GetTransform().localPosition = {0, 0, -10};
        Cameras::TalvexCameraManager::SetActiveCamera(camera);
        auto* car = Engine::CreateGameObject("Car")->AddComponent<Physics::BoxCollider>();
        car->SetLayer(10);
        car->SetSize({2, 2, 2});
        managers = Engine::CreateGameObject("Managers");
        cursors = managers->AddComponent<TalvexCursorManager>();
        native = managers->AddComponent<NativeCursorManager>();
        // The new components get one frame before their init routines start. The input manager's
        // test keeps the same order.
        Step();
        cursors->StartRoutine(cursors->InitManager());
        native->StartRoutine(native->InitManager());
    }
    // A frame is a fixed 1/60 s, so durations in the tests are frame counts: 15 frames are 0.25 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Step(1.0f / 60);
    }
    // Runs one frame, so OverState already describes the new position on return. A change of the
    // current cursor is given a further frame by the tests.
    void PointAt(glm::vec2 p) {
        Input::SetMousePosition(p);
        Step();
    }
    // Puts each cursor on an object of its own. It stays passive until a test calls ActivateInView
    // or requests it from the manager directly.
    template <class T>
    T* Cursor(const char* name, S included, S excluded) {
        auto* c = Engine::CreateGameObject(name)->AddComponent<T>();
        c->includedStates = included;
        c->excludedStates = excluded;
        return c;
    }
};

// The first point is the exact centre of the screen, where the ray runs along the camera's axis
// into the box; the second is near a corner, clear of it.
constexpr glm::vec2 OnCar{960.0f, 540.0f}, OffCar{100.0f, 100.0f};

TEST(CursorArbitration, TheLaterOfTwoRequestsWinsInTheStepThatLetsTheCurrentOneGo) {
    CursorScene s;
    // Not active in view: they never ask by themselves, only these calls do.
    auto* a = s.Cursor<TalvexCursorStart>("A", S::Nothing, S::Nothing);
    auto* b = s.Cursor<TalvexCursorStart>("B", S::Nothing, S::Nothing);
    auto* c = s.Cursor<TalvexCursorStart>("C", S::Nothing, S::Nothing);
    s.cursors->ActivateCursor(a);
    s.Step();
    ASSERT_EQ(s.cursors->currentCursor.Get(), a);
    EXPECT_TRUE(a->isActive);
    s.cursors->ActivateCursor(b);
    s.Step();
    EXPECT_EQ(s.cursors->currentCursor.Get(), a) << "a request waits while another cursor is current";
    // C's request displaces B's waiting one and does not queue behind it. The end of the test
    // confirms this: once C is let go no cursor is current, so B's request was dropped.
    s.cursors->ActivateCursor(c);
    s.cursors->DeactivateCursor(a);
    s.Step();
    EXPECT_EQ(s.cursors->currentCursor.Get(), c);
    EXPECT_FALSE(a->isActive);
    EXPECT_FALSE(b->isActive);
    s.cursors->DeactivateCursor(c);
    s.PointAt(OffCar);
    EXPECT_EQ(s.cursors->currentCursor.Get(), nullptr);
    EXPECT_EQ(s.native->State(), CursorState::Arrow) << "with no cursor current, the system arrow";
}

TEST(GraphicCursors, TheRotateHandFollowsTheCarKeepsTheGrabAndFadesOut) {
    CursorScene s;
    auto* hand = s.Cursor<TalvexCursorRotateCar>("Rotate", S::OverCarLayer, S::OverUI);
    auto* graphic = Engine::CreateGameObject("Graphic");
    graphic->SetParent(hand->GetGameObject());
    Canvas::CanvasGroup* group = graphic->AddComponent<Canvas::CanvasGroup>();
    hand->graphics = graphic;
    // The graphic and its canvas group must be in place before Init runs, since Init hides the
    // graphic and sets the transition flag checked below.
    hand->StartRoutine(hand->Init());
    EXPECT_FALSE(graphic->ActiveSelf()) << "hidden until current";
    EXPECT_TRUE(hand->hasTransitionAnimation);
    hand->ActivateInView();
    int started = 0, ended = 0;
    // The counter's address serves as the handler's key, so the same address removes it at the
    // end.
    TalvexCursorRotateCar::GrabStarted.Add(Engine::EventKey::Tag(&started), [&] { ++started; });
    TalvexCursorRotateCar::GrabEnded.Add(Engine::EventKey::Tag(&ended), [&] { ++ended; });

    s.PointAt(OffCar);
    EXPECT_EQ(s.cursors->OverState, S::OverEnvironment);
    s.PointAt(OnCar);
    // PointAt has already run one frame; this second one lets the hand's request pass through the
    // manager before the checks.
    s.Step();
    ASSERT_TRUE(hand->isActive);
    EXPECT_EQ(s.native->State(), CursorState::Grab);
    EXPECT_TRUE(graphic->ActiveSelf());
    EXPECT_EQ(hand->anchoredPosition, OnCar) << "a canvas of scale 1";
    s.Step(15);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f) << "faded in over 0.25 s";

    Input::SetMouseButton(0, true);
    s.Step();
    EXPECT_EQ(s.native->State(), CursorState::Grabbing);
    EXPECT_EQ(started, 1);
    // With the two steps below, three frames pass off the car. After the button is released the
    // same number is enough to drop the hand, so it is the held button that keeps it here.
    s.PointAt(OffCar);
    s.Step(2);
    EXPECT_TRUE(hand->isActive) << "the grab keeps the hand current off the car";
    Input::SetMouseButton(0, false);
    s.Step();
    EXPECT_EQ(ended, 1);
    // The next frame it no longer wants to be current; the manager lets it go on the one after.
    s.Step(2);
    EXPECT_FALSE(hand->isActive);
    EXPECT_EQ(s.native->State(), CursorState::Arrow);
    EXPECT_TRUE(graphic->ActiveSelf()) << "fading out";
    // The graphic must outlive the loss of current status: it stays active until the tween reaches
    // scaleMax, and the final scale is still readable after it is hidden.
    s.Step(16);
    EXPECT_NEAR(graphic->GetTransform().localScale.x, hand->scaleMax, 1e-4f);
    EXPECT_FALSE(graphic->ActiveSelf()) << "hidden once the scale tween ends";
    // These events are static and outlive the test, while the handlers refer to its local
    // counters. If they stayed registered, a later grab would write through dangling references.
    TalvexCursorRotateCar::GrabStarted.Remove(Engine::EventKey::Tag(&started));
    TalvexCursorRotateCar::GrabEnded.Remove(Engine::EventKey::Tag(&ended));
}

TEST(GraphicCursors, WithoutACanvasGroupLeavingHidesTheGraphicAtOnceAndUIExcludesIt) {
    CursorScene s;
    auto* back = s.Cursor<TalvexCursorBack>("Back", S::OverEnvironment, S::OverUI);
    auto* graphic = Engine::CreateGameObject("Graphic");
    back->graphics = graphic;
    back->StartRoutine(back->Init());
    back->ActivateInView();
    s.PointAt(OffCar);
    s.Step();
    ASSERT_TRUE(back->isActive);
    EXPECT_TRUE(graphic->ActiveSelf());
    // Over the car the state no longer includes OverEnvironment, the one state that calls for this
    // cursor, so the manager lets it go. With no canvas group to fade, the graphic is already
    // inactive when the cursor is.
    s.PointAt(OnCar);
    s.Step();
    EXPECT_FALSE(back->isActive);
    EXPECT_FALSE(graphic->ActiveSelf());
    back->DeactivateInView();
    // The pointer returns to the spot where this cursor became current before, so leaving the view
    // is the one difference.
    s.PointAt(OffCar);
    s.Step();
    EXPECT_FALSE(back->isActive) << "a cursor out of its view never asks";
}

TEST(InputManager, ReleaseIsRaisedBeforePressAndTwoSwitchOffsLeaveCamerasLocked) {
    CursorScene s;
    auto down = std::make_unique<Events::TalvexEvent>(), up = std::make_unique<Events::TalvexEvent>();
    std::string order;
    // Both handlers use the address of the same string, so the numbers 1 and 2 keep their keys
    // apart.
    down->Register(Engine::EventKey::Tag(&order, 1), [&] { order += "down "; });
    up->Register(Engine::EventKey::Tag(&order, 2), [&] { order += "up "; });
    auto* rig = Engine::CreateGameObject("Camera");
    rig->AddComponent<Cameras::TalvexCamera>();
    // The probe sits on a child of the rig, so InitManager has to look below the TalvexCamera to
    // find it. The rig must exist before that call, which fills lockableCameras.
    auto* steering = Engine::CreateGameObject("VCam");
    steering->SetParent(rig);
    auto* probe = steering->AddComponent<LockProbe>();
    probe->locked = false;
    auto* input = s.managers->AddComponent<TalvexInputManager>();
    input->mouseDownEvent = down.get();
    input->mouseUpEvent = up.get();
    s.Step();
    input->StartRoutine(input->InitManager());
    ASSERT_EQ(input->lockableCameras.size(), 1u);

    Input::SetMouseButton(0, true);
    s.Step();
    // The button is down both before and after this pair of calls, so comparing its state between
    // frames would show no change. The expected text needs both edges recorded, with the release
    // raised first.
    Input::SetMouseButton(0, false);
    Input::SetMouseButton(0, true);  // released and pressed again within one frame
    s.Step();
    EXPECT_EQ(order, "down up down ");

    // Switching off saves the camera's lock and then sets it; switching on puts the saved value
    // back. Here the first call saves false, the second overwrites that with true, and the single
    // switch-on therefore leaves the camera locked.
    input->ToggleUserInputs(false);
    EXPECT_TRUE(probe->locked);
    EXPECT_FALSE(Input::CursorVisible());
    input->ToggleUserInputs(false);  // the second switch-off saves the lock the first one set
    input->ToggleUserInputs(true);
    EXPECT_TRUE(probe->locked);
    // Unlocked by hand to start over with a balanced pair: one switch-off saves false, and the
    // switch-on restores it.
    probe->locked = false;
    input->ToggleUserInputs(false);
    input->ToggleUserInputs(true);
    EXPECT_FALSE(probe->locked) << "an unlocked camera is unlocked again";
    EXPECT_TRUE(Input::CursorVisible());
}

}  // namespace
}  // namespace Talvex::Cursors
