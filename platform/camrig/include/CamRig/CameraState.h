#pragma once
// What a virtual camera produces each frame and what the brain hands to the
// renderer: a world pose and a lens, plus the target the camera is framing, which
// position blends that orbit a target need.
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace CamRig {

struct LensSettings {
    float FieldOfView = 60.0f;  // vertical, degrees
    float NearClipPlane = 0.1f;
    float FarClipPlane = 5000.0f;
    glm::vec2 LensShift{0.0f};  // in fractions of the sensor size

    template <class V>
    void Visit(V& v) {
        v("FieldOfView", FieldOfView);
        v("NearClipPlane", NearClipPlane);
        v("FarClipPlane", FarClipPlane);
        v("LensShift", LensShift);
    }
    friend bool operator==(const LensSettings&, const LensSettings&) = default;
};

struct CameraPose {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// How a blend moves the camera position between two cameras. The numbers are
// the ones scene data writes.
enum class BlendHint {
    None = 0,                 // straight line between the two positions
    SphericalPosition = 1,    // on a sphere around the target
    CylindricalPosition = 2,  // on a cylinder around the target's vertical axis
};
// Names for the engine's content reader and writer ("SphericalPosition").
const std::vector<std::pair<std::string_view, BlendHint>>& EnumEntries(BlendHint);

struct CameraState {
    CameraPose Pose;
    LensSettings Lens;
    bool HasTarget = false;
    glm::vec3 TargetPosition{0.0f};  // world position the camera frames, when HasTarget
    BlendHint Hint = BlendHint::None;
};

// The up direction of the rig's world; cylindrical blends turn about it.
inline constexpr glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};

bool IsFinite(const glm::vec3& v);
bool IsFinite(const glm::quat& q);
bool IsFinite(const CameraState& s);

// The rotation that looks along `direction` with `up` as close to up as it can;
// `fallback` when the direction is too short or not finite.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up, const glm::quat& fallback);

// The state t of the way from `a` to `b` (t in [0, 1]). With a hint and targets on
// both sides, the position travels around the blended target keeping a blended
// distance to it, and the rotation keeps the target where each camera framed it.
// A degenerate case (a camera on its target) falls back to a straight line.
CameraState Interpolate(const CameraState& a, const CameraState& b, float t, BlendHint hint);

}  // namespace CamRig
