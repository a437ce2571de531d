/*
 * Computes a virtual camera's pose and ranks the enabled cameras. OnEnable and OnDisable keep the
 * shared list of live cameras current, and HighestPriorityCamera picks from it by priority, then
 * by activation stamp. UpdateCameraState builds a new state from the transform, pan-tilt, follow
 * and look-at steps in that order, and stores it in state_ and the transform only if it is finite.
 * OnTransitionFrom can seed the transform from another camera's state, and the next update starts
 * from there.
 */
#include "CamRig/VirtualCamera.h"

#include <algorithm>
#include <string>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "PoseMath.h"
#include "Registry.h"

namespace CamRig {

const std::vector<VirtualCamera*>& LiveCameras() { return Detail::Rig().live; }

// On equal priority the latest activation wins: with priorities 10, 10 and 5 and stamps 3, 5 and
// 9, the second camera is chosen. Null when no camera is live.
VirtualCamera* HighestPriorityCamera() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : Detail::Rig().live) {
        if (!best || c->Priority > best->Priority ||
            (c->Priority == best->Priority && c->ActivationOrder() > best->ActivationOrder()))
            best = c;
    }
    return best;
}

void VirtualCamera::OnEnable() {
    auto& rig = Detail::Rig();
    // A fresh stamp each time puts a re-enabled camera ahead of others with its priority.
    activation_ = ++rig.activations;
    if (std::find(rig.live.begin(), rig.live.end(), this) == rig.live.end()) rig.live.push_back(this);
    if (auto* f = Framing()) f->ResetDamping();
}

// The registry keeps plain pointers, so a disabled camera has to be taken out here.
void VirtualCamera::OnDisable() { std::erase(Detail::Rig().live, this); }

void VirtualCamera::MoveToTopOfPriorityGroup() { activation_ = ++Detail::Rig().activations; }

bool VirtualCamera::IsLive() const {
    return std::any_of(Detail::Rig().brains.begin(), Detail::Rig().brains.end(),
                       [this](const Brain* b) { return b->IsLive(this); });
}

PanTiltStage* VirtualCamera::PanTilt() const { return GetGameObject() ? GetGameObject()->GetComponent<PanTiltStage>() : nullptr; }
FollowStage* VirtualCamera::Framing() const { return GetGameObject() ? GetGameObject()->GetComponent<FollowStage>() : nullptr; }

// False for null, without a warning; a self target warns once per role through its flag.
bool VirtualCamera::ValidTarget(Engine::GameObject* target, bool& warned, const char* role) {
    if (target != GetGameObject()) return target != nullptr;
    // Following or aiming at itself would chase its own transform every frame.
    if (!warned)
        Engine::Log::Warning("CamRig: virtual camera '" + GetGameObject()->Name() + "' has itself as its " + role +
                             " target; the target is ignored");
    warned = true;
    return false;
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    auto& transform = GetTransform();
    CameraState s;
    s.Lens = Lens;
    s.Hint = Hint;
    s.Pose.Position = transform.Position();
    s.Pose.Rotation = transform.Rotation();

    Engine::GameObject* follow = Follow.Get();
    if (!ValidTarget(follow, warnedFollowSelf_, "follow")) follow = nullptr;
    Engine::GameObject* lookAt = LookAt.Get();
    if (!ValidTarget(lookAt, warnedLookAtSelf_, "look-at")) lookAt = nullptr;

    PanTiltStage* panTilt = PanTilt();
    bool aims = panTilt && panTilt->IsActiveAndEnabled();
    // Rotation comes before following because UpdatePosition takes it as input; the look-at step
    // comes last because it needs the final position.
    if (aims) s.Pose.Rotation = panTilt->UpdateAxes(deltaTime);

    FollowStage* framing = Framing();
    if (follow && framing && framing->IsActiveAndEnabled()) {
        glm::vec3 target = follow->GetTransform().Position() + framing->TargetOffset;
        s.Pose.Position = framing->UpdatePosition(target, s.Pose.Rotation, deltaTime);
        s.HasTarget = true;
        s.TargetPosition = target;
    }
    if (lookAt) {
        glm::vec3 target = lookAt->GetTransform().Position();
        s.HasTarget = true;
        // A look-at target replaces the follow target reported above, even while pan-tilt does the
        // aiming.
        s.TargetPosition = target;
        if (!aims) {
            glm::vec3 dir = target - s.Pose.Position;
            bool onTarget = !(glm::length(dir) >= Detail::kEpsilon);
            if (onTarget && !warnedOnTarget_)
                Engine::Log::Warning("CamRig: virtual camera '" + GetGameObject()->Name() +
                                     "' sits on its look-at target; it keeps its rotation");
            // Cleared once the camera is off the target, so a later return warns again.
            warnedOnTarget_ = onTarget;
            s.Pose.Rotation = LookRotation(dir, WorldUp, s.Pose.Rotation);
        }
    }

    // A pose that is not a number never leaves the camera: keep the last good one.
    if (!IsFinite(s)) {
        if (!warnedNotFinite_)
            Engine::Log::Warning("CamRig: virtual camera '" + GetGameObject()->Name() +
                                 "' computed a pose that is not a number; it keeps its last pose");
        warnedNotFinite_ = true;
        return;
    }
    warnedNotFinite_ = false;
    state_ = s;
    transform.SetPosition(s.Pose.Position);
    transform.SetRotation(s.Pose.Rotation);
}

void VirtualCamera::OnTransitionFrom(const VirtualCamera* from, const CameraState& fromState) {
    if (auto* f = Framing()) f->ResetDamping();
    if (!InheritPosition || !from || !IsFinite(fromState)) return;
    GetTransform().SetPosition(fromState.Pose.Position);
    GetTransform().SetRotation(fromState.Pose.Rotation);
    // Pan-tilt is given the inherited rotation too, because UpdateCameraState replaces the
    // transform's rotation with the one from its axes.
    if (auto* p = PanTilt()) p->SetFromRotation(fromState.Pose.Rotation);
}

}  // namespace CamRig
