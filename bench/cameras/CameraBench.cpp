// One frame of the cameras on the rig: 20 configurator cameras around the car, the orbital one
// steered, the blend rule installed, and one blend running (a new one timed by the rule each
// time the last ends, or every frame).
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

}  // namespace
