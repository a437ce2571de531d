/*
 * Turns an object each late update to match the active camera's forward and up directions, not to
 * point at its position.
 */
#include "cameras/TalvexCameraFacingBillboard.h"

#include "CamRig/CameraState.h"
#include "Engine/GameObject.h"
#include "cameras/TalvexCameraManager.h"

namespace Talvex::Cameras {

void TalvexCameraFacingBillboard::LateUpdate() {
    auto* camera = TalvexCameraManager::ActiveCamera();
    if (!camera) return;
    const glm::quat rotation = camera->GetTransform().Rotation();
    // A rotation that is not finite would spoil this transform, so the last good one stays.
    if (!CamRig::IsFinite(rotation)) return;
    auto& t = GetTransform();
    t.SetRotation(CamRig::LookRotation(rotation * glm::vec3(0, 0, 1), rotation * glm::vec3(0, 1, 0), t.Rotation()));
}

}  // namespace Talvex::Cameras
