/*
 * Feeds the pan/tilt stage from the pointer while it is held, and gives 0 otherwise. Awake finds
 * the virtual camera, which Start needs to clear the follow target and set the axis speeds;
 * GetAxisValue then answers for each axis without any coast.
 */
#include "cameras/TalvexPivotCamera.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Input/Input.h"
#include "cameras/PointerAxes.h"

namespace Talvex::Cameras {

void TalvexPivotCamera::Awake() { cam = GetGameObject()->GetComponent<CamRig::VirtualCamera>(); }

void TalvexPivotCamera::Start() {
    auto* c = cam.Get();
    if (!c) {
        Engine::Log::Error("TalvexPivotCamera '" + GetGameObject()->Name() + "' has no virtual camera on its object; it steers nothing");
        return;
    }
    framing = c->Framing();
    // Without a target the camera stays where it stands and only turns.
    c->Follow.Reset();
    if (auto* p = c->PanTilt()) {
        p->HorizontalAxis.MaxSpeed = rotationSensitivity;
        p->VerticalAxis.MaxSpeed = rotationSensitivity;
    } else {
        Engine::Log::Error("TalvexPivotCamera '" + GetGameObject()->Name() + "' has no pan/tilt stage; it cannot turn");
    }
}

float TalvexPivotCamera::GetAxisValue(int axis) {
    // More than one finger stops the turn even if the button counts as held.
    if (locked_ || Input::TouchCount() > 1 || !PointerHeld() || (axis != 0 && axis != 1)) return 0.0f;
    const float v = PointerAxisInput(axis == 0 ? "Mouse X" : "Mouse Y");
    // Inversion flips pan and tilt alike.
    return invertMovement ? -v : v;
}

}  // namespace Talvex::Cameras
