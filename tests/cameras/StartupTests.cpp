// The real start-up on content/: the camera rig's template, the cameras the views created, a live
// orbital camera, the blend rule installed from the settings, and a switch to a fixed camera
// through its own list.
#include <gtest/gtest.h>

#include "CamRig/Brain.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "cameras/CameraTransitionBlend.h"
#include "cameras/TalvexCamera.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "cameras/TalvexPivotCamera.h"
#include "support/ModuleWorld.h"

namespace Talvex::Cameras {
namespace {

TalvexCamera* CameraNamed(const std::string& name) {
    for (auto* camera : Engine::FindObjectsOfType<TalvexCamera>(true))
        if (camera->CameraSO && camera->CameraSO->Path() == "Cameras/" + name) return camera;
    return nullptr;
}

TEST(CamerasOnTheRealScene, TheStartUpHasALiveOrbitalCameraAndTheBlendRule) {
    Engine::LogCapture log(true);
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("nb-NO")));
    for (const auto& entry : log.Entries()) EXPECT_LT(entry.level, Engine::LogLevel::Warning) << entry.message;

    auto* main = TalvexCameraManager::ActiveCamera();
    ASSERT_NE(main, nullptr);
    auto* brain = main->GetComponent<CamRig::Brain>();
    ASSERT_NE(brain, nullptr);
    ASSERT_NE(brain->ActiveVirtualCamera(), nullptr);
    auto* orbit = brain->ActiveVirtualCamera()->GetGameObject()->GetComponent<TalvexOrbitalCamera>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_TRUE(orbit->IsLocked());
    const auto* props = CameraTransitionBlend::Properties();
    ASSERT_NE(props, nullptr);
    EXPECT_FLOAT_EQ(brain->DefaultBlend.Time, props->DefaultBlendDuration);

    // Every camera a view shows was created under the views' "Cameras" container, with its
    // identity, a list that activates it and a virtual camera.
    for (const char* name : {"camera-exterior", "camera-cabin", "camera-rear", "camera-wheel",
                             "camera-interior-details", "camera-battery", "camera-charging"}) {
        SCOPED_TRACE(name);
        auto* camera = CameraNamed(name);
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->GetGameObject()->Parent(), nullptr);
        EXPECT_EQ(camera->GetGameObject()->Parent()->Name(), "Cameras");
        EXPECT_EQ(camera->ActivationCommands.size(), 1u);
        camera->StartRoutine(camera->Init());
        EXPECT_TRUE(camera->CamRigVirtualCamera);
    }
    EXPECT_NE(CameraNamed("camera-cabin")->CamRigVirtualCamera->GetGameObject()->GetComponent<TalvexPivotCamera>(), nullptr);

    // The orbit turns when grabbed, as the cursors will let it.
    const glm::vec3 before = main->GetTransform().Position();
    orbit->SetIsLocked(false);
    Input::SetMousePosition({900, 500});
    world.rt.Step(1.0f / 60);
    Input::SetMousePosition({1000, 500});
    world.rt.Step(1.0f / 60);
    EXPECT_GT(glm::distance(main->GetTransform().Position(), before), 0.5f);
    orbit->SetIsLocked(true);

    // To the rear camera: its list completes once the blend the rule timed has ended.
    auto* rear = CameraNamed("camera-rear");
    bool done = false;
    rear->Activate([&] { done = true; });
    world.rt.Step(1.0f / 60);
    ASSERT_TRUE(brain->IsBlending());
    const float seconds = brain->ActiveBlend().Time;
    EXPECT_GT(seconds, props->minDuration);
    EXPECT_LE(seconds, props->maxDuration + 1.0f);
    world.rt.StepSeconds(seconds + 0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(brain->ActiveVirtualCamera(), rear->CamRigVirtualCamera.Get());
}

}  // namespace
}  // namespace Talvex::Cameras
