/*
 * Turns the pointer position into over-state flags and hands the single current-cursor slot from
 * one cursor to the next. Once initialised, each update finds the pointer, computes the flags,
 * announces a change and then, off mobile, settles the requests cursors have left pending. That
 * order lets listeners and the arbitration work from the same frame's flags. The ray depends on
 * layer numbers and a mask that Init resolves from the layer names in the constants.
 */
#include "cursors/TalvexCursorManager.h"

#include <cmath>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Input/Input.h"
#include "Physics/Camera.h"
#include "Physics/Collider.h"
#include "cameras/TalvexCameraManager.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/PointerOverUI.h"
#include "cursors/TalvexCursor.h"

namespace Talvex::Cursors {

namespace {
// An unknown name is logged and its negative number still returned, so one missing layer does not
// stop Init from resolving the other.
int LayerOf(const std::string& name, const char* role) {
    const int layer = Physics::Layers::NameToLayer(name);
    if (layer < 0)
        Engine::Log::Error("TalvexCursorManager: no layer is named '" + name + "'; the pointer is never over the " + role);
    return layer;
}

// A missing state manager counts as not mobile, so the arbitration still runs.
bool IsMobile() {
    auto* state = TalvexStateManager::Instance();
    return state && state->IsMobilePlatform();
}
}  // namespace

Engine::Routine TalvexCursorManager::Init() {
    const auto* constants = TalvexConstants::Constants();
    const LayerConstants layers = constants ? constants->Layers : LayerConstants{};
    carLayer = LayerOf(layers.LayerCar, "car");
    closeLayer = LayerOf(layers.LayerClose, "close geometry");
    mask = Physics::MaskOf(carLayer) | Physics::MaskOf(closeLayer);
    co_return;
}

// The mouse wins even while touches are reported. On false, screen is left unwritten, so callers
// must check the result before reading it.
bool TalvexCursorManager::PointerPosition(glm::vec2& screen) {
    if (Input::MousePresent()) {
        screen = Input::MousePosition();
        return true;
    }
    if (Input::TouchCount() > 0) {
        screen = Input::GetTouch(0).position;
        return true;
    }
    return false;
}

// The view is rebuilt on each call from the active camera's transform, its lens and the screen
// size, so a camera switch, zoom or resize takes effect at once. Flags add up: a point over both
// UI and car gives OverUI and OverCarLayer together. OverEnvironment is the answer only when no
// other flag was set.
PointerOverState TalvexCursorManager::ComputeOverState(glm::vec2 screen) {
    Engine::GameObject* camera = Cameras::TalvexCameraManager::ActiveCamera();
    auto* rt = Engine::Runtime::Current();
    if (!camera || !rt) return PointerOverState::OutsideScreen;
    const CamRig::LensSettings lensSettings = Cameras::TalvexCameraManager::LensOf(*camera);
    Physics::Lens lens;
    lens.fieldOfView = lensSettings.FieldOfView;
    lens.nearClip = lensSettings.NearClipPlane;
    lens.farClip = lensSettings.FarClipPlane;
    lens.lensShift = lensSettings.LensShift;
    const glm::vec2 size(static_cast<float>(rt->Platform().screenWidth), static_cast<float>(rt->Platform().screenHeight));
    const Physics::CameraView view = Physics::MakeCameraView(camera->GetTransform(), lens, size);
    const glm::vec2 v = Physics::ScreenToViewportPoint(view, screen);
    // NaN fails every comparison: such a point is outside too.
    if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)) return PointerOverState::OutsideScreen;

    PointerOverState bits = PointerOverState::Nothing;
    if (auto ray = Physics::ScreenPointToRay(view, screen)) {
        // One buffer of 10 hits is reused between calls. Every returned hit is examined, not just
        // the nearest, so a car behind close geometry sets both flags.
        const std::size_t count = Physics::RaycastNonAlloc(*ray, hitBuffer, Physics::Unbounded, mask);
        for (std::size_t i = 0; i < count; ++i) {
            const Physics::RaycastHit& hit = hitBuffer[i];
            const int layer = hit.collider ? hit.collider->Layer() : -1;
            if (layer == carLayer) bits |= PointerOverState::OverCarLayer;
            if (layer == closeLayer) bits |= PointerOverState::OverCloseLayer;
        }
    }
    if (PointerOverUI(screen)) bits |= PointerOverState::OverUI;
    return Any(bits) ? bits : PointerOverState::OverEnvironment;
}

void TalvexCursorManager::SetOverState(PointerOverState state) {
    if (state == OverState) return;
    // The new state is stored before the event goes out, so a listener that reads OverState sees
    // the same value as its second argument.
    const PointerOverState old = OverState;
    OverState = state;
    OverStateChanged.Raise(old, state);
}

void TalvexCursorManager::Arbitrate() {
    // A cursor that asked to leave gets Deactivated even if it is not current; the slot is cleared
    // only if it holds that cursor, so the request cannot evict another one.
    if (TalvexCursor* leaving = pendingCursorForDeactivation.Get()) {
        leaving->Deactivated();
        if (currentCursor.Get() == leaving) currentCursor.Reset();
    }
    pendingCursorForDeactivation.Reset();
    // If A leaves and B asks in the same frame, A is already out of the slot here and B takes it
    // in this pass. If A stays, B's request is kept and tried again next frame.
    if (TalvexCursor* coming = pendingCursorForActivation.Get(); coming && !currentCursor) {
        currentCursor = coming;
        coming->Activated();
        pendingCursorForActivation.Reset();
    }
    // The system cursor is left alone while a custom one is current, or a grab hand set by that
    // cursor would be overwritten each frame.
    if (!currentCursor)
        SetNativeCursor(TalvexExtensions::Contains(OverState, PointerOverState::OverUI) ? CursorState::Pointer
                                                                                        : CursorState::Arrow);
}

void TalvexCursorManager::Update() {
    if (!IsInitialized()) return;
    glm::vec2 screen;
    SetOverState(PointerPosition(screen) ? ComputeOverState(screen) : PointerOverState::OutsideScreen);
    if (!IsMobile()) Arbitrate();
}

}  // namespace Talvex::Cursors
