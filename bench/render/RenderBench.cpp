#include <sys/resource.h>

#include <filesystem>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "GlbBuilder.h"
#include "Kavra/MaterialSlot.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/MeshRenderer.h"
#include "Render/Model.h"
#include "Render/RenderSystem.h"

namespace {

// A camera, a sun and a few lit shapes: the look of a car turntable in miniature.
struct BenchScene {
    // Owns the engine state that the scene's objects live in. It is declared first, so it exists
    // before the constructor body creates anything.
    Engine::Runtime runtime;
    Render::RenderSystem* system = nullptr;
    BenchScene() {
        Engine::SceneManager::CreateScene("Main");
        // Enable can return null. The constructor still builds the rest of the scene, so each
        // benchmark has to test system before using it.
        system = Render::RenderSystem::Enable(runtime);
        auto* cam = Engine::CreateGameObject("Camera");
        cam->GetTransform().localPosition = {0, 1, -4};
        // The camera looks at the origin: its position (0, 1, -4) plus the direction (0, -1, 4) is
        // (0, 0, 0), the place of the middle shape.
        cam->GetTransform().localRotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, -1, 4)), glm::vec3(0, 1, 0));
        cam->AddComponent<Render::Camera>();
        Engine::CreateGameObject("Sun")->AddComponent<Render::Light>();
        const Render::Shader kinds[] = {Render::Shader::CarPaint, Render::Shader::Metal, Render::Shader::Glass,
                                        Render::Shader::Fabric, Render::Shader::Rubber};
        for (int i = 0; i < 5; ++i) {
            auto* go = Engine::CreateGameObject("Shape");
            go->GetTransform().localPosition = {-2.0f + i, 0, 0};
            go->GetTransform().localScale = glm::vec3(0.8f);
            auto* r = go->AddComponent<Render::MeshRenderer>();
            // Even places are spheres (car paint, glass, rubber) and odd ones cubes (metal,
            // fabric).
            r->BuiltinShape = i % 2 ? Render::Shape::Cube : Render::Shape::Sphere;
            r->Materials[0].Kind = kinds[i];
        }
    }
};

// Builds a model in which every part has a mapping for every variant, so a switch concerns all
// parts. Material 0 is the default and variant v uses material v + 1: with two variants there are
// three materials, V0 taking mats[1] and V1 taking mats[2].
std::vector<std::uint8_t> ModelWithQuads(int quads, int variants) {
    RenderTest::GlbBuilder glb;
    std::vector<int> mats;
    for (int v = 0; v <= variants; ++v) mats.push_back(glb.AddMaterial("Paint " + std::to_string(v), {v % 2, 0.5f, 1 - v % 2, 1}));
    for (int v = 0; v < variants; ++v) glb.AddVariant("V" + std::to_string(v));
    for (int q = 0; q < quads; ++q) {
        std::vector<std::pair<int, std::vector<int>>> mappings;
        for (int v = 0; v < variants; ++v) mappings.push_back({mats[v + 1], {v}});
        // Rows of ten: the remainder gives the column and the integer division the row, so part 37
        // sits at x = 7 - 5 = 2, y = 3 - 5 = -2.
        glb.AddQuad("Part " + std::to_string(q), {q % 10 - 5.0f, q / 10 - 5.0f, 0}, mats[0], mappings);
    }
    return glb.Build();
}

