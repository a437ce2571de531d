/*
 * Converts a raw pointer axis into an input that does not depend on the frame rate. One warning
 * flag serves all axes, so good input on one axis also re-arms the warning for another.
 */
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
}  // namespace

float PointerAxisInput(std::string_view axis) {
    const float dt = Engine::Time::DeltaTime();
    if (!(dt > 0.0f) || !std::isfinite(dt)) return 0.0f;
    // At 30 Hz, 10 pixels become 5; times the frame time of 1/30 that equals 10 pixels at 1/60.
    const float value = Input::GetAxis(axis) * (ReferenceFrameTime / dt);
    if (std::isfinite(value)) {
        WarnedNotFinite() = false;
        return value;
    }
    if (!WarnedNotFinite())
        Engine::Log::Warning("Cameras: the pointer axis \"" + std::string(axis) + "\" is not a number; the camera does not turn");
    WarnedNotFinite() = true;
    return 0.0f;
}

}  // namespace Talvex::Cameras
