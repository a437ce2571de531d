/*
 * Rescales an object in each late update by its depth along the active camera's forward axis and
 * by the field of view. Every result starts from the scale stored in Awake, so changes do not
 * build up.
 */
#include "cameras/TalvexScaleRelativeToCamera.h"

#include "CamRig/CameraState.h"
#include "Engine/GameObject.h"
#include "Engine/Runtime.h"
#include "cameras/TalvexCameraManager.h"
#include "core/TalvexStateManager.h"

namespace Talvex::Cameras {

namespace {
bool OnMobile() {
    if (auto* state = TalvexStateManager::Instance()) return state->IsMobilePlatform();
    auto* rt = Engine::Runtime::Current();
    return rt && rt->Platform().isHandheld;
}
}  // namespace

void TalvexScaleRelativeToCamera::Awake() { initialScale = GetTransform().localScale; }

void TalvexScaleRelativeToCamera::LateUpdate() {
    auto* camera = TalvexCameraManager::ActiveCamera();
    if (!camera) return;
    const auto& cam = camera->GetTransform();
    const float width = OnMobile() ? targetWidthMobile : targetWidth;
    const float depth = glm::dot(GetTransform().Position() - cam.Position(), cam.Forward());
    // A width of 0.005, a depth of 10 and a field of view of 60 give a factor of 3.
    const glm::vec3 scale = initialScale * (width * depth * TalvexCameraManager::LensOf(*camera).FieldOfView);
    if (CamRig::IsFinite(scale)) GetTransform().localScale = scale;
}

}  // namespace Talvex::Cameras
