/*
 * Checks the spline path's geometry and the follower that travels along it. Test paths are shapes
 * with known answers, a straight line and a circle, so lengths, positions and closest points can
 * be compared with plain arithmetic. Path units count waypoints, Distance counts world length and
 * Normalized runs from 0 to 1, and most checks convert between them. Open paths clamp at their
 * ends, looped ones wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "CamRig/PathFollower.h"
#include "CamRig/SmoothPath.h"
#include "Engine/Log.h"
#include "RigFixture.h"

using namespace CamRig;
using namespace CamRigTest;

namespace {
// Waypoints are relative to the path's object: with the origin at (0, 5, 0), a waypoint at (1, 0,
// 0) is found at (1, 5, 0) in the world.
SmoothPath* MakePath(Rig& rig, std::vector<glm::vec3> points, bool looped, glm::vec3 origin = {0, 0, 0}) {
    auto* path = rig.Object("Path", origin)->AddComponent<SmoothPath>();
    path->Waypoints = std::move(points);
    path->Looped = looped;
    return path;
}

// The points start on +x and turn towards +z. The start is not repeated at the end, because a
// looped path joins the last point to the first by itself.
std::vector<glm::vec3> Circle(int n, float radius) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < n; ++i) {
        float a = glm::two_pi<float>() * float(i) / float(n);
        p.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a)});
    }
    return p;
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) { EXPECT_LT(glm::distance(a, b), tol) << a.x << "," << a.y << "," << a.z; }
}  // namespace

// Evenly spaced waypoints on a line make the spline that line, travelled evenly,
// so every unit converts exactly.
TEST(SmoothPath, StraightLineConvertsUnitsExactly) {
    Rig rig;
    auto* path = MakePath(rig, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false, {0, 5, 0});
    EXPECT_NEAR(path->PathLength(), 4.0f, 1e-4f);
    // Five waypoints on an open path make four segments, so positions run from 0 to 4.
    EXPECT_FLOAT_EQ(path->MaxPosition(), 4.0f);
    struct Case {
        float position;
        PositionUnits units;
        float x;
    };
    const std::vector<Case> cases = {
        {2.5f, PositionUnits::Distance, 2.5f},   {0.25f, PositionUnits::Normalized, 1.0f},
        {1.5f, PositionUnits::PathUnits, 1.5f},  {10.0f, PositionUnits::Distance, 4.0f},  // an open path clamps
        {-1.0f, PositionUnits::Distance, 0.0f},  {std::nanf(""), PositionUnits::Distance, 0.0f},
    };
    // For example, Normalized 0.25 of length 4 is x = 1, and a position that is not a number
    // counts as the start. The y of 5 comes from the path object's origin.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        ExpectNear(path->EvaluatePosition(c.position, c.units), {c.x, 5, 0}, 1e-4f);
    }
    EXPECT_NEAR(path->ToPathUnits(3.2f, PositionUnits::Distance), 3.2f, 1e-4f);
    EXPECT_NEAR(path->FromPathUnits(1.0f, PositionUnits::Normalized), 0.25f, 1e-4f);
    ExpectNear(path->EvaluateTangent(2.0f), {1, 0, 0}, 1e-5f);
    // The orientation turns the local forward axis, +z, onto the tangent.
    ExpectNear(path->EvaluateOrientation(2.0f) * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-5f);

    // Closest point to an off-line point: its projection, in world space.
    float u = path->FindClosestPoint({2.3f, 9.0f, 1.0f});
    // The closest point comes back in path units, so it is converted before being compared with a
    // distance.
    EXPECT_NEAR(path->FromPathUnits(u, PositionUnits::Distance), 2.3f, 1e-3f);
    EXPECT_NEAR(path->FindClosestPoint({-3, 5, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(path->FindClosestPoint({9, 5, 0}), 4.0f, 1e-4f);
    // A search window around segment 0 cannot see past segment 1.
    EXPECT_NEAR(path->FindClosestPoint({3.5f, 5, 0}, 0, 1), 2.0f, 1e-4f);
}

TEST(SmoothPath, LoopedCircleHasItsCircumferenceAndFindsTheNearestAngle) {
    Rig rig;
    const float r = 5.0f;
    auto* path = MakePath(rig, Circle(16, r), true);
    const float circumference = glm::two_pi<float>() * r;
    // The tolerance is tight enough to require a real curve: straight chords between the 16 points
    // would come out about 0.64% short, against the 0.2% allowed.
    EXPECT_NEAR(path->PathLength(), circumference, circumference * 0.002f);
    // Closing the loop adds a segment, so 16 waypoints give 16 here, where an open path would give
    // 15.
    EXPECT_FLOAT_EQ(path->MaxPosition(), 16.0f);
    for (float d = 0.0f; d < circumference; d += 1.3f) {
        glm::vec3 p = path->EvaluatePosition(d, PositionUnits::Distance);
        EXPECT_NEAR(glm::length(p), r, r * 0.002f);
        // Distance along an (almost) circle is the angle times the radius.
        float angle = std::atan2(p.z, p.x);
        // atan2 gives angles from -π to π, while distance grows from 0 to a full turn, so the
        // lower half is shifted up.
        if (angle < 0) angle += glm::two_pi<float>();
        EXPECT_NEAR(angle * r, d, 0.02f);
    }
    ExpectNear(path->EvaluatePosition(path->PathLength() + 1.0f, PositionUnits::Distance),
               path->EvaluatePosition(1.0f, PositionUnits::Distance), 1e-3f);
    ExpectNear(path->EvaluatePosition(-0.25f, PositionUnits::Normalized),
               path->EvaluatePosition(0.75f, PositionUnits::Normalized), 1e-3f);
    // 359 degrees lies on the closing segment between the last waypoint and the first, which a
    // search that stops at the last waypoint would miss.
    for (float deg : {10.0f, 95.0f, 200.0f, 359.0f}) {
        SCOPED_TRACE(deg);
        float a = glm::radians(deg);
        // The point is outside the circle and above its plane, but the nearest point on the path
        // still has the same angle.
        glm::vec3 outside{12.0f * std::cos(a), 3.0f, 12.0f * std::sin(a)};
        float u = path->FindClosestPoint(outside);
        ExpectNear(path->EvaluatePosition(u), {r * std::cos(a), 0, r * std::sin(a)}, 0.02f);
    }
}

TEST(SmoothPath, FewOrCoincidentWaypointsStayFiniteAndSayWhy) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        float length;
        std::size_t logLines;
    };
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {"no waypoints", {}, 0.0f, 1},
        {"one waypoint", {{1, 2, 3}}, 0.0f, 1},
        {"all in one place", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0.0f, 1},
        {"two coincident in a line", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}, -1.0f, 0},
        {"a waypoint not a number", {{0, 0, 0}, {nan, 0, 0}, {2, 0, 0}}, 2.0f, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Rig rig;
        Engine::LogCapture log;
        auto* path = MakePath(rig, tc.points, false);
        float length = path->PathLength();
        EXPECT_TRUE(std::isfinite(length));
        // A negative expected length means that the row checks only that the length is finite.
        if (tc.length >= 0.0f) EXPECT_NEAR(length, tc.length, 1e-4f);
        for (auto units : {PositionUnits::PathUnits, PositionUnits::Distance, PositionUnits::Normalized}) {
            // 7 lies beyond the end of each of these paths in all three units, so clamping is
            // covered too.
            for (float pos : {0.0f, 0.5f, 1.0f, 7.0f}) {
                EXPECT_TRUE(IsFinite(path->EvaluatePosition(pos, units)));
                EXPECT_TRUE(IsFinite(path->EvaluateTangent(pos, units)));
                EXPECT_TRUE(IsFinite(path->EvaluateOrientation(pos, units)));
                EXPECT_TRUE(std::isfinite(path->ToPathUnits(pos, units)));
                EXPECT_TRUE(std::isfinite(path->FromPathUnits(pos, units)));
            }
        }
        EXPECT_TRUE(std::isfinite(path->FindClosestPoint({1, 1, 1})));
        // One more query after the many above, to show that asking again does not log again.
        path->PathLength();
        EXPECT_EQ(log.Count("CamRig"), tc.logLines) << "one line per content, not per query";
    }
}

TEST(PathFollower, MovesAtItsSpeedClampsOrWrapsAndArrivesAtAGoal) {
    Rig rig;
    auto* line = MakePath(rig, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false);
    auto* cart = rig.Object("Cart", {0, 0, 0})->AddComponent<PathFollower>();
    cart->Path = line;
    cart->Speed = 2.0f;
    // One second at speed 2. Waypoints are 1 unit apart, so path units and distance agree here.
    rig.Frames(60);
    EXPECT_NEAR(cart->Position, 2.0f, 1e-3f);
    ExpectNear(cart->GetTransform().Position(), {2, 0, 0}, 1e-3f);
    ExpectNear(cart->GetTransform().Forward(), {1, 0, 0}, 1e-5f);
    // Two more seconds would carry the cart to 6, well past the end at 4.
    rig.Frames(120);
    EXPECT_FLOAT_EQ(cart->Position, 4.0f) << "an open path stops the cart at its end";

    int arrived = 0;
    cart->Arrived.Add(Engine::EventKey::Tag(&arrived), [&] { ++arrived; });
    cart->MoveTo(1.0f);
    // The goal lies behind the cart: 3 units at speed 2 take 1.5 s, or 90 frames. After 89 it is
    // still about 0.03 short.
    rig.Frames(89);
    EXPECT_EQ(arrived, 0);
    EXPECT_GT(cart->Position, 1.0f);
    rig.Frames(2);
    EXPECT_EQ(arrived, 1);
    EXPECT_FLOAT_EQ(cart->Position, 1.0f);
    rig.Frames(10);
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(cart->Position, 1.0f + 2.0f * 10.0f / 60.0f, 1e-3f) << "after arriving it goes on at its speed";

    cart->Speed = 0.0f;
    // The object moves within this call; no frame is stepped before the check.
    cart->SetPosition(3.5f);
    ExpectNear(cart->GetTransform().Position(), {3.5f, 0, 0}, 1e-4f);

    auto* ring = MakePath(rig, Circle(12, 2.0f), true);
    cart->Path = ring;
    cart->Units = PositionUnits::Normalized;
    cart->SetPosition(0.9f);
    cart->Speed = 0.5f;  // half a lap per second
    // Speed is in the follower's units per second: 0.9 + 0.5 × 0.5 = 1.15, which wraps to 0.15.
    rig.Frames(30);
    EXPECT_NEAR(cart->Position, 0.15f, 1e-3f) << "a looped path wraps";
    EXPECT_NEAR(glm::length(cart->GetTransform().Position()), 2.0f, 0.01f);
}
