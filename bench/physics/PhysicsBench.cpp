// Pointer-ray cost on a car-sized scene: a 10k-triangle body mesh with 20 boxes
// and capsules around it (wheels, mirrors, handles, hotspot volumes), seen from
// an orbit camera 12 units away.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "Physics/Camera.h"
#include "Physics/Collider.h"
#include "Physics/Layers.h"
#include "Physics/Physics.h"
#include "Physics/PointerRaycaster.h"
#include "Physics/TriangleMesh.h"

namespace {

using namespace Physics;

constexpr int CarLayer = 8, CloseLayer = 9;

// An ellipsoid of rings x segments quads, one triangle per quad at the poles:
// 2 * (rings - 1) * segments triangles.
std::shared_ptr<const TriangleMesh> Body(int rings, int segments) {
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            float theta = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            v.push_back({2.3f * std::sin(phi) * std::cos(theta), 0.75f * std::cos(phi), 0.95f * std::sin(phi) * std::sin(theta)});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            auto at = [&](int rr, int ss) { return static_cast<std::uint32_t>(rr * segments + (ss % segments)); };
            if (r != rings - 1) idx.insert(idx.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            if (r != 0) idx.insert(idx.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    return TriangleMesh::Create("body", v, idx);
}

struct CarScene {
    Engine::Runtime rt;
    CameraView view;
    std::vector<Ray> rays;  // through a grid of screen points, most of them on the car

    CarScene() {
        rt.Platform().screenWidth = 1920;
        rt.Platform().screenHeight = 1080;
        Engine::GameObject* car = Engine::CreateGameObject("Car");
        car->GetTransform().localPosition = {0, 0.75f, 0};
        auto* body = car->AddComponent<MeshCollider>();
        body->SetMesh(Body(71, 72));  // 10 080 triangles
        body->SetLayer(CarLayer);
        for (int i = 0; i < 20; ++i) {
            Engine::GameObject* part = car->CreateChild("part");
            float x = -2.0f + 0.21f * static_cast<float>(i);
            part->GetTransform().localPosition = {x, (i % 2) ? -0.4f : 0.5f, (i % 4 < 2) ? 0.9f : -0.9f};
            if (i % 2) {
                auto* c = part->AddComponent<CapsuleCollider>();
                c->SetRadius(0.33f);
                c->SetHeight(0.8f);
                c->SetDirection(2);
                c->SetLayer(CarLayer);
            } else {
                auto* b = part->AddComponent<BoxCollider>();
                b->SetSize({0.2f, 0.15f, 0.1f});
                b->SetLayer(CloseLayer);
            }
        }
        Lens lens;
        lens.fieldOfView = 40.0f;
        view.position = {0, 2.5f, -12};
        view.rotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));
        view.lens = lens;
        view.screenSize = {1920, 1080};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                rays.push_back(*ScreenPointToRay(view, {660.0f + 80.0f * x, 380.0f + 20.0f * y}));
        SyncTransforms();
    }
};

void BM_RaycastNearest(benchmark::State& state) {
    CarScene scene;
    const LayerMask mask = MaskOf(CarLayer) | MaskOf(CloseLayer);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        hits += Raycast(scene.rays[i++ % scene.rays.size()], hit, Unbounded, mask);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastNearest);

// The cursor manager's query: every hit up to 10, on the car and close layers.
void BM_RaycastTenHits(benchmark::State& state) {
    CarScene scene;
    const LayerMask mask = MaskOf(CarLayer) | MaskOf(CloseLayer);
    RaycastHit buffer[10];
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(RaycastNonAlloc(scene.rays[i++ % scene.rays.size()], buffer, Unbounded, mask));
}
BENCHMARK(BM_RaycastTenHits);

// Reading the 21 colliders' transforms, once per frame at the first query.
void BM_SyncTransforms(benchmark::State& state) {
    CarScene scene;
    for (auto _ : state) SyncTransforms();
}
BENCHMARK(BM_SyncTransforms);

// The raycaster's frame with a moving mouse: transforms read, one ray, enter and exit as
// the pointer crosses parts (no handlers here, so only the search for one).
void BM_PointerRaycasterFrame(benchmark::State& state) {
    CarScene scene;
    Engine::GameObject* cam = Engine::CreateGameObject("Camera");
    auto* raycaster = cam->AddComponent<PointerRaycaster>();
    raycaster->UseView(scene.view);
    raycaster->eventMask = MaskOf(CarLayer) | MaskOf(CloseLayer);
    std::size_t i = 0;
    for (auto _ : state) {
        Input::SetMousePosition({660.0f + 80.0f * static_cast<float>(i % 8), 380.0f + 20.0f * static_cast<float>((i / 8) % 8)});
        ++i;
        SyncTransforms();
        raycaster->Process();
        Input::EndFrame();
    }
    Input::Reset();
}
BENCHMARK(BM_PointerRaycasterFrame);

}  // namespace
