#include "cameras/PointerAxes.h"

#include <cmath>
#include <string>

#include "Engine/Log.h"
#include "Engine/Statics.h"
#include "Engine/Time.h"
#include "Input/Input.h"

namespace Talvex::Cameras {

namespace {
bool& WarnedNotFinite() {
    static bool warned = false;
    static bool registered = (Engine::Statics::Register([] { warned = false; }), true);
    (void)registered;
    return warned;
}

// The one finger that steers, when touches do not already move the mouse.
bool SteeringFinger(Input::Touch& finger) {
    if (Input::SimulateMouseWithTouches() || Input::TouchCount() != 1) return false;
    finger = Input::GetTouch(0);
    return finger.phase != Input::TouchPhase::Ended && finger.phase != Input::TouchPhase::Canceled;
}

// "Mouse X" and "Mouse Y", or the steering finger's movement read the same way.
float RawAxis(std::string_view axis) {
    Input::Touch finger;
    if (!SteeringFinger(finger)) return Input::GetAxis(axis);
    if (axis == "Mouse X") return finger.deltaPosition.x * Input::MouseAxisPerPixel;
    // Screen y grows downwards; the axis follows the usual "up is positive".
    if (axis == "Mouse Y") return -finger.deltaPosition.y * Input::MouseAxisPerPixel;
    return Input::GetAxis(axis);
}
}  // namespace

float PointerAxisInput(std::string_view axis) {
    const float dt = Engine::Time::DeltaTime();
    if (!(dt > 0.0f) || !std::isfinite(dt)) return 0.0f;
    const float value = RawAxis(axis) * (ReferenceFrameTime / dt);
    if (std::isfinite(value)) {
        WarnedNotFinite() = false;
        return value;
    }
    if (!WarnedNotFinite())
        Engine::Log::Warning("Cameras: the pointer axis \"" + std::string(axis) + "\" is not a number; the camera does not turn");
    WarnedNotFinite() = true;
    return 0.0f;
}

bool PointerHeld() {
    Input::Touch finger;
    return Input::GetMouseButton(0) || SteeringFinger(finger);
}

}  // namespace Talvex::Cameras
