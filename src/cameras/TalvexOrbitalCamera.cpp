/*
 * Turns pointer or scripted input into pan and tilt, and wheel or pinch input into a follow
 * distance. Start must run after Awake has looked up the virtual camera: it repairs the zoom
 * range, finds the stages and locks the camera. GetAxisValue then answers for one axis at a time,
 * passing pointer input through WithInertia. HandleZoom only moves a target; StepZoom eases the
 * real distance towards it, from HandleZoom or LateUpdate, and raises the hotspot event when the
 * distance crosses its limit.
 */
#include "cameras/TalvexOrbitalCamera.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Time.h"
#include "Input/Input.h"
#include "cameras/PointerAxes.h"
#include "core/TalvexConstants.h"

namespace Talvex::Cameras {

// Static, so one subscription hears the flips of every orbital camera.
Engine::StaticEvent<bool> TalvexOrbitalCamera::HotspotsVisible;

namespace {
bool Ended(const Input::Touch& t) { return t.phase == Input::TouchPhase::Ended || t.phase == Input::TouchPhase::Canceled; }
}  // namespace

void TalvexOrbitalCamera::Awake() { cam = GetGameObject()->GetComponent<CamRig::VirtualCamera>(); }

void TalvexOrbitalCamera::Start() {
    const std::string& name = GetGameObject()->Name();
    // A range the wrong way round or below zero would put the camera behind or inside its target.
    if (!std::isfinite(zoomRange.x) || !std::isfinite(zoomRange.y) || zoomRange.x < 0.0f || zoomRange.x > zoomRange.y) {
        std::ostringstream line;
        line << "TalvexOrbitalCamera '" << name << "': zoomRange (" << zoomRange.x << ", " << zoomRange.y
             << ") is not a nearest and a farthest distance of at least 0";
        // A usable bound is kept, raised to 0 if negative, and one that is not finite falls back
        // to 8 or 14. Sorting comes last: (14, 8) becomes (8, 14), and (-2, 14) becomes (0, 14).
        // HandleZoom's clamp needs this order of bounds.
        const float lo = std::isfinite(zoomRange.x) ? std::max(0.0f, zoomRange.x) : 8.0f;
        const float hi = std::isfinite(zoomRange.y) ? std::max(0.0f, zoomRange.y) : 14.0f;
        zoomRange = {std::min(lo, hi), std::max(lo, hi)};
        line << "; using (" << zoomRange.x << ", " << zoomRange.y << ")";
        Engine::Log::Error(line.str());
    }
    if (!cam) {
        Engine::Log::Error("TalvexOrbitalCamera '" + name + "' has no virtual camera on its object; it steers nothing");
    } else {
        framing = cam->Framing();
        panTilt = cam->PanTilt();
        if (!framing) Engine::Log::Error("TalvexOrbitalCamera '" + name + "' has no follow stage; it cannot zoom");
        if (!panTilt) Engine::Log::Error("TalvexOrbitalCamera '" + name + "' has no pan/tilt stage; it cannot orbit");
    }
    ResetDistance();
    // The pointer turns nothing until SetIsLocked(false).
    locked_ = true;
    if (auto* p = panTilt.Get()) {
        // Captured before any input is applied; ResetSettings(true) returns to these values.
        defaultOrientation = {p->HorizontalAxis.Value, p->VerticalAxis.Value};
        p->HorizontalAxis.MaxSpeed = rotationSensitivity;
        p->VerticalAxis.MaxSpeed = rotationSensitivity;
    }
    const auto* constants = TalvexConstants::Constants();
    const float share = constants ? constants->Camera.MaxDistanceHotspots : 0.9f;
    // With a share of 0.9 and a farthest distance of 14, hotspots show up to 12.6. Far() is read
    // here, after the range has been repaired.
    hotspotsVisibilityMaxDistance = share * Far();
}

float TalvexOrbitalCamera::Distance() const {
    return framing ? framing->CameraDistance : zoomTarget_;
}

float TalvexOrbitalCamera::GetAxisValue(int axis) {
    if (axis != 0 && axis != 1) return 0.0f;
    if (IsDrivenByAnimation) {
        // Drops any leftover coast, so an old drag does not resume when the script lets go.
        coast_[axis] = Coast{};
        const float v = axis == 0 ? animationDirection.x : animationDirection.y;
        if (std::isfinite(v)) {
            warnedAnimation_ = false;
            return v;
        }
        if (!warnedAnimation_)
            Engine::Log::Warning("TalvexOrbitalCamera '" + GetGameObject()->Name() +
                                 "': the scripted direction is not a number; the camera does not turn");
        warnedAnimation_ = true;
        return 0.0f;
    }
    float pointer = 0.0f;
    // A locked camera or axis still goes through WithInertia with 0, which is what lets a coast
    // run on after the lock.
    if (!locked_ && !(axis == 0 ? lockX : lockY)) pointer = PointerAxisInput(axis == 0 ? "Mouse X" : "Mouse Y");
    return WithInertia(coast_[axis], pointer);
}

// The stage may ask more than once in a frame (when the camera is placed on going live); the
// coast advances once.
float TalvexOrbitalCamera::WithInertia(Coast& coast, float pointer) {
    const std::uint64_t frame = Engine::Time::FrameCount();
    if (coast.fresh && coast.frame == frame) return coast.output;
    coast.fresh = true;
    coast.frame = frame;
    const float dt = Engine::Time::DeltaTime();
    if (pointer != 0.0f) {
        // Each moving frame overwrites the velocity, so a coast starts from the last movement
        // before the lock.
        coast.velocity = pointer;
        coast.output = pointer;
    } else if (!locked_ || !(rotationInertia > 0.0f)) {
        // Held still under the pointer, or no inertia.
        coast.velocity = 0.0f;
        coast.output = 0.0f;
    } else if (!(dt > 0.0f) || coast.velocity == 0.0f) {
        // A frame without time keeps the coast for later.
        coast.output = 0.0f;
    } else {
        // The exact turn of an exponentially slowing camera over this frame, as the stage's
        // per-frame input: the coast adds up to the same angle at any frame rate.
        const float decay = std::exp(-dt / rotationInertia);
        // The integral of the decaying velocity over the frame, divided by dt because the stage
        // multiplies by it again. With velocity 1, inertia 0.5 and dt 1/60, decay is about 0.967
        // and the output about 0.983.
        coast.output = coast.velocity * rotationInertia * (1.0f - decay) / dt;
        coast.velocity *= decay;
        // An exponential never reaches zero by itself; this ends the coast.
        if (std::abs(coast.velocity) < 1e-4f || !std::isfinite(coast.output)) coast.velocity = 0.0f;
        if (!std::isfinite(coast.output)) coast.output = 0.0f;
    }
    return coast.output;
}

float TalvexOrbitalCamera::ZoomDelta() {
    const float scroll = Input::MouseScrollDelta().y;
    // The wheel wins over touches in the same frame.
    if (scroll != 0.0f) return scroll * zoomSensitivity * WheelZoomFactor;
    const int touches = Input::TouchCount();
    // A finger can still be counted in the frame it lifts. Forgetting the distance here makes the
    // next pinch start afresh.
    if (touches < 2 || (touches == 2 && (Ended(Input::GetTouch(0)) || Ended(Input::GetTouch(1))))) {
        oldTouchDist = 0.0f;
        return 0.0f;
    }
    if (touches == 2) {
        const Input::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        if (a.phase == Input::TouchPhase::Moved || b.phase == Input::TouchPhase::Moved) {
            const glm::vec2 d = a.position - b.position;
            // Squared distances are compared: fingers going from 100 to 110 pixels apart give
            // (12100 - 10000) × 0.01 = 21, a zoom in.
            const float d2 = glm::dot(d, d);
            // A pinch measures from where its fingers first move: against no distance at all,
            // its first frame would throw the camera to the nearest distance.
            const float delta = oldTouchDist > 0.0f ? (d2 - oldTouchDist) * PinchZoomFactor : 0.0f;
            oldTouchDist = d2;
            return delta;
        }
    }
    return 0.0f;
}

void TalvexOrbitalCamera::HandleZoom() {
    float delta = ZoomDelta();
    if (!std::isfinite(delta)) {
        if (!warnedZoom_)
            Engine::Log::Warning("TalvexOrbitalCamera '" + GetGameObject()->Name() + "': the zoom input is not a number; ignored");
        warnedZoom_ = true;
        delta = 0.0f;
    }
    // The warning flag is cleared only by real zoom input, so idle frames between bad values do
    // not cause repeated warnings.
    if (delta == 0.0f) return;
    warnedZoom_ = false;
    // Wheel and pinch report amounts, not rates: each counts as one reference frame's worth.
    zoomTarget_ = std::clamp(zoomTarget_ - delta * ReferenceFrameTime, Near(), Far());
    // One wheel notch at sensitivity 1 gives 30 / 60, moving the target from 12 to 11.5.
    StepZoom();
}

void TalvexOrbitalCamera::LateUpdate() { StepZoom(); }

void TalvexOrbitalCamera::StepZoom() {
    const std::uint64_t frame = Engine::Time::FrameCount();
    // HandleZoom and LateUpdate may both arrive in one frame; easing twice would double the zoom
    // speed.
    if (zoomFrame_ == frame) return;
    zoomFrame_ = frame;
    auto* f = framing.Get();
    if (!f) return;
    float distance = f->CameraDistance;
    if (!std::isfinite(distance)) distance = zoomTarget_;
    if (distance == zoomTarget_) return;
    const float dt = std::max(Engine::Time::DeltaTime(), 0.0f);
    // Damping 10 at 60 Hz covers a sixth of the gap per frame. The clamp keeps a long frame from
    // overshooting the target.
    distance += (zoomTarget_ - distance) * std::clamp(zoomDamping * dt, 0.0f, 1.0f);
    // Snapping to the target lets the equality test above end the easing.
    if (std::abs(zoomTarget_ - distance) < 1e-4f) distance = zoomTarget_;
    f->CameraDistance = distance;
    UpdateHotspotVisibility();
}

void TalvexOrbitalCamera::UpdateHotspotVisibility() {
    const bool visible = Distance() <= hotspotsVisibilityMaxDistance;
    // Raised on a change only, not on every step.
    if (visible != couldSeeHotspots) HotspotsVisible.Raise(visible);
    couldSeeHotspots = visible;
}

void TalvexOrbitalCamera::ResetDistance() {
    // Target and distance are set together, so a reset jumps instead of easing.
    zoomTarget_ = startingCameraDistance;
    if (auto* f = framing.Get()) f->CameraDistance = startingCameraDistance;
}

void TalvexOrbitalCamera::ResetSettings(bool resetPosition) {
    ResetDistance();
    UpdateHotspotVisibility();
    // Otherwise a running coast would turn the camera away from the restored orientation.
    coast_[0] = Coast{};
    coast_[1] = Coast{};
    if (!resetPosition) return;
    if (auto* p = panTilt.Get()) {
        p->HorizontalAxis.Value = defaultOrientation.x;
        p->VerticalAxis.Value = defaultOrientation.y;
    }
}

}  // namespace Talvex::Cameras
