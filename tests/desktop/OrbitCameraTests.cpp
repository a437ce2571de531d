/*
 * Checks the orbit camera as plain arithmetic, with no window or scene. An orbit is built from a
 * start position and a target, which it turns into yaw, pitch and distance, clamping the last two
 * to their limits. Drags and zooms change those values, and the position and forward direction
 * must keep agreeing with them. The last step copies the result onto a game object's transform.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "OrbitCamera.h"

namespace {

using Preview::OrbitCamera;

constexpr glm::vec3 Target{0.0f, 0.65f, 0.0f};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(OrbitCamera, StartsWhereTheCameraStandsAndLooksAtTheTarget) {
    // Inside the limits the orbit reproduces the position; outside, it is pulled in.
    struct Case {
        glm::vec3 from;
        // In the first case the offset from the target is (7.2, 1.95, 6.4), 9.83 long. Its rise of
        // 1.95 over 9.63 along the ground gives 11.44 degrees.
        float pitch, distance;
    } cases[] = {
        {{7.2f, 2.6f, 6.4f}, 11.44f, 9.83f},
        {{0.0f, 0.65f, -10.0f}, OrbitCamera::MinPitch, 10.0f},   // level: raised to the lowest pitch
        {{0.0f, 40.0f, 0.5f}, OrbitCamera::MaxPitch, 25.0f},     // overhead and far: clamped both ways
        {{1.0f, 1.0f, 1.0f}, 13.9f, OrbitCamera::MinDistance},    // too near: moved out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
        const OrbitCamera orbit(c.from, Target);
        EXPECT_NEAR(orbit.Pitch(), c.pitch, 0.05f);
        EXPECT_NEAR(orbit.Distance(), c.distance, 0.01f);
        EXPECT_NEAR(glm::length(orbit.Position() - Target), orbit.Distance(), 1e-3f);
        ExpectNear(glm::normalize(Target - orbit.Position()), orbit.Forward());
    }
    ExpectNear(OrbitCamera({7.2f, 2.6f, 6.4f}, Target).Position(), {7.2f, 2.6f, 6.4f});
}

TEST(OrbitCamera, DragTurnsAroundTheTargetAndZoomKeepsTheDirection) {
    OrbitCamera orbit({0.0f, 3.0f, -10.0f}, Target);
    const float distance = orbit.Distance();
    orbit.Drag(300.0f, 0.0f);  // 90 degrees to the side
    EXPECT_NEAR(orbit.Distance(), distance, 1e-4f);
    EXPECT_NEAR(orbit.Yaw(), 90.0f, 1e-3f);
    EXPECT_LT(orbit.Position().x, -9.0f) << "looking along +X from the -X side";

    orbit.Drag(0.0f, 10000.0f);
    EXPECT_FLOAT_EQ(orbit.Pitch(), OrbitCamera::MaxPitch);
    orbit.Drag(0.0f, -10000.0f);
    EXPECT_FLOAT_EQ(orbit.Pitch(), OrbitCamera::MinPitch);
    // 300 units gave 90 degrees, so 1200 make a full turn; without wrapping, the yaw would now be
    // 1170.
    orbit.Drag(1200.0f * 3, 0.0f);  // whole turns leave the yaw in range
    EXPECT_LE(std::abs(orbit.Yaw()), 180.0f);

    const glm::vec3 forward = orbit.Forward();
    orbit.Zoom(2.0f);
    // Each zoom step multiplies the distance by 0.9, so two steps give 0.81 and negative steps
    // move away.
    EXPECT_NEAR(orbit.Distance(), distance * 0.81f, 1e-3f);
    ExpectNear(orbit.Forward(), forward);
    orbit.Zoom(-100.0f);
    EXPECT_FLOAT_EQ(orbit.Distance(), OrbitCamera::MaxDistance);
    orbit.Zoom(100.0f);
    EXPECT_FLOAT_EQ(orbit.Distance(), OrbitCamera::MinDistance);
}

TEST(OrbitCamera, ApplyPointsTheCamerasForwardAxisAtTheTarget) {
    OrbitCamera orbit({5.0f, 2.0f, 4.0f}, Target);
    // Turns both angles off the axes, so that a swapped axis or sign would show.
    orbit.Drag(-137.0f, 41.0f);
    Engine::GameObject camera;
    orbit.Apply(camera);
    const auto& t = camera.GetTransform();
    ExpectNear(t.localPosition, orbit.Position());
    // Cameras look along their object's +Z.
    ExpectNear(t.localRotation * glm::vec3(0, 0, 1), glm::normalize(Target - t.localPosition));
    // And keep +Y up: no roll.
    EXPECT_NEAR((t.localRotation * glm::vec3(1, 0, 0)).y, 0.0f, 1e-4f);
}

}  // namespace
