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
    locked_ = true;
    if (auto* p = panTilt.Get()) {
        defaultOrientation = {p->HorizontalAxis.Value, p->VerticalAxis.Value};
        p->HorizontalAxis.MaxSpeed = rotationSensitivity;
        p->VerticalAxis.MaxSpeed = rotationSensitivity;
        p->SetInputProvider(this);
    }
    const auto* constants = TalvexConstants::Constants();
    const float share = constants ? constants->Camera.MaxDistanceHotspots : 0.9f;
    hotspotsVisibilityMaxDistance = share * Far();
}

float TalvexOrbitalCamera::Distance() const {
    return framing ? framing->CameraDistance : zoomTarget_;
}

float TalvexOrbitalCamera::GetAxisValue(int axis) {
    if (axis != 0 && axis != 1) return 0.0f;
    if (IsDrivenByAnimation) {
        turn_ = Turn{};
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
    return PointerTurn()[axis];
}

// Both axes in one step on the stage's first ask of a frame: the pointer is read once and the
// coast advances once, though the stage asks axis by axis, and again when it places the camera
// on going live.
glm::vec2 TalvexOrbitalCamera::PointerTurn() {
    const std::uint64_t frame = Engine::Time::FrameCount();
    if (turn_.fresh && turn_.frame == frame) return turn_.output;
    turn_.fresh = true;
    turn_.frame = frame;
    const float dt = Engine::Time::DeltaTime();
    for (int axis = 0; axis < 2; ++axis) {
        const bool steers = !locked_ && !(axis == 0 ? lockX : lockY);
        const float pointer = steers ? PointerAxisInput(axis == 0 ? "Mouse X" : "Mouse Y") : 0.0f;
        turn_.output[axis] = Coasted(turn_.velocity[axis], pointer, dt);
    }
    return turn_.output;
}

// One axis's input this frame from the pointer's, and the coast it leaves in `velocity`.
float TalvexOrbitalCamera::Coasted(float& velocity, float pointer, float dt) const {
    if (pointer != 0.0f) {
        velocity = pointer;
        return pointer;
    }
    if (!locked_ || !(rotationInertia > 0.0f)) {
        // Held still under the pointer, or no inertia.
        velocity = 0.0f;
        return 0.0f;
    }
    // A frame without time keeps the coast for later.
    if (!(dt > 0.0f) || velocity == 0.0f) return 0.0f;
    // The exact turn of an exponentially slowing camera over this frame, as the stage's
    // per-frame input: the coast adds up to the same angle at any frame rate.
    const float decay = std::exp(-dt / rotationInertia);
    const float output = velocity * rotationInertia * (1.0f - decay) / dt;
    velocity *= decay;
    if (std::abs(velocity) < 1e-4f || !std::isfinite(output)) velocity = 0.0f;
    return std::isfinite(output) ? output : 0.0f;
}

float TalvexOrbitalCamera::ZoomDelta() {
    const float scroll = Input::MouseScrollDelta().y;
    if (scroll != 0.0f) return scroll * zoomSensitivity * WheelZoomFactor;
    const int touches = Input::TouchCount();
    if (touches < 2 || (touches == 2 && (Ended(Input::GetTouch(0)) || Ended(Input::GetTouch(1))))) {
        oldTouchDist = 0.0f;
        return 0.0f;
    }
    if (touches == 2) {
        const Input::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        if (a.phase == Input::TouchPhase::Moved || b.phase == Input::TouchPhase::Moved) {
            const glm::vec2 d = a.position - b.position;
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
    if (delta == 0.0f) return;
    warnedZoom_ = false;
    // Wheel and pinch report amounts, not rates: each counts as one reference frame's worth.
    zoomTarget_ = std::clamp(zoomTarget_ - delta * ReferenceFrameTime, Near(), Far());
    StepZoom();
}

void TalvexOrbitalCamera::LateUpdate() { StepZoom(); }

void TalvexOrbitalCamera::StepZoom() {
    const std::uint64_t frame = Engine::Time::FrameCount();
    if (zoomFrame_ == frame) return;
    zoomFrame_ = frame;
    auto* f = framing.Get();
    if (!f) return;
    float distance = f->CameraDistance;
    if (!std::isfinite(distance)) distance = zoomTarget_;
    if (distance == zoomTarget_) return;
    const float dt = std::max(Engine::Time::DeltaTime(), 0.0f);
    distance += (zoomTarget_ - distance) * std::clamp(zoomDamping * dt, 0.0f, 1.0f);
    if (std::abs(zoomTarget_ - distance) < 1e-4f) distance = zoomTarget_;
    f->CameraDistance = distance;
    UpdateHotspotVisibility();
}

void TalvexOrbitalCamera::UpdateHotspotVisibility() {
    const bool visible = Distance() <= hotspotsVisibilityMaxDistance;
    if (visible != couldSeeHotspots) HotspotsVisible.Raise(visible);
    couldSeeHotspots = visible;
}

void TalvexOrbitalCamera::ResetDistance() {
    zoomTarget_ = startingCameraDistance;
    if (auto* f = framing.Get()) f->CameraDistance = startingCameraDistance;
}

void TalvexOrbitalCamera::ResetSettings(bool resetPosition) {
    ResetDistance();
    UpdateHotspotVisibility();
    turn_ = Turn{};
    if (!resetPosition) return;
    if (auto* p = panTilt.Get()) {
        p->HorizontalAxis.Value = defaultOrientation.x;
        p->VerticalAxis.Value = defaultOrientation.y;
    }
}

}  // namespace Talvex::Cameras
