#pragma once
// The body stage that keeps a camera at a distance from its follow target, behind
// the target along the camera's forward, so that turning the camera orbits it.
// Damping lags the camera behind where it should be; it integrates the gap over
// the frame time, so a target moving steadily is followed alike at any frame rate.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Component.h"

namespace CamRig {

class FollowStage : public Engine::Component {
public:
    float CameraDistance = 10.0f;
    float MinimumDistance = 0.0f;
    float MaximumDistance = 1000.0f;
    glm::vec3 TargetOffset{0.0f};  // added to the target's position, world axes
    float Damping = 0.0f;          // time constant in seconds; 0 keeps the camera exactly placed

    template <class V>
    void Visit(V& v) {
        v("CameraDistance", CameraDistance);
        v("MinimumDistance", MinimumDistance);
        v("MaximumDistance", MaximumDistance);
        v("TargetOffset", TargetOffset);
        v("Damping", Damping);
    }

    // The distance in use: CameraDistance within the limits.
    float EffectiveDistance() const;
    // Where the camera goes this frame for a target at `target` and a camera turned
    // to `rotation`; a negative delta places it without damping.
    glm::vec3 UpdatePosition(const glm::vec3& target, const glm::quat& rotation, float deltaTime);
    // The next update places the camera without damping.
    void ResetDamping() { placed_ = false; }

private:
    bool placed_ = false;
    glm::vec3 previousGoal_{0.0f};
    glm::vec3 position_{0.0f};
    float lastDistance_ = 10.0f;
};

}  // namespace CamRig
