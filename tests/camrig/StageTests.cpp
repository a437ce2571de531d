#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Time.h"
#include "RigFixture.h"

using namespace CamRig;
using namespace CamRigTest;

namespace {

// Axis input from a function of the game time, like the configurator's orbit camera.
struct ScriptedInput : Engine::Component, IAxisInputProvider {
    std::function<float(int axis, double time)> input;
    float GetAxisValue(int axis) override { return input ? input(axis, Engine::Time::GameTime()) : 0.0f; }
};

// Moves its object at a constant velocity.
struct Mover : Engine::Component {
    glm::vec3 velocity{0.0f};
    void Update() override {
        GetTransform().SetPosition(GetTransform().Position() + velocity * Engine::Time::DeltaTime());
    }
};

struct Orbit {
    VirtualCamera* cam;
    PanTiltStage* panTilt;
    FollowStage* follow;
    ScriptedInput* input;
};

Orbit AddOrbit(Rig& rig, Engine::GameObject* target) {
    auto* cam = rig.Camera("Orbit", {0, 0, 0});
    cam->Follow = target;
    auto* go = cam->GetGameObject();
    return {cam, go->AddComponent<PanTiltStage>(), go->AddComponent<FollowStage>(), go->AddComponent<ScriptedInput>()};
}

}  // namespace

TEST(PanTilt, AxesMoveAtTheirSpeedWithinLimitsAndPanWraps) {
    struct Case {
        const char* name;
        float pan, tilt;        // start values
        float panIn, tiltIn;    // constant input over half a second, speed 60 degrees per second
        bool invertTilt;
        float wantPan, wantTilt;
    };
    const std::vector<Case> cases = {
        {"both axes move", 0, 0, 1, -0.5f, false, 30, -15},
        {"pan wraps past 180", 170, 0, 1, 0, false, -160, 0},
        {"pan wraps past -180", -170, 0, -1, 0, false, 160, 0},
        {"tilt stops at its limit", 0, 60, 0, 1, false, 0, 70},
        {"inverted tilt", 0, 0, 0, 1, true, 0, -30},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Rig rig;
        auto orbit = AddOrbit(rig, rig.Object("Car", {0, 0, 0}));
        orbit.panTilt->HorizontalAxis.Value = tc.pan;
        orbit.panTilt->VerticalAxis.Value = tc.tilt;
        orbit.panTilt->HorizontalAxis.MaxSpeed = orbit.panTilt->VerticalAxis.MaxSpeed = 60.0f;
        orbit.panTilt->VerticalAxis.InvertInput = tc.invertTilt;
        rig.Frames(1);  // goes live without moving
        orbit.input->input = [&](int axis, double) { return axis == 0 ? tc.panIn : tc.tiltIn; };
        rig.Frames(30);
        EXPECT_NEAR(orbit.panTilt->HorizontalAxis.Value, tc.wantPan, 1e-3f);
        EXPECT_NEAR(orbit.panTilt->VerticalAxis.Value, tc.wantTilt, 1e-3f);
    }
}

TEST(PanTilt, RecentresAfterTheWaitOverTheRecenteringTime) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        Rig rig;
        auto orbit = AddOrbit(rig, rig.Object("Car", {0, 0, 0}));
        auto& pan = orbit.panTilt->HorizontalAxis;
        pan.Value = 60.0f;
        pan.MaxSpeed = 60.0f;
        pan.Recentering = {true, 1.0f, 2.0f};
        float panInput = 0.0f;
        orbit.input->input = [&](int axis, double) { return axis == 0 ? panInput : 0.0f; };
        auto stepFor = [&](float seconds) { rig.Frames(static_cast<int>(std::lround(seconds / dt)), dt); };
        rig.Frames(1, dt);  // goes live

        panInput = 1.0f;
        stepFor(0.5f);
        EXPECT_NEAR(pan.Value, 90.0f, 1e-3f);
        panInput = 0.0f;
        stepFor(1.0f);
        EXPECT_NEAR(pan.Value, 90.0f, 1e-3f) << "waits a second without input";
        stepFor(1.0f);
        EXPECT_NEAR(pan.Value, 45.0f, 1e-2f) << "half the recentring time: half way (smooth in and out)";
        stepFor(1.0f);
        EXPECT_NEAR(pan.Value, 0.0f, 1e-3f);
        stepFor(0.5f);
        EXPECT_NEAR(pan.Value, 0.0f, 1e-3f);

        // New input cancels recentring; the wait starts again when it stops.
        panInput = 1.0f;
        stepFor(0.5f);
        panInput = 0.0f;
        stepFor(0.9f);
        EXPECT_NEAR(pan.Value, 30.0f, 1e-3f);
        stepFor(0.2f);
        EXPECT_LT(pan.Value, 30.0f);
    }
}

TEST(PanTilt, RecentringAWrappedAxisTakesTheShortWay) {
    Rig rig;
    auto orbit = AddOrbit(rig, rig.Object("Car", {0, 0, 0}));
    auto& pan = orbit.panTilt->HorizontalAxis;
    pan.Value = 170.0f;
    pan.Center = -170.0f;
    pan.Recentering = {true, 0.0f, 1.0f};  // the recentre command's settings: no wait
    rig.Frames(31);
    EXPECT_NEAR(std::abs(pan.Value), 180.0f, 1e-2f) << "through 180, not back through 0";
    rig.Frames(30);
    EXPECT_NEAR(pan.Value, -170.0f, 1e-3f);
}

