/*
 * Checks the path a camera takes around its target while two cameras blend, for the spherical,
 * cylindrical and no-hint modes. The first test runs whole blends through the brain and compares
 * each frame with the weight the brain reports. The other two call Interpolate directly on
 * hand-made states, for positions where the direction around the target is missing or ambiguous.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CamRig/Brain.h"
#include "CamRig/CameraState.h"
#include "CamRig/VirtualCamera.h"
#include "RigFixture.h"

using namespace CamRig;
using namespace CamRigTest;

namespace {
// The distance from the vertical axis through the origin, where the target stands; this is the
// cylinder's radius. Height is left out, so (10, 3, 0) gives 10.
float Horizontal(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

struct HintCase {
    const char* name;
    BlendHint hint;
    // The sphere case needs equal distances at both ends: (0, 6, 8) is also 10 from the origin, as
    // 36 + 64 = 100.
    glm::vec3 from, to;  // camera positions around a target at the origin
    // What must hold on every frame of the blend, at weight w.
    std::function<void(glm::vec3 position, float w)> check;
};
}  // namespace

TEST(BlendHint, SphereKeepsTheDistanceCylinderKeepsTheRadiusLineCutsThrough) {
    const std::vector<HintCase> cases = {
        {"sphere: distance 10 all the way", BlendHint::SphericalPosition, {10, 0, 0}, {0, 6, 8},
         [](glm::vec3 p, float) { EXPECT_NEAR(glm::length(p), 10.0f, 1e-3f); }},
        {"cylinder: radius 10 all the way, height straight", BlendHint::CylindricalPosition, {10, 3, 0}, {0, 7, 10},
         [](glm::vec3 p, float w) {
             EXPECT_NEAR(Horizontal(p), 10.0f, 1e-3f);
             // Height follows the weight in a straight line from 3 to 7, so it is 5 at half
             // weight.
             EXPECT_NEAR(p.y, 3.0f + 4.0f * w, 1e-3f);
         }},
        {"cylinder: differing radii are blended", BlendHint::CylindricalPosition, {10, 0, 0}, {0, 0, 6},
         [](glm::vec3 p, float w) { EXPECT_NEAR(Horizontal(p), 10.0f + (6.0f - 10.0f) * w, 1e-3f); }},
        {"no hint: a straight line, closer to the target half-way", BlendHint::None, {10, 0, 0}, {0, 0, 10},
         [](glm::vec3 p, float w) {
             EXPECT_NEAR(p.x, 10.0f - 10.0f * w, 1e-3f);
             EXPECT_NEAR(p.z, 10.0f * w, 1e-3f);
         }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Rig rig;
        // Eased, so weight and elapsed time differ. That is why the checks receive the brain's
        // weight and do not work it out from the frame number.
        rig.brain->DefaultBlend = {BlendStyle::EaseInOut, 1.0f, {}};
        auto* target = rig.Object("Car", {0, 0, 0});
        auto* a = rig.Camera("A", tc.from);
        auto* b = rig.Camera("B", tc.to, 0);
        for (auto* c : {a, b}) {
            c->LookAt = target;
            c->Hint = tc.hint;
        }
        rig.Frames(1);
        b->Priority = 20;
        float sphereHalfWay = 0.0f;
        for (int f = 0; f <= 60; ++f) {
            rig.Frames(1);
            glm::vec3 p = rig.Position();
            tc.check(p, rig.brain->BlendWeight());
            // Kept for each case but used only without a hint, where half-way is (5, 0, 5), at a
            // distance of sqrt(50), about 7.07. The distance is smallest there, so a weight
            // slightly off one half hardly changes it.
            if (f == 30) sphereHalfWay = glm::length(p);
            // Both cameras face the car, so a blend around it keeps facing it.
            if (tc.hint == BlendHint::None) continue;
            glm::vec3 forward = rig.brain->Output().Pose.Rotation * glm::vec3(0, 0, 1);
            // A dot product of 0.9999 allows about 0.8 degrees between the view direction and the
            // direction to the target.
            EXPECT_GT(glm::dot(forward, glm::normalize(-p)), 0.9999f) << "frame " << f;
        }
        EXPECT_FALSE(rig.brain->IsBlending());
        EXPECT_NEAR(glm::distance(rig.Position(), tc.to), 0.0f, 1e-4f);
        if (tc.hint == BlendHint::None) EXPECT_NEAR(sphereHalfWay, std::sqrt(50.0f), 1e-2f);
    }
}

TEST(BlendHint, InterpolateFallsBackToALineWhenACameraSitsOnItsTarget) {
    CameraState a, b;
    a.Pose.Position = {0, 0, 0};  // on its target
    a.HasTarget = true;
    b.Pose.Position = {0, 0, -10};
    b.HasTarget = true;
    for (BlendHint hint : {BlendHint::SphericalPosition, BlendHint::CylindricalPosition}) {
        for (float t : {0.0f, 0.3f, 1.0f, std::nanf("")}) {
            CameraState s = Interpolate(a, b, t, hint);
            ASSERT_TRUE(IsFinite(s));
            // A NaN weight only has to give a finite state; no position is defined for it. For the
            // others the line runs from 0 to -10, so 0.3 gives -3.
            if (std::isfinite(t)) EXPECT_NEAR(s.Pose.Position.z, -10.0f * t, 1e-4f);
        }
    }
}

TEST(BlendHint, OppositeSidesOfTheTargetTurnAroundTheVertical) {
    // Exactly opposite directions have no single shortest arc; the rig turns about up.
    CameraState a, b;
    a.Pose.Position = {10, 0, 0};
    b.Pose.Position = {-10, 0, 0};
    a.HasTarget = b.HasTarget = true;
    a.Pose.Rotation = LookRotation(-a.Pose.Position, WorldUp, {});
    b.Pose.Rotation = LookRotation(-b.Pose.Position, WorldUp, {});
    for (BlendHint hint : {BlendHint::SphericalPosition, BlendHint::CylindricalPosition}) {
        CameraState s = Interpolate(a, b, 0.5f, hint);
        ASSERT_TRUE(IsFinite(s));
        // Staying level rules out an arc over the top, and the length of 10 rules out a straight
        // line, which would pass through the target. Which side the camera goes round is left
        // open.
        EXPECT_NEAR(s.Pose.Position.y, 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(s.Pose.Position), 10.0f, 1e-3f);
    }
}
