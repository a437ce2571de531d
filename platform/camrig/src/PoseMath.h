#pragma once
// Small vector helpers shared by the blends, the stages and the paths.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace CamRig::Detail {

inline constexpr float kEpsilon = 1e-5f;

// A vector perpendicular to `v` (unit length), preferring the plane of `hint`.
inline glm::vec3 Perpendicular(const glm::vec3& v, const glm::vec3& hint) {
    glm::vec3 p = hint - v * glm::dot(v, hint);
    if (glm::length(p) < kEpsilon) p = glm::cross(v, std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    return glm::normalize(p);
}

// Turns unit vector `u` towards unit vector `v` by the fraction t of the angle between
// them. Opposite vectors turn about `axisHint` (or about any axis perpendicular to u).
inline glm::vec3 SlerpDirection(const glm::vec3& u, const glm::vec3& v, float t, const glm::vec3& axisHint) {
    float d = std::clamp(glm::dot(u, v), -1.0f, 1.0f);
    if (d > 0.99999f) return glm::normalize(glm::mix(u, v, t));
    glm::vec3 axis = glm::cross(u, v);
    float len = glm::length(axis);
    axis = len < kEpsilon ? Perpendicular(u, axisHint) : axis / len;
    return glm::angleAxis(std::acos(d) * t, axis) * u;
}

// The shortest rotation taking unit vector `from` onto unit vector `to`.
inline glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    float d = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    if (d > 0.99999f) return glm::quat(1, 0, 0, 0);
    if (d < -0.99999f) return glm::angleAxis(glm::pi<float>(), Perpendicular(from, glm::vec3(0, 1, 0)));
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to)));
}

// Shortest signed difference of two angles in degrees, in [-180, 180).
inline float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

}  // namespace CamRig::Detail
