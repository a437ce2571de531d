/*
 * Checks camera states for values that are not finite, builds look rotations and blends two states
 * into one. Interpolate works in a fixed order: the blended target comes first because it is the
 * pivot for the position, and the position comes before the rotation, which aims from it. Without
 * a hint, or when either state lacks a target, position and rotation blend directly. Lens values
 * blend linearly whatever the hint.
 */
#include "CamRig/CameraState.h"

#include <algorithm>
#include <cmath>

#include "PoseMath.h"

namespace CamRig {

const std::vector<std::pair<std::string_view, BlendHint>>& EnumEntries(BlendHint) {
    static const std::vector<std::pair<std::string_view, BlendHint>> entries = {
        {"None", BlendHint::None},
        {"SphericalPosition", BlendHint::SphericalPosition},
        {"CylindricalPosition", BlendHint::CylindricalPosition},
    };
    return entries;
}

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// The target position is checked only when HasTarget is set, so an unused one cannot make the
// state fail.
bool IsFinite(const CameraState& s) {
    return IsFinite(s.Pose.Position) && IsFinite(s.Pose.Rotation) && std::isfinite(s.Lens.FieldOfView) &&
           std::isfinite(s.Lens.NearClipPlane) && std::isfinite(s.Lens.FarClipPlane) &&
           std::isfinite(s.Lens.LensShift.x) && std::isfinite(s.Lens.LensShift.y) &&
           (!s.HasTarget || IsFinite(s.TargetPosition));
}

// A zero or non-finite direction gives the fallback. Example: direction (0, 0, 5) with up (0, 1,
// 0) has forward +z and right = up x forward = +x, which is the identity rotation.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up, const glm::quat& fallback) {
    if (!IsFinite(direction)) return fallback;
    float len = glm::length(direction);
    if (len < Detail::kEpsilon) return fallback;
    glm::vec3 f = direction / len;
    glm::vec3 u = up;
    // Looking straight up or down: keep the fallback's own up so the camera does not spin.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = fallback * glm::vec3(0, 1, 0);
    glm::vec3 r = glm::cross(u, f);
    float rl = glm::length(r);
    if (rl < Detail::kEpsilon) return fallback;
    r /= rl;
    // Up is rebuilt from forward and right because the given up need not be perpendicular to
    // forward, and quat_cast needs an orthonormal basis.
    glm::vec3 trueUp = glm::cross(f, r);
    glm::mat3 basis(r, trueUp, f);  // columns: right (+x), up (+y), forward (+z)
    return glm::normalize(glm::quat_cast(basis));
}

namespace {

glm::vec3 BlendPosition(const CameraState& a, const CameraState& b, float t, BlendHint hint, const glm::vec3& pivot) {
    glm::vec3 linear = glm::mix(a.Pose.Position, b.Pose.Position, t);
    if (hint == BlendHint::None || !a.HasTarget || !b.HasTarget) return linear;
    glm::vec3 da = a.Pose.Position - a.TargetPosition;
    glm::vec3 db = b.Pose.Position - b.TargetPosition;
    if (hint == BlendHint::SphericalPosition) {
        float la = glm::length(da), lb = glm::length(db);
        if (la < Detail::kEpsilon || lb < Detail::kEpsilon) return linear;
        // Direction and distance blend separately. With offsets (0, 0, -2) and (-4, 0, 0) the
        // half-way point lies 3 from the pivot, where a straight line would pass at about 2.24.
        glm::vec3 dir = Detail::SlerpDirection(da / la, db / lb, t, WorldUp);
        return pivot + dir * glm::mix(la, lb, t);
    }
    // Cylinder: turn the horizontal offset about the vertical axis, move the height straight.
    float ha = glm::dot(da, WorldUp), hb = glm::dot(db, WorldUp);
    glm::vec3 fa = da - WorldUp * ha, fb = db - WorldUp * hb;
    float ra = glm::length(fa), rb = glm::length(fb);
    // A camera right above or below its target has no horizontal direction to turn, so the
    // horizontal offsets mix in a straight line.
    glm::vec3 flat = (ra < Detail::kEpsilon || rb < Detail::kEpsilon)
                         ? glm::mix(fa, fb, t)
                         : Detail::SlerpDirection(fa / ra, fb / rb, t, WorldUp) * glm::mix(ra, rb, t);
    return pivot + flat + WorldUp * glm::mix(ha, hb, t);
}

glm::quat BlendRotation(const CameraState& a, const CameraState& b, float t, BlendHint hint, const glm::vec3& pivot,
                        const glm::vec3& position) {
    glm::quat r = glm::normalize(glm::slerp(a.Pose.Rotation, b.Pose.Rotation, t));
    if (hint == BlendHint::None || !a.HasTarget || !b.HasTarget) return r;
    glm::vec3 toA = a.TargetPosition - a.Pose.Position;
    glm::vec3 toB = b.TargetPosition - b.Pose.Position;
    glm::vec3 toPivot = pivot - position;
    float la = glm::length(toA), lb = glm::length(toB), lp = glm::length(toPivot);
    if (la < Detail::kEpsilon || lb < Detail::kEpsilon || lp < Detail::kEpsilon) return r;
    // Where each camera shows its target, in its own view; the blend keeps the
    // target moving between those two places instead of sliding off screen.
    glm::vec3 localA = glm::inverse(a.Pose.Rotation) * (toA / la);
    glm::vec3 localB = glm::inverse(b.Pose.Rotation) * (toB / lb);
    glm::vec3 local = Detail::SlerpDirection(localA, localB, t, glm::vec3(0, 1, 0));
    // Turns r by the smallest angle that puts the pivot where `local` wants it, multiplied on the
    // left because the correction is in world space. At t = 0 and t = 1 no correction is left, so
    // the blend meets both cameras' own rotations.
    return glm::normalize(Detail::FromToRotation(r * local, toPivot / lp) * r);
}

}  // namespace

CameraState Interpolate(const CameraState& a, const CameraState& b, float t, BlendHint hint) {
    if (!std::isfinite(t)) t = 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    CameraState out;
    out.Hint = b.Hint;
    out.HasTarget = a.HasTarget || b.HasTarget;
    // When just one state has a target, that target is used unblended.
    if (a.HasTarget && b.HasTarget)
        out.TargetPosition = glm::mix(a.TargetPosition, b.TargetPosition, t);
    else
        out.TargetPosition = b.HasTarget ? b.TargetPosition : a.TargetPosition;
    out.Pose.Position = BlendPosition(a, b, t, hint, out.TargetPosition);
    out.Pose.Rotation = BlendRotation(a, b, t, hint, out.TargetPosition, out.Pose.Position);
    out.Lens.FieldOfView = glm::mix(a.Lens.FieldOfView, b.Lens.FieldOfView, t);
    out.Lens.NearClipPlane = glm::mix(a.Lens.NearClipPlane, b.Lens.NearClipPlane, t);
    out.Lens.FarClipPlane = glm::mix(a.Lens.FarClipPlane, b.Lens.FarClipPlane, t);
    out.Lens.LensShift = glm::mix(a.Lens.LensShift, b.Lens.LensShift, t);
    return out;
}

}  // namespace CamRig
