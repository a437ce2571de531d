// One frame of the cameras on the rig: 20 configurator cameras around the car, the orbital one
// steered, the blend rule installed, and one blend running (a new one timed by the rule each
// time the last ends, or every frame); and a frame of a drag on the exterior camera alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "cameras/CameraSO.h"
#include "cameras/CameraTransitionBlend.h"
#include "cameras/TalvexCamera.h"
#include "cameras/TalvexOrbitalCamera.h"

namespace {

using namespace Talvex::Cameras;

struct Cameras20 {
    Engine::Runtime runtime{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    CamRig::Brain* brain = nullptr;
    TalvexOrbitalCamera* orbit = nullptr;
    std::vector<CamRig::VirtualCamera*> cameras;

    Cameras20() {
        auto* car = Engine::CreateGameObject("Car");
        auto* main = Engine::CreateGameObject("Main Camera");
        brain = main->AddComponent<CamRig::Brain>();
        main->AddComponent<CameraTransitionBlend>();
        auto* spherical = CameraTransitionBlend::Properties();
        for (int i = 0; i < 20; ++i) {
            auto* root = Engine::CreateGameObject("Camera " + std::to_string(i));
            auto* camera = root->AddComponent<TalvexCamera>();
            auto so = std::make_unique<CameraSO>();
            camera->CameraSO = static_cast<CameraSO*>(Engine::Resources::Add("Bench/camera-" + std::to_string(i), std::move(so)));
            if (spherical && i % 3 == 0) spherical->camerasWithSphericalBlendHints.emplace_back(camera->CameraSO);
            auto* go = root->CreateChild("VCam " + std::to_string(i));
            auto* cam = go->AddComponent<CamRig::VirtualCamera>();
            cam->Follow = car;
            auto* panTilt = go->AddComponent<CamRig::PanTiltStage>();
            panTilt->HorizontalAxis.Value = 18.0f * static_cast<float>(i);
            panTilt->VerticalAxis.Value = 5.0f + static_cast<float>(i);
            go->AddComponent<CamRig::FollowStage>()->CameraDistance = 8.0f + 0.2f * static_cast<float>(i);
            if (i == 0) orbit = go->AddComponent<TalvexOrbitalCamera>();
            cameras.push_back(cam);
        }
        runtime.Step(1.0f / 60.0f);  // starts the orbital camera
        orbit->IsDrivenByAnimation = true;
        orbit->SetAnimationDirection({0.5f, 0.1f, 0.0f});
    }
    void Frame() {
        brain->UpdateRig(1.0f / 60.0f);
        orbit->LateUpdate();
        benchmark::DoNotOptimize(brain->Output());
    }
};

// One blend in progress every frame, a new one timed by the rule when it ends: the steady cost.
void BM_CamerasUpdateWhileBlending(benchmark::State& state) {
    Cameras20 scene;
    int top = 100;
    std::size_t next = 1;
    for (auto _ : state) {
        if (!scene.brain->IsBlending()) {
            scene.cameras[next]->Priority = ++top;
            next = (next + 1) % scene.cameras.size();
        }
        scene.Frame();
    }
}
BENCHMARK(BM_CamerasUpdateWhileBlending);

// A new blend every frame: the rule runs each time.
void BM_CamerasUpdateSwitchingEveryFrame(benchmark::State& state) {
    Cameras20 scene;
    int top = 100;
    std::size_t next = 1;
    for (auto _ : state) {
        scene.cameras[next]->Priority = ++top;
        next = (next + 1) % scene.cameras.size();
        scene.Frame();
    }
}
BENCHMARK(BM_CamerasUpdateSwitchingEveryFrame);

// A frame of a drag: the exterior camera (as the content builds it) live and unlocked, the mouse
// moving every frame, the coast set; the whole way from the pointer to the camera's angle.
void BM_OrbitalCameraDragFrame(benchmark::State& state) {
    Engine::Runtime runtime{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    auto* car = Engine::CreateGameObject("Car");
    Engine::CreateGameObject("Main Camera")->AddComponent<CamRig::Brain>();
    auto* go = Engine::CreateGameObject("VCam Exterior");
    go->AddComponent<CamRig::VirtualCamera>()->Follow = car;
    go->AddComponent<CamRig::PanTiltStage>();
    go->AddComponent<CamRig::FollowStage>();
    auto* orbit = go->AddComponent<TalvexOrbitalCamera>();
    orbit->rotationInertia = 0.35f;
    glm::vec2 pointer{400.0f, 300.0f};
    Input::SetMousePosition(pointer);  // the pointer is there before it moves
    runtime.Step(1.0f / 60.0f);        // starts the orbital camera and goes live
    orbit->SetIsLocked(false);
    const CamRig::PanTiltStage* panTilt = orbit->Camera()->PanTilt();
    float step = 3.0f;
    bool turned = false;
    for (auto _ : state) {
        // Back and forth, so that the pan does not settle against anything.
        if (pointer.x > 700.0f || pointer.x < 100.0f) step = -step;
        pointer.x += step;
        Input::SetMousePosition(pointer);
        const float pan = panTilt->HorizontalAxis.Value;
        runtime.Step(1.0f / 60.0f);
        turned = turned || panTilt->HorizontalAxis.Value != pan;
        benchmark::DoNotOptimize(orbit->Camera()->State());
    }
    if (!turned) state.SkipWithError("the drag did not turn the camera");
}
BENCHMARK(BM_OrbitalCameraDragFrame);

}  // namespace
