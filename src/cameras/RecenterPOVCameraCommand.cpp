/*
 * Switches on recentring for both axes of a camera's pan/tilt stage, waits out the configured time
 * and switches it off again. The time comes from the properties CameraTransitionBlend publishes,
 * or from their built-in defaults while there are none.
 */
#include "cameras/RecenterPOVCameraCommand.h"

#include <cmath>

#include "CamRig/PanTiltStage.h"
#include "Engine/Log.h"
#include "cameras/CameraTransitionBlend.h"

namespace Talvex::Cameras {

Engine::Routine RecenterPOVCameraCommand::ExecuteRoutine() {
    const auto* properties = CameraTransitionBlend::Properties();
    float duration = properties ? properties->RecenteringPOVDuration : CamerasTransitionProperties{}.RecenteringPOVDuration;
    if (!std::isfinite(duration) || duration < 0.0f) {
        Engine::Log::Warning("RecenterPOVCameraCommand: the recentring time is not a positive number; the camera is recentred at once");
        duration = 0.0f;
    }
    CamRig::PanTiltStage* stage = _camera ? _camera->PanTilt() : nullptr;
    if (!stage) {
        Engine::Log::Error("RecenterPOVCameraCommand on '" + GetGameObject()->Name() + "': no virtual camera with a pan/tilt stage");
        co_return;
    }
    // The stage may be destroyed during the wait, so afterwards it is reached through this handle
    // and not the raw pointer.
    const Engine::Handle<CamRig::PanTiltStage> held(stage);
    for (CamRig::AxisState* axis : {&stage->HorizontalAxis, &stage->VerticalAxis}) {
        axis->Recentering.WaitTime = 0.0f;
        axis->Recentering.Enabled = true;
        // Half of the time waited below: a duration of 1 s sets 0.5 s here and keeps recentring
        // enabled for the full second.
        axis->Recentering.RecenteringTime = duration * 0.5f;
    }
    co_await Engine::WaitForSeconds(duration);
    if (auto* still = held.Get()) {
        still->HorizontalAxis.Recentering.Enabled = false;
        still->VerticalAxis.Recentering.Enabled = false;
    }
}

}  // namespace Talvex::Cameras
