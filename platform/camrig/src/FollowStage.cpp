#include "CamRig/FollowStage.h"

#include <algorithm>
#include <cmath>

#include "CamRig/CameraState.h"
#include "Engine/Serialization.h"

namespace CamRig {

float FollowStage::EffectiveDistance() const {
    float lo = std::max(0.0f, std::min(MinimumDistance, MaximumDistance));
    float hi = std::max(lo, MaximumDistance);
    return std::isfinite(CameraDistance) ? std::clamp(CameraDistance, lo, hi) : std::clamp(lastDistance_, lo, hi);
}

glm::vec3 FollowStage::UpdatePosition(const glm::vec3& target, const glm::quat& rotation, float deltaTime) {
    float distance = EffectiveDistance();
    lastDistance_ = distance;
    glm::vec3 goal = target - rotation * glm::vec3(0, 0, 1) * distance;
    if (!IsFinite(goal)) return placed_ ? position_ : target;

    if (!placed_ || deltaTime < 0.0f || !(Damping > 0.0f) || !IsFinite(position_)) {
        position_ = goal;
    } else if (deltaTime > 0.0f) {
        // First-order lag solved exactly over the frame for a goal moving in a
        // straight line at constant speed from the previous goal to this one.
        float decay = std::exp(-deltaTime / Damping);
        glm::vec3 lead = (goal - previousGoal_) * (Damping / deltaTime);
        position_ = goal + (position_ - previousGoal_ + lead) * decay - lead;
    }
    previousGoal_ = goal;
    placed_ = true;
    return position_;
}

}  // namespace CamRig
