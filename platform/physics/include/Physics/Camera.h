#pragma once
// What a camera sees, as far as pointer rays need it, and the conversions
// between screen, viewport and scene.
//
// Screen positions are pixels, origin at the top-left, y down (as Input reports
// them). Viewport positions are fractions of the camera's viewport, origin at
// the bottom-left, y up: (0, 0) to (1, 1) covers it. The camera looks along its
// rotation's +z (Engine::Transform::Forward()), with +y up and +x right on screen.
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "Physics/Physics.h"

namespace Engine {
class Transform;
}

namespace Physics {

struct Lens {
    float fieldOfView = 60.0f;  // vertical, degrees (perspective)
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the viewport's height in scene units (orthographic)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Off-centre projection, in fractions of the viewport (as the renderer's camera has it).
    glm::vec2 lensShift{0.0f};

    template <class V>
    void Visit(V& v) {
        v("fieldOfView", fieldOfView);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("nearClip", nearClip);
        v("farClip", farClip);
        v("lensShift", lensShift);
    }
};

struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Lens lens;
    glm::vec2 screenSize{1920.0f, 1080.0f};    // pixels
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y (from the bottom-left), width, height: fractions of the screen

    float Aspect() const;
    // False for a view no ray can be made through: an empty or non-finite screen or
    // viewport, a field of view outside (0, 180), a non-positive orthographic size,
    // a non-finite pose, or a far clip not beyond the near clip.
    bool IsValid() const;
};

// The view of a camera on a scene object: its world position and rotation, and the lens.
CameraView MakeCameraView(const Engine::Transform& transform, const Lens& lens, glm::vec2 screenSize,
                          glm::vec4 viewportRect = {0.0f, 0.0f, 1.0f, 1.0f});

// Viewport position of a screen point (not clamped: outside the viewport lies below 0 or above 1).
glm::vec2 ScreenToViewportPoint(const CameraView& view, glm::vec2 screen);
// True when a viewport point lies inside, edges included.
bool ViewportContains(glm::vec2 viewport);

// The ray through a screen point, starting on the near plane, direction normalised.
// Nothing for an invalid view or a non-finite point.
std::optional<Ray> ScreenPointToRay(const CameraView& view, glm::vec2 screen);
// Screen position (x, y) and depth along the view direction (z) of a scene point.
// Nothing for an invalid view or a point in the camera's plane.
std::optional<glm::vec3> WorldToScreenPoint(const CameraView& view, const glm::vec3& world);

}  // namespace Physics
