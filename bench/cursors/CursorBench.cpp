// The per-frame pointer work of the cursor manager on the shipped car colliders: one ray through
// the pointer against the car and close layers, the over-state, and the cursor arbitration with
// the rotate hand current, for a pointer moving over the car and off it. Target: 5 us a frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Engine/GameObject.h"
#include "Engine/Layers.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "cameras/TalvexCameraManager.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/TalvexCursorManager.h"
#include "cursors/TalvexCursors.h"

namespace {

using namespace Talvex;

void BM_PointerFrame(benchmark::State& state) {
    Engine::Runtime rt({TALVEX_CONTENT_DIR});
    Engine::SceneManager::CreateScene("Main");
    Engine::Layers::SetName(10, "Car");
    Engine::Layers::SetName(11, "Close");
    const Engine::GameObject* colliders = Engine::Resources::Load<Engine::GameObject>("Templates/CarColliders");
    if (!colliders) {
        state.SkipWithError("no car colliders in the content");
        return;
    }
    Engine::Instantiate(*colliders);
    // The exterior camera's pose: 12 units out, a little above the car, looking at its middle.
    auto* camera = Engine::CreateGameObject("Main Camera");
    camera->GetTransform().localPosition = {5.05f, 2.62f, 7.21f};
    camera->GetTransform().localRotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, 0.75f, 0) - glm::vec3(5.05f, 2.62f, 7.21f)),
                                                             glm::vec3(0, 1, 0));
    Cameras::TalvexCameraManager::SetActiveCamera(camera);
    auto* managers = Engine::CreateGameObject("Managers");
    auto* cursors = managers->AddComponent<Cursors::TalvexCursorManager>();
    auto* native = managers->AddComponent<Cursors::NativeCursorManager>();
    auto* hand = Engine::CreateGameObject("Rotate")->AddComponent<Cursors::TalvexCursorRotateCar>();
    hand->includedStates = Cursors::PointerOverState::OverCarLayer;
    hand->excludedStates = Cursors::PointerOverState::OverUI;
    rt.Step(1.0f / 60);
    cursors->StartRoutine(cursors->InitManager());
    native->StartRoutine(native->InitManager());
    hand->StartRoutine(hand->Init());
    hand->ActivateInView();
    int frame = 0;
    for (auto _ : state) {
        // Sweeps across the car and the ground around it, two pixels a frame.
        const float x = 400.0f + static_cast<float>((frame++ * 2) % 1120);
        Input::SetMousePosition({x, 560.0f});
        cursors->Update();
        hand->Update();
        benchmark::DoNotOptimize(cursors->OverState);
    }
    state.counters["overCar"] = static_cast<double>(Cursors::TalvexExtensions::Contains(cursors->OverState,
                                                                                         Cursors::PointerOverState::OverCarLayer));
}
BENCHMARK(BM_PointerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
