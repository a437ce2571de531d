#pragma once
// A simple orbit around the car for the desktop preview: dragging turns it, the wheel moves it
// nearer or farther. It writes the main camera's transform directly, standing in for the
// configurator's own cameras.
#include <glm/glm.hpp>

namespace Engine {
class GameObject;
}

namespace Preview {

class OrbitCamera {
public:
    static constexpr float MinPitch = 2.0f;  // degrees above the horizon
    static constexpr float MaxPitch = 80.0f;
    static constexpr float MinDistance = 3.0f;  // metres
    static constexpr float MaxDistance = 25.0f;
    static constexpr float DegreesPerPixel = 0.3f;

    OrbitCamera() = default;
    // Looking at `target` from `position`, clamped into the orbit's limits.
    OrbitCamera(const glm::vec3& position, const glm::vec3& target);

    // A mouse drag of dx, dy pixels: right turns the view around the car, down raises it.
    void Drag(float dx, float dy);
    // Wheel steps: positive comes nearer.
    void Zoom(float steps);

    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }
    float Distance() const { return distance_; }
    const glm::vec3& Target() const { return target_; }
    glm::vec3 Position() const;
    // The unit direction the camera looks in.
    glm::vec3 Forward() const;

    // Places `camera` (a root object, or one under an unmoved parent) on the orbit.
    void Apply(Engine::GameObject& camera) const;

private:
    glm::vec3 target_{0.0f};
    float yaw_ = 0.0f;    // degrees about +Y; 0 looks along +Z
    float pitch_ = 15.0f;  // degrees, positive looks down
    float distance_ = 10.0f;
};

}  // namespace Preview
