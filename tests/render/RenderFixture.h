#pragma once
// A runtime with rendering on, helpers to build small scenes, and the golden-image check.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Render/Camera.h"
#include "Render/Image.h"
#include "Render/Light.h"
#include "Render/MeshRenderer.h"
#include "Render/RenderSystem.h"

namespace RenderTest {

inline constexpr int Width = 320, Height = 180;

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
        runtime = std::make_unique<Engine::Runtime>();
        Engine::SceneManager::CreateScene("Main");
        system = Render::RenderSystem::Enable(*runtime);
        ASSERT_NE(system, nullptr) << "a display is set but rendering did not start";
    }
    void TearDown() override { runtime.reset(); }

    Render::Camera* AddCamera(glm::vec3 position, glm::vec3 lookAt, glm::vec4 background = {0.1f, 0.1f, 0.12f, 1}) {
        auto* go = Engine::CreateGameObject("Camera");
        go->SetTag("MainCamera");
        go->GetTransform().localPosition = position;
        go->GetTransform().localRotation = glm::quatLookAtLH(glm::normalize(lookAt - position), glm::vec3(0, 1, 0));
        auto* c = go->AddComponent<Render::Camera>();
        c->BackgroundColor = background;
        return c;
    }
    Render::MeshRenderer* AddShape(const std::string& name, Render::Shape shape, Render::Shader kind, glm::vec4 color,
                                   glm::vec3 position, glm::vec3 scale = glm::vec3(1)) {
        auto* go = Engine::CreateGameObject(name);
        go->GetTransform().localPosition = position;
        go->GetTransform().localScale = scale;
        auto* r = go->AddComponent<Render::MeshRenderer>();
        r->BuiltinShape = shape;
        r->Materials[0].Name = name;
        r->Materials[0].Kind = kind;
        r->Materials[0].BaseColor = color;
        return r;
    }
    Render::Light* AddSun(glm::vec3 eulerRadians, float lux = 100000.0f) {
        auto* go = Engine::CreateGameObject("Sun");
        go->GetTransform().localRotation = glm::quat(eulerRadians);
        auto* l = go->AddComponent<Render::Light>();
        l->Intensity = lux;
        return l;
    }
    // Exact colours: no filmic curve, so an unlit colour comes out as it went in.
    void UseLinearToneMapping() { system->GetPostProcessing().FilmicToneMapping = false; }

    Render::Image Capture(Render::Camera* camera = nullptr) {
        runtime->Step(1.0f / 60.0f);
        auto image = system->Capture(camera ? camera : Render::Camera::Main(), Width, Height);
        EXPECT_TRUE(image.has_value());
        return image ? *image : Render::Image{};
    }

    std::unique_ptr<Engine::Runtime> runtime;
    Render::RenderSystem* system = nullptr;
};

inline std::array<int, 4> Pixel(const Render::Image& image, int x, int y) {
    const std::size_t i = (std::size_t(y) * image.width + x) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}
inline std::array<int, 4> Center(const Render::Image& image) { return Pixel(image, image.width / 2, image.height / 2); }

inline std::filesystem::path OutDir() {
    std::filesystem::create_directories(TALVEX_RENDER_OUT_DIR);
    return TALVEX_RENDER_OUT_DIR;
}

// Compares with tests/render/golden/<name>.png: at least 99 % of the pixels within a small
// colour distance (software rasterizers differ by a few levels at edges). With
// TALVEX_UPDATE_GOLDENS=1 it writes the golden instead. On failure the image and a diff
// (mismatches in red over a dimmed copy) go to the build folder.
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const Render::Image& image) {
    const std::filesystem::path golden = std::filesystem::path(TALVEX_GOLDEN_DIR) / (name + ".png");
    if (const char* update = std::getenv("TALVEX_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        if (!Render::WriteImage(image, golden.string())) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(golden, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto expected = Render::DecodeImage(bytes);
    Render::WriteImage(image, (OutDir() / (name + ".png")).string());
    if (!expected) return ::testing::AssertionFailure() << "no golden " << golden << " (run scripts/update-goldens)";
    if (expected->width != image.width || expected->height != image.height)
        return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height << ", golden "
                                             << expected->width << "x" << expected->height;
    constexpr int Distance = 12;
    Render::Image diff = image;
    std::size_t bad = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(image.pixels[i + c]) - int(expected->pixels[i + c])));
        const bool off = d > Distance;
        bad += off;
        for (int c = 0; c < 3; ++c) diff.pixels[i + c] = off ? (c == 0 ? 255 : 0) : image.pixels[i + c] / 4;
        diff.pixels[i + 3] = 255;
    }
    const std::size_t total = image.pixels.size() / 4;
    if (bad * 100 > total) {
        const auto diffPath = OutDir() / (name + "-diff.png");
        Render::WriteImage(diff, diffPath.string());
        return ::testing::AssertionFailure() << bad << " of " << total << " pixels differ from " << golden
                                             << "; diff in " << diffPath;
    }
    return ::testing::AssertionSuccess();
}

