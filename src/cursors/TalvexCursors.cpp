/*
 * Turns primary-button and touch input into view changes and camera steering. The back and
 * enter-environment cursors arm hasFocus on a press and act on the release. Both rotate cursors
 * look up the view's camera on activation, keep it in a LockableCameraRef and drive it through
 * Lock and Zoom, which do nothing once that camera is gone. They watch for the release in
 * CursorAlwaysUpdate, where hasFocus lets GrabEnded follow only a press they accepted.
 */
#include "cursors/TalvexCursors.h"

#include "CamRig/Brain.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Input/Input.h"
#include "cameras/ILockableCamera.h"
#include "cameras/TalvexCamera.h"
#include "cameras/TalvexCameraManager.h"
#include "core/TalvexStateManager.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/TalvexCursorManager.h"
#include "views/TalvexViewManager.h"
#include "views/ViewCamera.h"

namespace Talvex::Cursors {

// Each rotate cursor class has its own pair, so a listener interested in both kinds of grab has to
// connect to both.
Engine::StaticEvent<> TalvexCursorRotateCar::GrabStarted;
Engine::StaticEvent<> TalvexCursorRotateCar::GrabEnded;
Engine::StaticEvent<> TalvexCursorTouchRotateCar::GrabStarted;
Engine::StaticEvent<> TalvexCursorTouchRotateCar::GrabEnded;

namespace {
Engine::GameObject* CurrentViewCameraRoot() {
    if (Views::SetupCameraSO* setup = Views::ViewCamera::Current())
        if (Engine::GameObject* camera = setup->Camera()) return camera;
    // Views that name no camera steer the one the rig shows.
    Engine::GameObject* engineCamera = Cameras::TalvexCameraManager::ActiveCamera();
    auto* brain = engineCamera ? engineCamera->GetComponent<CamRig::Brain>() : nullptr;
    CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
    if (!live) return nullptr;
    // Climbing to the TalvexCamera above the live camera lets OfCurrentView search that whole
    // subtree, not just the live camera's own branch.
    auto* root = live->GetGameObject()->GetComponentInParent<Cameras::TalvexCamera>();
    return root ? root->GetGameObject() : live->GetGameObject();
}

void Lock(const LockableCameraRef& ref, bool locked) {
    if (Cameras::ILockableCamera* camera = ref.Get()) camera->SetIsLocked(locked);
}
void Zoom(const LockableCameraRef& ref) {
    if (Cameras::ILockableCamera* camera = ref.Get()) camera->HandleZoom();
}

bool IsMobilePlatform() {
    auto* state = TalvexStateManager::Instance();
    return state && state->IsMobilePlatform();
}

// Without a cursor manager this reads as Nothing, so presses are not held back as UI presses.
PointerOverState CurrentOverState() {
    auto* manager = TalvexCursorManager::Instance();
    return manager ? manager->OverState : PointerOverState::Nothing;
}
}  // namespace

LockableCameraRef LockableCameraRef::OfCurrentView() {
    LockableCameraRef ref;
    Engine::GameObject* root = CurrentViewCameraRoot();
    if (!root) return ref;
    auto* camera = root->GetComponentInChildren<Cameras::ILockableCamera>(true);
    // Both fields are set together or not at all: Get() judges the camera's lifetime by the
    // component, so a lockable camera that is no component gives an empty ref. A null camera casts
    // to null and ends the same way.
    if (auto* component = dynamic_cast<Engine::Component*>(camera)) {
        ref.component = component;
        ref.camera = camera;
    }
    return ref;
}

// ---- back, environment, close ---------------------------------------------------------------

void TalvexCursorBack::CursorActiveUpdate() {
    if (Input::GetMouseButtonDown(0)) hasFocus = true;
    // Needs a press seen while this cursor was current, so a release whose press began elsewhere
    // changes nothing. Press and release within one frame still count as a click, since the press
    // is tested first.
    if (hasFocus && Input::GetMouseButtonUp(0)) {
        hasFocus = false;
        if (auto* views = Views::TalvexViewManager::Instance()) views->ChangeToPreviousView();
    }
}

void TalvexCursorEnterEnv::CursorActiveUpdate() {
    if (Input::GetMouseButtonDown(0)) hasFocus = true;
    if (hasFocus && Input::GetMouseButtonUp(0)) {
        hasFocus = false;
        if (auto* views = Views::TalvexViewManager::Instance()) views->ChangeView(environmentSelectorViewSO.Get());
    }
}

void TalvexCursorClose::CursorActiveUpdate() {
    if (Input::GetMouseButtonDown(0)) {
        hasFocus = true;
        pointerDown = Input::MousePosition();
    }
    if (hasFocus && Input::GetMouseButtonUp(0)) hasFocus = false;
}

// ---- rotate car -----------------------------------------------------------------------------

bool TalvexCursorRotateCar::DoesActivate() { return hasFocus || TalvexCursorGraphic::DoesActivate(); }

void TalvexCursorRotateCar::Activated() {
    TalvexCursorGraphic::Activated();
    SetNativeCursor(CursorState::Grab);
    // Looked up anew on each activation, because the current view may have another camera than
    // last time.
    lockableCamera = LockableCameraRef::OfCurrentView();
}

void TalvexCursorRotateCar::Deactivated() {
    TalvexCursorGraphic::Deactivated();
    SetNativeCursor(CursorState::Arrow);
}

void TalvexCursorRotateCar::CursorActiveUpdate() {
    if (Input::GetMouseButtonDown(0)) {
        hasFocus = true;
        SetNativeCursor(CursorState::Grabbing);
        // The camera is unlocked before the event goes out, so GrabStarted listeners find it
        // already steerable.
        Lock(lockableCamera, false);
        GrabStarted.Raise();
    }
    Zoom(lockableCamera);
}

// The release is handled here rather than in CursorActiveUpdate, so ending a grab does not depend
// on the cursor being current.
void TalvexCursorRotateCar::CursorAlwaysUpdate() {
    UpdatePosition();
    if (hasFocus && Input::GetMouseButtonUp(0)) {
        hasFocus = false;
        SetNativeCursor(CursorState::Grab);
        Lock(lockableCamera, true);
        GrabEnded.Raise();
    }
}

// ---- touch rotate car -----------------------------------------------------------------------

void TalvexCursorTouchRotateCar::ActivatedInView() { lockableCamera = LockableCameraRef::OfCurrentView(); }

void TalvexCursorTouchRotateCar::DeactivatedInView() {
    // Leaving the view ends a grab without telling anyone.
    hasFocus = false;
    // Locks even when no grab was running, so the camera is not left steerable by a grab cut
    // short.
    Lock(lockableCamera, true);
}

void TalvexCursorTouchRotateCar::CursorAlwaysUpdate() {
    const int touches = Input::TouchCount();
    const Input::Touch first = Input::GetTouch(0);
    // Cursors are never made current on a mobile platform: there this cursor zooms whenever its
    // view is on, or a pinch would never zoom. The pointer over UI alone is the UI's to scroll.
    const bool zooms = (isActive || IsMobilePlatform()) && CurrentOverState() != PointerOverState::OverUI;
    // The wheel or exactly two touches zoom; a pinch needs no grab and does not start one, since
    // the touch test below wants a single finger.
    if ((Input::MouseScrollDelta().y != 0.0f || touches == 2) && zooms) Zoom(lockableCamera);
    const bool began = (touches == 1 && first.phase == Input::TouchPhase::Began) || Input::GetMouseButtonDown(0);
    // UI is checked only at the start: a grab begun over the scene goes on, and ends, wherever the
    // pointer moves.
    if (began && CurrentOverState() != PointerOverState::OverUI) {
        hasFocus = true;
        Lock(lockableCamera, false);
        GrabStarted.Raise();
    }
    const bool ended = (touches == 1 && (first.phase == Input::TouchPhase::Ended || first.phase == Input::TouchPhase::Canceled)) ||
                       Input::GetMouseButtonUp(0);
    // Without hasFocus, the release of a press made over UI would raise a GrabEnded that had no
    // GrabStarted.
    if (hasFocus && ended) {
        hasFocus = false;
        Lock(lockableCamera, true);
        GrabEnded.Raise();
    }
}

}  // namespace Talvex::Cursors
