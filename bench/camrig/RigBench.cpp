// One frame of the rig with 20 orbiting virtual cameras in the scene and a blend
// running every frame; and the pan/tilt stage of one steered camera on its own.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

namespace {

// The raw pointers refer to objects made while runtime exists; as the first member, it is built
// before the constructor body runs and destroyed after the other members.
struct Scene20 {
    Engine::Runtime runtime;
    CamRig::Brain* brain = nullptr;
    std::vector<CamRig::VirtualCamera*> cameras;

    Scene20() {
        auto* car = Engine::CreateGameObject("Car");
        brain = Engine::CreateGameObject("Main Camera")->AddComponent<CamRig::Brain>();
        // One second is 60 of the 1/60 s updates used below.
        brain->DefaultBlend = {CamRig::BlendStyle::EaseInOut, 1.0f, {}};
        for (int i = 0; i < 20; ++i) {
            auto* go = Engine::CreateGameObject("Cam" + std::to_string(i));
            auto* cam = go->AddComponent<CamRig::VirtualCamera>();
            cam->Follow = car;
            // Odd and even cameras get different hints, so each step of the round, including 19
            // back to 0, pairs the two kinds.
            cam->Hint = i % 2 ? CamRig::BlendHint::SphericalPosition : CamRig::BlendHint::CylindricalPosition;
            auto* panTilt = go->AddComponent<CamRig::PanTiltStage>();
            // Twenty steps of 18 make 360, so the cameras spread evenly over a full turn, the last
            // at 342.
            panTilt->HorizontalAxis.Value = 18.0f * static_cast<float>(i);
            panTilt->VerticalAxis.Value = 10.0f + static_cast<float>(i);
            auto* follow = go->AddComponent<CamRig::FollowStage>();
            follow->CameraDistance = 8.0f + 0.2f * static_cast<float>(i);
            follow->Damping = 0.2f;
            cameras.push_back(cam);
        }
        // The first update happens here, outside the timed loops.
        brain->UpdateRig(1.0f / 60.0f);
    }
};

// A new blend starts every frame, interrupting the previous one.
void BM_RigUpdateSwitchingEveryFrame(benchmark::State& state) {
    Scene20 scene;
    int top = 100;
    std::size_t next = 0;
    for (auto _ : state) {
        // The counter only rises, so the chosen camera outranks those chosen before it: 101 for
        // camera 0, 102 for camera 1, and 121 when camera 0 comes round again.
        scene.cameras[next]->Priority = ++top;
        next = (next + 1) % scene.cameras.size();
        scene.brain->UpdateRig(1.0f / 60.0f);
        benchmark::DoNotOptimize(scene.brain->Output());
    }
}
BENCHMARK(BM_RigUpdateSwitchingEveryFrame);

// One blend in progress every frame (restarted when it ends): the steady cost.
void BM_RigUpdateWhileBlending(benchmark::State& state) {
    Scene20 scene;
    int top = 100;
    std::size_t next = 0;
    for (auto _ : state) {
        // A switch waits for the running blend to end; with a one-second blend that is about one
        // frame in 60.
        if (!scene.brain->IsBlending()) {
            scene.cameras[next]->Priority = ++top;
            next = (next + 1) % scene.cameras.size();
        }
        scene.brain->UpdateRig(1.0f / 60.0f);
        benchmark::DoNotOptimize(scene.brain->Output());
    }
}
BENCHMARK(BM_RigUpdateWhileBlending);

// Steady axis input, as a drag gives.
struct SteadyInput : Engine::Component, CamRig::IAxisInputProvider {
    float GetAxisValue(int axis) override { return axis == 0 ? 0.5f : -0.25f; }
};

// One update of the stage of an exterior camera: its object carries the virtual camera, the
// stage, the follow stage and, last, the component that steers it, as the configurator's does.
void BM_PanTiltUpdateWithInput(benchmark::State& state) {
    Engine::Runtime runtime;
    auto* go = Engine::CreateGameObject("VCam");
    go->AddComponent<CamRig::VirtualCamera>();
    auto* panTilt = go->AddComponent<CamRig::PanTiltStage>();
    go->AddComponent<CamRig::FollowStage>();
    go->AddComponent<SteadyInput>();
    for (auto _ : state) benchmark::DoNotOptimize(panTilt->UpdateAxes(1.0f / 60.0f));
}
BENCHMARK(BM_PanTiltUpdateWithInput);

}  // namespace
