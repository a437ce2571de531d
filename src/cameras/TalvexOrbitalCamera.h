#pragma once
// Orbits the car and zooms (exterior views). Sits on a virtual camera object with a pan/tilt
// stage (the orbit, within the stage's limits) and a follow stage (whose camera distance is the
// zoom). It is the stage's input: the pointer while unlocked, a scripted direction while driven
// by the tutorial. After a grab ends the turn coasts out over `rotationInertia` seconds, and
// the distance keeps easing towards the zoom target after the wheel or the fingers stop.
#include <cstdint>

#include <glm/glm.hpp>

#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "cameras/ILockableCamera.h"

namespace Talvex::Cameras {

class TalvexOrbitalCamera : public Engine::Component, public ILockableCamera, public CamRig::IAxisInputProvider {
public:
    // Wheel notches and pinch pixels² to zoom units per reference frame.
    static constexpr float WheelZoomFactor = 30.0f;
    static constexpr float PinchZoomFactor = 0.01f;

    float rotationSensitivity = 75.0f;  // the axes' maximum speed, degrees per second
    bool lockX = false;
    bool lockY = false;
    float zoomSensitivity = 1.0f;
    float zoomDamping = 10.0f;  // per second
    float startingCameraDistance = 12.0f;
    glm::vec2 zoomRange{8.0f, 14.0f};  // nearest, farthest
    // Time constant of the coast after a grab, seconds; 0: the camera stops with the pointer.
    float rotationInertia = 0.0f;
    bool couldSeeHotspots = true;
    bool IsDrivenByAnimation = false;
    glm::vec2 defaultOrientation{0.0f};  // pan, tilt captured at start
    glm::vec3 animationDirection{0.0f};  // x pan, y tilt
    float oldTouchDist = 0.0f;           // squared pixels
    float hotspotsVisibilityMaxDistance = 0.0f;

    // Raised when the hotspot visibility flips with the distance.
    static Engine::StaticEvent<bool> HotspotsVisible;

    template <class V>
    void Visit(V& v) {
        v("rotationSensitivity", rotationSensitivity);
        v("lockX", lockX);
        v("lockY", lockY);
        v("zoomSensitivity", zoomSensitivity);
        v("zoomDamping", zoomDamping);
        v("startingCameraDistance", startingCameraDistance);
        v("zoomRange", zoomRange);
        v("rotationInertia", rotationInertia);
    }

    bool IsLocked() const override { return locked_; }
    void SetIsLocked(bool locked) override { locked_ = locked; }
    void HandleZoom() override;
    float GetAxisValue(int axis) override;

    void SetAnimationDirection(const glm::vec3& direction) { animationDirection = direction; }
    // Back to the starting distance and, when asked, to the orientation captured at start.
    void ResetSettings(bool resetPosition);

    // The follow distance now, and where the zoom is heading.
    float Distance() const;
    float ZoomTarget() const { return zoomTarget_; }
    CamRig::VirtualCamera* Camera() const { return cam.Get(); }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    // The pointer's turn of a frame, pan and tilt, with the coast after a grab.
    struct Turn {
        glm::vec2 velocity{0.0f};  // stage input per frame at the reference rate
        glm::vec2 output{0.0f};
        std::uint64_t frame = 0;
        bool fresh = false;
    };
    float ZoomDelta();
    void StepZoom();
    void ResetDistance();
    void UpdateHotspotVisibility();
    glm::vec2 PointerTurn();
    float Coasted(float& velocity, float pointer, float dt) const;
    float Near() const { return zoomRange.x; }
    float Far() const { return zoomRange.y; }

    Engine::Handle<CamRig::VirtualCamera> cam;
    Engine::Handle<CamRig::FollowStage> framing;
    Engine::Handle<CamRig::PanTiltStage> panTilt;
    bool locked_ = false;
    float zoomTarget_ = 12.0f;
    std::uint64_t zoomFrame_ = ~std::uint64_t{0};
    Turn turn_;
    bool warnedAnimation_ = false;
    bool warnedZoom_ = false;
};

}  // namespace Talvex::Cameras
