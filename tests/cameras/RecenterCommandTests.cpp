// The recentring command brings a camera's pan/tilt to its centre over the settings' time, holds
// its list for that time, and gives the axes back to the user afterwards.
#include <gtest/gtest.h>

#include "CamRig/PanTiltStage.h"
#include "CameraWorld.h"
#include "Engine/Log.h"
#include "Engine/Time.h"
#include "cameras/CameraTransitionBlend.h"
#include "cameras/RecenterPOVCameraCommand.h"
#include "commands/TalvexCommandExecutor.h"

namespace Talvex::Cameras {
namespace {

TEST(RecenterPOVCameraCommand, RecentresOverTheSettingsTimeAndThenLetsGo) {
    Testing::CameraWorld world;
    auto rooted = world.Camera("Cabin", glm::vec3(0.0f, 1.2f, 0.0f));
    auto* stage = rooted.cam->GetGameObject()->AddComponent<CamRig::PanTiltStage>();
    stage->HorizontalAxis.Value = 90.0f;
    stage->VerticalAxis.Value = -20.0f;
    auto* command = Engine::CreateGameObject("Recenter")->AddComponent<RecenterPOVCameraCommand>();
    // The command is given its camera before it runs. Both axes were turned away first, to 90 and
    // -20 degrees, so there is something to recentre.
    command->_camera = rooted.cam;
    const auto* properties = CameraTransitionBlend::Properties();
    // Properties can be null in this world, so the fallback reads the same field from
    // default-constructed settings.
    const float duration = properties ? properties->RecenteringPOVDuration : CamerasTransitionProperties{}.RecenteringPOVDuration;
    ASSERT_GT(duration, 0.1f);

    bool completed = false;
    Commands::TalvexCommandExecutor::Instance()->ExecuteCommands(nullptr, {command}, [&] { completed = true; });
    // No frame has run since ExecuteCommands, so the command must set up the axes as it starts.
    // Each axis is expected to recentre in half the duration, while the list is held for all of
    // it.
    EXPECT_TRUE(stage->HorizontalAxis.Recentering.Enabled);
    EXPECT_FLOAT_EQ(stage->HorizontalAxis.Recentering.RecenteringTime, duration * 0.5f);
    EXPECT_FLOAT_EQ(stage->VerticalAxis.Recentering.WaitTime, 0.0f);
    world.rt.StepSeconds(duration * 0.9);
    EXPECT_FALSE(completed) << "the list waits for the recentring time";
    // The two steps add up to 1.1 durations: the check at 0.9 catches a list that ends early, this
    // one a list that hangs.
    world.rt.StepSeconds(duration * 0.2);
    EXPECT_TRUE(completed);
    EXPECT_NEAR(stage->HorizontalAxis.Value, stage->HorizontalAxis.Center, 0.5f);
    EXPECT_NEAR(stage->VerticalAxis.Value, stage->VerticalAxis.Center, 0.5f);
    EXPECT_FALSE(stage->HorizontalAxis.Recentering.Enabled) << "the user steers again";
    EXPECT_FALSE(stage->VerticalAxis.Recentering.Enabled);
}

TEST(RecenterPOVCameraCommand, ACameraWithoutAPanTiltStageIsOneLineAndEnds) {
    Testing::CameraWorld world;
    Engine::LogCapture log;
    auto rooted = world.Camera("Fixed", glm::vec3(0.0f, 1.0f, 5.0f));
    auto* command = Engine::CreateGameObject("Recenter")->AddComponent<RecenterPOVCameraCommand>();
    command->_camera = rooted.cam;
    bool completed = false;
    Commands::TalvexCommandExecutor::Instance()->ExecuteCommands(nullptr, {command}, [&] { completed = true; });
    // No frame is stepped here, so a command with nothing to move must complete inside the
    // ExecuteCommands call. It reports one error but does not block the list.
    EXPECT_TRUE(completed);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace Talvex::Cameras