// The arguments are output width, height and the post-processing switch. Size and switch are set
// before the warm-up step, so that step already runs with the measured settings.
void FrameTime(benchmark::State& state) {
    BenchScene scene;
    if (!scene.system) {
        state.SkipWithError("no display: run under scripts/with-display");
        return;
    }
    scene.system->SetOutputSize(int(state.range(0)), int(state.range(1)));
    scene.system->GetPostProcessing().Enabled = state.range(2) != 0;
    scene.runtime.Step(1.0f / 60);
    for (auto _ : state) scene.runtime.Step(1.0f / 60);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024.
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
// Third argument: post-processing on (1) or off (0). Peak RSS is the process's so far: run
// one case alone (--benchmark_filter) to read its own.
BENCHMARK(FrameTime)->Args({320, 180, 1})->Args({1280, 720, 1})->Args({1280, 720, 0})->Unit(benchmark::kMillisecond);

// Main-thread cost of one variant switch on a 100-part model: the switch and the sync
// that rebinds material instances (drawing is the GPU's).
void VariantSwitch(benchmark::State& state) {
    BenchScene scene;
    if (!scene.system) {
        state.SkipWithError("no display: run under scripts/with-display");
        return;
    }
    auto* root = Render::LoadModelFromMemory(ModelWithQuads(100, 2), "Car", {});
    auto* model = root->GetComponent<Render::Model>();
    // A whole step first, so that the timed part does not include the model's first appearance in
    // the renderer.
    scene.runtime.Step(1.0f / 60);
    for (const char* v : {"V0", "V1"}) {  // every instance exists once before timing
        model->SelectVariant(v);
        scene.system->Sync();
    }
    int i = 0;
    for (auto _ : state) {
        model->SelectVariant(i++ % 2 ? "V0" : "V1");
        scene.system->Sync();
    }
}
BENCHMARK(VariantSwitch)->Unit(benchmark::kMicrosecond);

// The same model as in VariantSwitch with nothing changed between syncs: the base cost to compare
// that benchmark with.
void SyncOnly(benchmark::State& state) {
    BenchScene scene;
    if (!scene.system) {
        state.SkipWithError("no display: run under scripts/with-display");
        return;
    }
    Render::LoadModelFromMemory(ModelWithQuads(100, 2), "Car", {});
    scene.runtime.Step(1.0f / 60);
    for (auto _ : state) scene.system->Sync();
}
BENCHMARK(SyncOnly)->Unit(benchmark::kMicrosecond);

void GltfLoad(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::SceneManager::CreateScene("Main");
    const auto bytes = ModelWithQuads(int(state.range(0)), 4);
    for (auto _ : state) {
        auto* root = Render::LoadModelFromMemory(bytes, "Car", {});
        benchmark::DoNotOptimize(root);
        // Destroyed inside the timed loop, so the result is load plus teardown; without it the
        // scene would grow with every iteration.
        Engine::DestroyImmediate(root);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(GltfLoad)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

const std::filesystem::path SampleCar = std::filesystem::path(TALVEX_CONTENT_DIR) / "Models/TalvexE.glb";

// The sample car's file to scene objects: parse, geometry, tangent frames, no GPU.
void SampleCarLoad(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::SceneManager::CreateScene("Main");
    std::size_t renderers = 0;
    for (auto _ : state) {
        auto* root = Render::LoadModel(SampleCar);
        if (!root) {
            state.SkipWithError("the sample car does not load");
            return;
        }
        // Has to be counted while the car still exists. No other renderers are created in this
        // scene, so the number is the car's own.
        renderers = Engine::FindObjectsOfType<Render::MeshRenderer>(true).size();
        Engine::DestroyImmediate(root);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(SampleCar));
    state.counters["renderers"] = double(renderers);
}
BENCHMARK(SampleCarLoad)->Unit(benchmark::kMillisecond);

// From the file to the first frame that shows it at 1280 x 720: the load, the upload of
// every mesh and material instance, and the draw.
void SampleCarFirstFrame(benchmark::State& state) {
    // The five shapes of the scene stay in place, so each measured frame draws them along with the
    // car.
    BenchScene scene;
    if (!scene.system) {
        state.SkipWithError("no display: run under scripts/with-display");
        return;
    }
    scene.system->SetOutputSize(1280, 720);
    scene.runtime.Step(1.0f / 60);
    for (auto _ : state) {
        auto* root = Render::LoadModel(SampleCar);
        scene.runtime.Step(1.0f / 60);
        // Removing the car is left out of the time, yet must be done each round so that the next
        // load again starts without it.
        state.PauseTiming();
        Engine::DestroyImmediate(root);
        scene.runtime.Step(1.0f / 60);  // drops the car's renderables before the next round
        state.ResumeTiming();
    }
}
// Five rounds are fixed here instead of letting the library pick a count from the measured time.
BENCHMARK(SampleCarFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The frame's material sync when nothing changed: 111 renderers (the sample car has about as
// many), each with a material slot carrying a colour and three floats, as the paints set them.
void MaterialSyncUnchanged(benchmark::State& state) {
    BenchScene scene;
    if (!scene.system) {
        state.SkipWithError("no display: run under scripts/with-display");
        return;
    }
    constexpr int Renderers = 111;
    auto* root = Render::LoadModelFromMemory(ModelWithQuads(Renderers, 0), "Car", {});
    int slots = 0;
    for (auto* r : root->GetComponentsInChildren<Render::MeshRenderer>()) {
        auto* slot = r->GetGameObject()->AddComponent<Kavra::MaterialSlot>();
        slot->Material = r->Materials[0].Name;
        slot->SetColor("_BaseColor", {0.8f, 0.1f, 0.1f, 1});
        slot->SetFloat("_Metallic", 0.6f);
        slot->SetFloat("_Smoothness", 0.8f);
        slot->SetFloat("_ClearCoat", 1.0f);
        ++slots;
    }
    scene.runtime.Step(1.0f / 60);
    for (auto _ : state) scene.system->Sync();
    state.counters["slots"] = slots;
}
BENCHMARK(MaterialSyncUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