// Writes the small glTF a test needs: unit quads facing the camera (-Z, toward a camera
// at negative Z in our space), materials, and material variants.
class GlbBuilder {
public:
    int AddMaterial(const std::string& name, glm::vec4 color, bool unlit = true) {
        nlohmann::json m{{"name", name}, {"pbrMetallicRoughness", {{"baseColorFactor", {color.r, color.g, color.b, color.a}}}}};
        if (unlit) m["extensions"]["KHR_materials_unlit"] = nlohmann::json::object();
        materials_.push_back(m);
        return int(materials_.size()) - 1;
    }
    int AddVariant(const std::string& name) {
        variants_.push_back({{"name", name}});
        return int(variants_.size()) - 1;
    }
    // A quad node at `position` whose primitive uses `material`, and other materials per variant.
    void AddQuad(const std::string& node, glm::vec3 position, int material,
                 std::vector<std::pair<int, std::vector<int>>> variantMappings = {}) {
        if (quadMesh_ < 0) quadMesh_ = AddQuadBuffers();
        nlohmann::json prim{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", material}};
        if (!variantMappings.empty()) {
            nlohmann::json list = nlohmann::json::array();
            for (auto& [mat, vs] : variantMappings) list.push_back({{"material", mat}, {"variants", vs}});
            prim["extensions"]["KHR_materials_variants"]["mappings"] = list;
        }
        meshes_.push_back({{"name", node}, {"primitives", {prim}}});
        nodes_.push_back({{"name", node}, {"mesh", int(meshes_.size()) - 1}, {"translation", {position.x, position.y, position.z}}});
    }
    std::vector<std::uint8_t> Build() const {
        nlohmann::json doc{{"asset", {{"version", "2.0"}}},
                           {"scene", 0},
                           {"buffers", {{{"byteLength", bin_.size()}}}},
                           {"bufferViews", views_},
                           {"accessors", accessors_},
                           {"materials", materials_},
                           {"meshes", meshes_},
                           {"nodes", nodes_}};
        nlohmann::json roots = nlohmann::json::array();
        for (std::size_t i = 0; i < nodes_.size(); ++i) roots.push_back(i);
        doc["scenes"] = {{{"nodes", roots}}};
        if (!variants_.empty()) {
            doc["extensions"]["KHR_materials_variants"]["variants"] = variants_;
            doc["extensionsUsed"] = {"KHR_materials_variants", "KHR_materials_unlit"};
        } else {
            doc["extensionsUsed"] = {"KHR_materials_unlit"};
        }
        std::string json = doc.dump();
        while (json.size() % 4) json += ' ';
        std::vector<std::uint8_t> bin = bin_;
        while (bin.size() % 4) bin.push_back(0);
        std::vector<std::uint8_t> out;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        u32(std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
        u32(std::uint32_t(json.size()));
        u32(0x4E4F534A);  // JSON
        out.insert(out.end(), json.begin(), json.end());
        u32(std::uint32_t(bin.size()));
        u32(0x004E4942);  // BIN
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }

private:
    int AddQuadBuffers() {
        // glTF space: the quad faces +Z, which is toward -Z in ours.
        const float pos[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
        const float nor[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const std::uint16_t idx[] = {0, 1, 2, 0, 2, 3};
        AddView(pos, sizeof pos, {{"componentType", 5126}, {"count", 4}, {"type", "VEC3"}, {"min", {-0.5, -0.5, 0}}, {"max", {0.5, 0.5, 0}}});
        AddView(nor, sizeof nor, {{"componentType", 5126}, {"count", 4}, {"type", "VEC3"}});
        AddView(idx, sizeof idx, {{"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}});
        return 0;
    }
    void AddView(const void* data, std::size_t size, nlohmann::json accessor) {
        while (bin_.size() % 4) bin_.push_back(0);
        views_.push_back({{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", size}});
        auto* p = static_cast<const std::uint8_t*>(data);
        bin_.insert(bin_.end(), p, p + size);
        accessor["bufferView"] = int(views_.size()) - 1;
        accessors_.push_back(accessor);
    }
    std::vector<std::uint8_t> bin_;
    nlohmann::json views_ = nlohmann::json::array(), accessors_ = nlohmann::json::array(),
                   materials_ = nlohmann::json::array(), meshes_ = nlohmann::json::array(),
                   nodes_ = nlohmann::json::array(), variants_ = nlohmann::json::array();
    int quadMesh_ = -1;
};

}  // namespace RenderTest
