#pragma once
// The overlay camera that draws the hotspot layer on top of the scene. It rides on the main
// camera (same pose), takes the hotspot layer out of the main camera's mask into its own, and
// keeps the main camera's lens. The masks, the lens and the overlay registration are data the
// renderer's cameras read.
#include <cstdint>

#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"

namespace Talvex::Cameras {

class HotspotsCamera : public Engine::Component {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    // Lens values a physical camera would report; the focal length assumes a 24 mm high sensor.
    static constexpr float SensorHeight = 24.0f;

    static Engine::StaticEvent<> Activated;
    static Engine::StaticEvent<> Deactivated;

    Engine::Handle<Engine::GameObject> mainCam;
    std::uint32_t CullingMask = AllLayers;           // what this camera draws
    std::uint32_t MainCameraCullingMask = AllLayers;  // what the main camera is left with
    bool IsInOverlayStack = false;                   // drawn after the main camera, on top
    float FieldOfView = 60.0f;
    float Aspect = 16.0f / 9.0f;
    float FocalLength = 0.0f;  // millimetres

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CopyLens();
};

}  // namespace Talvex::Cameras
