#pragma once
// A virtual camera: a component on a scene object that says where the real camera
// should be and what lens it should use. The live camera of a brain is the
// highest-priority enabled one on an active object; ties go to the one activated
// most recently (enabled, or moved to the top of its priority group).
//
// Each frame the brain updates the cameras it shows: the pose starts from the
// object's transform, the pan/tilt stage on the same object (if any) sets the
// rotation, the follow stage (if any, with a follow target) places the camera at
// its distance from the target, and without a pan/tilt stage a look-at target
// turns the camera towards it. The result is written back to the object's transform.
#include <cstdint>
#include <vector>

#include "CamRig/CameraState.h"
#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"

namespace CamRig {

class PanTiltStage;
class FollowStage;

class VirtualCamera : public Engine::Component {
public:
    int Priority = 10;
    Engine::Handle<Engine::GameObject> Follow;  // what the follow stage orbits
    Engine::Handle<Engine::GameObject> LookAt;  // what the camera aims at without a pan/tilt stage
    LensSettings Lens;
    BlendHint Hint = BlendHint::None;
    // On going live, start from the pose of the camera being blended from.
    bool InheritPosition = false;

    template <class V>
    void Visit(V& v) {
        v("Priority", Priority);
        v("Follow", Follow);
        v("LookAt", LookAt);
        v("Lens", Lens);
        v("Hint", Hint);
        v("InheritPosition", InheritPosition);
    }

    // Makes this camera the most recent of its priority group, so that it wins ties.
    void MoveToTopOfPriorityGroup();
    std::uint64_t ActivationOrder() const { return activation_; }

    // Shown by some brain, alone or as one side of a blend.
    bool IsLive() const;

    // The stages on the same object (null when absent).
    PanTiltStage* PanTilt() const;
    FollowStage* Framing() const;

    // The state of the last update.
    const CameraState& State() const { return state_; }
    // Computes this frame's state; a negative delta places the camera without damping.
    void UpdateCameraState(float deltaTime);
    // Called by the brain when this camera goes live after `from` (null when none).
    void OnTransitionFrom(const VirtualCamera* from, const CameraState& fromState);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool ValidTarget(Engine::GameObject* target, bool& warned, const char* role);

    std::uint64_t activation_ = 0;
    CameraState state_;
    bool warnedFollowSelf_ = false;
    bool warnedLookAtSelf_ = false;
    bool warnedOnTarget_ = false;
    bool warnedNotFinite_ = false;
};

// The live camera that wins: highest priority, then most recent activation. Null when none.
VirtualCamera* HighestPriorityCamera();
// Every enabled camera on an active object, in no particular order.
const std::vector<VirtualCamera*>& LiveCameras();

}  // namespace CamRig
