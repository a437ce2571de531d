// Input the cameras cannot trust: pointer jumps and values that are not numbers, frames without
// time, a camera on its own target, blends of no or negative time. No pose that is not a number
// ever reaches the camera object, and content at fault is one line.
#include <gtest/gtest.h>

#include <limits>

#include "CameraWorld.h"
#include "Engine/Log.h"
#include "cameras/CameraTransitionBlend.h"

namespace Talvex::Cameras {
namespace {

using namespace Testing;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CameraBadInput, PointerJumpsNaNsAndFramesWithoutTimeNeverReachThePose) {
    CameraWorld w;
    auto* orbit = w.Orbital();
    auto* driver = w.main->AddComponent<ZoomDriver>();
    driver->camera = orbit;
    w.Frames(1);
    orbit->SetIsLocked(false);
    orbit->rotationInertia = 0.3f;
    Engine::LogCapture log;
    const glm::vec2 jumps[] = {{0, 0},   {Input::MaxCoordinate, -Input::MaxCoordinate}, {kNaN, 3}, {-Input::MaxCoordinate, kInf},
                               {10, 10}, {Input::MaxCoordinate, Input::MaxCoordinate}};
    const float frameTimes[] = {kFrame, 0.0f, kFrame, 1e-7f, 0.0f, 0.25f};
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(jumps); ++i) {
            Input::SetMousePosition(jumps[i]);
            Input::AddScroll({0, i % 2 ? 1e30f : -1e30f});
            Input::BeginTouch(1, jumps[i]);
            Input::BeginTouch(2, -jumps[i]);
            Input::MoveTouch(2, jumps[(i + 1) % std::size(jumps)]);
            w.rt.Step(frameTimes[i]);
            ASSERT_TRUE(w.PoseFinite()) << "round " << round << ", jump " << i;
            ASSERT_GE(orbit->Distance(), 8.0f);
            ASSERT_LE(orbit->Distance(), 14.0f);
            Input::EndTouch(1);
            Input::EndTouch(2);
        }
    }
    orbit->SetIsLocked(true);
    w.Frames(60);
    EXPECT_TRUE(w.PoseFinite());
}

TEST(CameraBadInput, AScriptedDirectionThatIsNotANumberIsOneLineAndNoTurn) {
    CameraWorld w;
    auto* orbit = w.Orbital();
    w.Frames(1);
    const glm::vec3 before = w.main->GetTransform().Position();
    orbit->IsDrivenByAnimation = true;
    orbit->SetAnimationDirection({kNaN, kInf, 0});
    Engine::LogCapture log;
    w.Frames(30);
    EXPECT_TRUE(w.PoseFinite());
    EXPECT_EQ(w.main->GetTransform().Position(), before);
    EXPECT_EQ(log.Count("scripted direction"), 1u);
}

TEST(CameraBadInput, AZoomRangeTheWrongWayRoundIsOneLineAndSortedAndACameraOnItsTargetStaysFinite) {
    CameraWorld w;
    auto* orbit = w.Orbital();
    orbit->zoomRange = {14, -8};
    orbit->startingCameraDistance = 0.0f;
    Engine::LogCapture log;
    w.Frames(1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("zoomRange"));
    EXPECT_EQ(orbit->zoomRange, glm::vec2(0, 14));
    // Distance 0: the camera sits on its target and still has a pose.
    orbit->IsDrivenByAnimation = true;
    orbit->SetAnimationDirection({1, 1, 0});
    w.Frames(30);
    EXPECT_TRUE(w.PoseFinite());
    EXPECT_NEAR(glm::length(w.main->GetTransform().Position()), 0.0f, 1e-4f);
}

TEST(CameraBadInput, BlendsOfNoOrNegativeTimeCutAndABlendFromACameraOnItsTargetStaysFinite) {
    CameraWorld w;
    auto* props = w.Constants().Camera.CamerasTransitionProperties.Get();
    props->minDuration = -1.0f;
    props->maxDuration = -3.0f;
    props->maxDistance = 0.0f;
    props->camerasWithSphericalBlendHints.clear();
    props->ignoredCamerasForTiming.clear();
    Engine::LogCapture log;
    w.main->AddComponent<CameraTransitionBlend>();
    // One line for each field that cannot work.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains("minDuration"));
    EXPECT_TRUE(log.Contains("maxDistance"));

    // Same place, same orientation: 0 s, a cut.
    auto a = w.Camera("A", {0, 0, 0}, glm::quat(1, 0, 0, 0), w.Identity("a"), 20);
    auto b = w.Camera("B", {0, 0, 0}, glm::quat(1, 0, 0, 0), w.Identity("b"));
    w.Frames(1);
    b.cam->Priority = 30;
    w.Frames(1);
    EXPECT_FALSE(w.brain->IsBlending());
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), b.cam);

    // A camera standing on the target it looks at, blended on a sphere to an orbiting one.
    props->minDuration = 0.5f;
    props->maxDuration = 1.0f;
    props->maxDistance = 10.0f;
    CameraTransitionBlend::RecomputeFactors(*props);
    props->camerasWithSphericalBlendHints.emplace_back(a.root->CameraSO);
    auto* target = Engine::CreateGameObject("Target");
    a.cam->LookAt = target;
    a.cam->GetGameObject()->GetTransform().SetPosition({0, 0, 0});
    b.cam->Follow = target;
    b.cam->GetGameObject()->AddComponent<CamRig::FollowStage>()->CameraDistance = 6.0f;
    b.cam->GetGameObject()->AddComponent<CamRig::PanTiltStage>()->HorizontalAxis.Value = 120.0f;
    a.cam->Priority = 40;
    w.Frames(1);
    b.cam->Priority = 50;
    for (int i = 0; i < 90; ++i) {
        w.Frames(1);
        ASSERT_TRUE(w.PoseFinite()) << "frame " << i;
    }
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), b.cam);
}

}  // namespace
}  // namespace Talvex::Cameras
