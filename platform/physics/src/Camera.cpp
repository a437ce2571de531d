/*
 * Converts between screen pixels, viewport fractions and scene space for a camera view.
 * ScreenPointToRay goes from pixel to viewport to a -1..1 range and then out along the camera's
 * axes; WorldToScreenPoint runs the same steps backwards, so a change to one needs its mirror
 * image in the other. Both check IsValid first, which is what lets them divide by the viewport
 * size and normalise the rotation.
 */
#include "Physics/Camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "Engine/GameObject.h"

namespace Physics {
namespace {
bool Finite(float f) { return std::isfinite(f); }
bool Finite(glm::vec2 v) { return Finite(v.x) && Finite(v.y); }
bool Finite(const glm::vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const glm::vec4& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z) && Finite(v.w); }
bool Finite(const glm::quat& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

// The viewport's size and bottom-left corner in screen pixels (y up from the screen's bottom).
glm::vec2 PixelSize(const CameraView& v) { return v.screenSize * glm::vec2(v.viewportRect.z, v.viewportRect.w); }
}  // namespace

// A viewport without height gives 1 rather than a division by zero.
float CameraView::Aspect() const {
    glm::vec2 size = PixelSize(*this);
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

// Comparisons are written as !(a > b) so that NaN, for which every ordering test is false, is
// refused as well.
bool CameraView::IsValid() const {
    glm::vec2 size = PixelSize(*this);
    if (!Finite(screenSize) || !Finite(viewportRect) || !(size.x > 0.0f) || !(size.y > 0.0f)) return false;
    // A zero quaternion has no direction to normalise; any other finite length is accepted and
    // normalised where it is used.
    if (!Finite(position) || !Finite(rotation) || !(glm::dot(rotation, rotation) > 0.0f)) return false;
    if (!Finite(lens.nearClip) || !Finite(lens.farClip) || !(lens.farClip > lens.nearClip)) return false;
    if (!Finite(lens.lensShift)) return false;
    if (lens.orthographic) return Finite(lens.orthographicSize) && lens.orthographicSize > 0.0f;
    return lens.fieldOfView > 0.0f && lens.fieldOfView < 180.0f;
}

CameraView MakeCameraView(const Engine::Transform& transform, const Lens& lens, glm::vec2 screenSize,
                          glm::vec4 viewportRect) {
    CameraView v;
    v.position = transform.Position();
    v.rotation = transform.Rotation();
    v.lens = lens;
    v.screenSize = screenSize;
    v.viewportRect = viewportRect;
    return v;
}

// With a 1920x1080 screen and a viewport over the right half (0.5, 0, 0.5, 1), pixel (1440, 270)
// is 810 from the bottom and gives ((1440 - 960) / 960, 810 / 1080) = (0.5, 0.75).
glm::vec2 ScreenToViewportPoint(const CameraView& view, glm::vec2 screen) {
    glm::vec2 size = PixelSize(view);
    // An empty viewport gives a point that ViewportContains refuses.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return glm::vec2(-1.0f);
    glm::vec2 fromBottom(screen.x, view.screenSize.y - screen.y);
    glm::vec2 corner = view.screenSize * glm::vec2(view.viewportRect.x, view.viewportRect.y);
    return (fromBottom - corner) / size;
}

bool ViewportContains(glm::vec2 v) { return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f; }

std::optional<Ray> ScreenPointToRay(const CameraView& view, glm::vec2 screen) {
    if (!view.IsValid() || !Finite(screen)) return std::nullopt;
    // -1..1 across the viewport, back to where the point lies before the lens shift moved it.
    glm::vec2 ndc = ScreenToViewportPoint(view, screen) * 2.0f - 1.0f + 2.0f * view.lens.lensShift;
    glm::quat q = glm::normalize(view.rotation);
    glm::vec3 right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0), forward = q * glm::vec3(0, 0, 1);
    float aspect = view.Aspect();
    Ray ray;
    if (view.lens.orthographic) {
        float h = view.lens.orthographicSize;
        // Orthographic rays are parallel, so the screen point moves the origin and the direction
        // stays the same.
        ray.origin = view.position + right * (ndc.x * h * aspect) + up * (ndc.y * h) + forward * view.lens.nearClip;
        ray.direction = forward;
    } else {
        float t = std::tan(glm::radians(view.lens.fieldOfView) * 0.5f);
        glm::vec3 dir = right * (ndc.x * t * aspect) + up * (ndc.y * t) + forward;  // a point at depth 1
        // dir is still unnormalised here: its depth is 1, so scaling by nearClip lands exactly on
        // the near plane.
        ray.origin = view.position + dir * view.lens.nearClip;
        ray.direction = glm::normalize(dir);
    }
    // Finite but huge inputs can still overflow in the arithmetic above.
    if (!Finite(ray.origin) || !Finite(ray.direction)) return std::nullopt;
    return ray;
}

std::optional<glm::vec3> WorldToScreenPoint(const CameraView& view, const glm::vec3& world) {
    if (!view.IsValid() || !Finite(world)) return std::nullopt;
    glm::quat inv = glm::inverse(glm::normalize(view.rotation));
    glm::vec3 local = inv * (world - view.position);  // x right, y up, z forward
    glm::vec2 ndc;
    float aspect = view.Aspect();
    if (view.lens.orthographic) {
        float h = view.lens.orthographicSize;
        ndc = glm::vec2(local.x / (h * aspect), local.y / h);
    } else {
        // The perspective division needs a depth away from zero. A point behind the camera passes,
        // with a negative z and its x and y mirrored, so callers should look at the sign of z.
        if (std::abs(local.z) < 1e-6f) return std::nullopt;
        float t = std::tan(glm::radians(view.lens.fieldOfView) * 0.5f);
        ndc = glm::vec2(local.x / (local.z * t * aspect), local.y / (local.z * t));
    }
    // Takes off what ScreenPointToRay adds. The factor 2 is there because the range is 2 wide: a
    // shift of 0.1 is 0.2 here and 0.1 of the viewport.
    ndc -= 2.0f * view.lens.lensShift;
    glm::vec2 viewport = (ndc + 1.0f) * 0.5f;
    glm::vec2 size = PixelSize(view);
    glm::vec2 corner = view.screenSize * glm::vec2(view.viewportRect.x, view.viewportRect.y);
    glm::vec2 fromBottom = corner + viewport * size;
    glm::vec3 out(fromBottom.x, view.screenSize.y - fromBottom.y, local.z);
    if (!Finite(out)) return std::nullopt;
    return out;
}

}  // namespace Physics