// The stage finds its input once. Looking on its object every frame would take a provider added
// later at once; the stage takes it only when told to look again, or when the one it reads is
// destroyed.
TEST(PanTilt, FindsItsInputOnceAndLooksAgainWhenToldOrWhenItIsDestroyed) {
    Rig rig;
    auto* go = rig.Camera("Orbit", {0, 0, 0})->GetGameObject();
    auto* panTilt = go->AddComponent<PanTiltStage>();
    auto& pan = panTilt->HorizontalAxis;
    pan.MaxSpeed = 60.0f;  // half a second at input 1: 30 degrees
    auto panBy = [](float input) { return [input](int axis, double) { return axis == 0 ? input : 0.0f; }; };
    rig.Frames(1);  // goes live, with no input on the object

    auto* right = go->AddComponent<ScriptedInput>();
    right->input = panBy(1.0f);
    rig.Frames(30);
    EXPECT_FLOAT_EQ(pan.Value, 0.0f) << "had no input at its first update, and did not look again";
    panTilt->ResolveInputProvider();
    rig.Frames(30);
    EXPECT_NEAR(pan.Value, 30.0f, 1e-3f) << "told to look again";

    auto* left = go->AddComponent<ScriptedInput>();
    left->input = panBy(-1.0f);
    rig.Frames(30);
    EXPECT_NEAR(pan.Value, 60.0f, 1e-3f) << "keeps the input it has";

    Engine::Destroy(right);
    rig.Frames(1);  // gone by the end of this frame at the latest
    const float afterDestroy = pan.Value;
    rig.Frames(30);
    EXPECT_NEAR(pan.Value, afterDestroy - 30.0f, 1e-3f) << "its input destroyed, it takes the next one";

    // Told which provider to read, it reads that one, though another comes first on the object.
    auto* faster = go->AddComponent<ScriptedInput>();
    faster->input = panBy(2.0f);
    panTilt->SetInputProvider(faster);
    rig.Frames(30);
    EXPECT_NEAR(pan.Value, afterDestroy + 30.0f, 1e-3f);
}

TEST(Follow, OrbitsTheTargetAtTheLimitedDistance) {
    struct Case {
        float distance, min, max, expected;
    };
    const std::vector<Case> cases = {{12, 8, 14, 12}, {20, 8, 14, 14}, {2, 8, 14, 8}, {std::nanf(""), 8, 14, 10}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.distance);
        Rig rig;
        auto* car = rig.Object("Car", {1, 2, 3});
        auto orbit = AddOrbit(rig, car);
        orbit.follow->MinimumDistance = tc.min;
        orbit.follow->MaximumDistance = tc.max;
        orbit.follow->CameraDistance = 10;  // a good value first, so a bad one keeps it
        rig.Frames(1);
        orbit.follow->CameraDistance = tc.distance;
        orbit.panTilt->HorizontalAxis.Value = 90.0f;  // looking along +x: the camera sits at -x of the car
        orbit.panTilt->VerticalAxis.Value = 30.0f;    // looking down
        rig.Frames(1);
        glm::vec3 p = rig.Position();
        EXPECT_NEAR(glm::distance(p, car->GetTransform().Position()), tc.expected, 1e-3f);
        EXPECT_LT(p.x, 1.0f);
        EXPECT_GT(p.y, 2.0f);
        glm::vec3 forward = rig.brain->Output().Pose.Rotation * glm::vec3(0, 0, 1);
        EXPECT_GT(glm::dot(forward, glm::normalize(car->GetTransform().Position() - p)), 0.99999f);
    }
}

// The same second of a moving target and a turning camera, at 60 and at 30 frames
// per second. The damping is solved exactly for a target moving in a straight line;
// here the goal also turns, so the two runs differ slightly: about 0.1 mm, held to
// 1 mm, on a 6 m orbit of a target moving 1.2 m/s, where plain per-frame smoothing
// differs by about 2 cm.
TEST(Follow, DampingGivesTheSamePoseAtAnyFrameRate) {
    auto run = [](int frames, float dt) {
        Rig rig;
        auto* car = rig.Object("Car", {0, 0, 0});
        car->AddComponent<Mover>()->velocity = {1.2f, 0.0f, 0.3f};
        auto orbit = AddOrbit(rig, car);
        orbit.follow->CameraDistance = 6.0f;
        orbit.follow->Damping = 0.4f;
        orbit.panTilt->HorizontalAxis.MaxSpeed = orbit.panTilt->VerticalAxis.MaxSpeed = 40.0f;
        orbit.input->input = [](int axis, double) { return axis == 0 ? 0.75f : 0.25f; };
        rig.Frames(1, 0.0f);  // goes live and places the camera without time passing
        rig.Frames(frames, dt);
        return std::make_pair(rig.brain->Output(), car->GetTransform().Position());
    };
    auto [at60, car60] = run(60, 1.0f / 60.0f);
    auto [at30, car30] = run(30, 1.0f / 30.0f);
    ASSERT_NEAR(glm::distance(car60, car30), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(at60.Pose.Position, at30.Pose.Position), 0.0f, 1e-3f);
    EXPECT_GT(glm::abs(glm::dot(at60.Pose.Rotation, at30.Pose.Rotation)), 0.999999f);
    EXPECT_GT(glm::distance(at60.Pose.Position, car60), 6.05f) << "the damping lags behind the target";
}
