#pragma once
// Turns in place (cabin views): a virtual camera without a follow target whose pan/tilt stage
// takes the pointer while the primary button is held and at most one finger is down.
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Component.h"
#include "Engine/Object.h"
#include "cameras/ILockableCamera.h"

namespace Talvex::Cameras {

class TalvexPivotCamera : public Engine::Component, public ILockableCamera, public CamRig::IAxisInputProvider {
public:
    float rotationSensitivity = 75.0f;
    bool invertMovement = false;

    template <class V>
    void Visit(V& v) {
        v("rotationSensitivity", rotationSensitivity);
        v("invertMovement", invertMovement);
    }

    bool IsLocked() const override { return locked_; }
    void SetIsLocked(bool locked) override { locked_ = locked; }
    // The cabin camera does not zoom.
    void HandleZoom() override {}
    float GetAxisValue(int axis) override;

    CamRig::VirtualCamera* Camera() const { return cam.Get(); }

    void Awake() override;
    void Start() override;

private:
    Engine::Handle<CamRig::VirtualCamera> cam;
    Engine::Handle<CamRig::FollowStage> framing;
    bool locked_ = false;
};

}  // namespace Talvex::Cameras
