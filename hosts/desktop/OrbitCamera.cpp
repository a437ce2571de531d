/*
 * Keeps a camera at some yaw, pitch and distance from a fixed target. The constructor recovers
 * these angles from a position by inverting Forward, while Drag and Zoom change them within the
 * limits. Position and rotation are derived from them, and no object moves until Apply writes
 * both.
 */
#include "OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"

namespace Preview {

OrbitCamera::OrbitCamera(const glm::vec3& position, const glm::vec3& target) : target_(target) {
    const glm::vec3 d = target - position;
    const float length = glm::length(d);
    // Too close to the target there is no direction, so the default angles stay.
    if (length > 1e-4f) {
        const glm::vec3 f = d / length;
        yaw_ = glm::degrees(std::atan2(f.x, f.z));
        pitch_ = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
    }
    pitch_ = std::clamp(pitch_, MinPitch, MaxPitch);
    distance_ = std::clamp(length, MinDistance, MaxDistance);
}

void OrbitCamera::Drag(float dx, float dy) {
    // Wraps into -180 to 180: 170 plus 100 pixels (30 degrees) gives -160.
    yaw_ = std::remainder(yaw_ + dx * DegreesPerPixel, 360.0f);
    pitch_ = std::clamp(pitch_ + dy * DegreesPerPixel, MinPitch, MaxPitch);
}

void OrbitCamera::Zoom(float steps) { distance_ = std::clamp(distance_ * std::pow(0.9f, steps), MinDistance, MaxDistance); }

glm::vec3 OrbitCamera::Forward() const {
    // The camera's rotation is pitch about X, then yaw about Y, applied to +Z.
    const float p = glm::radians(pitch_), y = glm::radians(yaw_);
    return {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
}

glm::vec3 OrbitCamera::Position() const { return target_ - Forward() * distance_; }

void OrbitCamera::Apply(Engine::GameObject& camera) const {
    auto& t = camera.GetTransform();
    t.localPosition = Position();
    t.localRotation = glm::quat(glm::radians(glm::vec3(pitch_, yaw_, 0.0f)));
}

}  // namespace Preview
