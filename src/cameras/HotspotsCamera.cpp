/*
 * Sets up an overlay camera in steps: Awake finds the main camera and parents this object to it,
 * Start splits the layers between the two masks and announces the overlay, and LateUpdate copies
 * the lens again each frame. The mainCam handle links the steps; while it is empty, Start and
 * LateUpdate do nothing.
 */
#include "cameras/HotspotsCamera.h"

#include <cmath>

#include <glm/glm.hpp>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Physics/Layers.h"
#include "Physics/PointerRaycaster.h"
#include "cameras/TalvexCameraManager.h"
#include "core/TalvexConstants.h"

namespace Talvex::Cameras {

Engine::StaticEvent<> HotspotsCamera::Activated;
Engine::StaticEvent<> HotspotsCamera::Deactivated;

namespace {
Physics::LayerMask LayerMaskOf(const std::string& layer, const std::string& use) {
    const int index = Physics::Layers::NameToLayer(layer);
    if (index < 0) Engine::Log::Error("HotspotsCamera: no layer is named '" + layer + "'; " + use);
    return Physics::MaskOf(index);
}
}  // namespace

void HotspotsCamera::Awake() {
    // Searches the scenes instead of asking for ActiveCamera, so this does not depend on the
    // manager's Init having run.
    mainCam = TalvexCameraManager::FindMainCamera();
    auto* main = mainCam.Get();
    if (!main) {
        Engine::Log::Error("HotspotsCamera '" + GetGameObject()->Name() + "': there is no main camera to draw over");
        return;
    }
    // Share the main camera's pose by riding on it.
    GetGameObject()->SetParent(main);
    // Local values are relative to the parent, so they are cleared after the parenting to make
    // both poses coincide.
    GetTransform().localPosition = glm::vec3(0.0f);
    GetTransform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void HotspotsCamera::Start() {
    auto* main = mainCam.Get();
    if (!main) return;
    const auto* constants = TalvexConstants::Constants();
    const LayerConstants layers = constants ? constants->Layers : LayerConstants{};
    if (auto* raycaster = main->GetComponent<Physics::PointerRaycaster>())
        raycaster->eventMask = LayerMaskOf(layers.LayerUI, "scene objects get no pointer events");
    const std::uint32_t hotspots = LayerMaskOf(layers.LayerHotspot, "the hotspot overlay draws nothing");
    IsInOverlayStack = true;
    // The layer leaves one mask and becomes the whole of the other, so the masks never overlap. A
    // hotspot mask of 0x100 turns 0xFFFFFFFF into 0xFFFFFEFF.
    MainCameraCullingMask &= ~hotspots;
    CullingMask = hotspots;
    // Copied before the event, so that listeners already find a current lens.
    CopyLens();
    Activated.Raise();
}

void HotspotsCamera::LateUpdate() {
    if (mainCam) CopyLens();
}

void HotspotsCamera::OnDestroy() { Deactivated.Raise(); }

// Dereferences mainCam unchecked; callers must test it first, as Start and LateUpdate do.
void HotspotsCamera::CopyLens() {
    FieldOfView = TalvexCameraManager::LensOf(*mainCam.Get()).FieldOfView;
    if (auto* rt = Engine::Runtime::Current(); rt && rt->Platform().screenHeight > 0)
        Aspect = static_cast<float>(rt->Platform().screenWidth) / static_cast<float>(rt->Platform().screenHeight);
    const float half = std::tan(glm::radians(FieldOfView) * 0.5f);
    // Half the sensor height over the tangent of half the angle: 60 degrees gives 12 / 0.577,
    // about 20.8 mm.
    FocalLength = half > 0.0f && std::isfinite(half) ? SensorHeight * 0.5f / half : 0.0f;
}

}  // namespace Talvex::Cameras
