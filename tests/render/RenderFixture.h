/*
 * Gives each rendering test a runtime with one scene and rendering switched on, and turns what the
 * test builds into an image it can probe. A test adds cameras, shapes and lights, then captures.
 * Each capture first steps the runtime by one frame, so changes made between two captures are seen
 * by the second. The image is then read pixel by pixel, or compared with a stored golden picture.
 * Without a display the tests are skipped, while a display on which rendering does not start is a
 * failure.
 */
#pragma once
// A runtime with rendering on, helpers to build small scenes, and the golden-image check.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Render/Camera.h"
#include "Render/Image.h"
#include "Render/Light.h"
#include "Render/MeshRenderer.h"
#include "Render/RenderSystem.h"
#include "GlbBuilder.h"

namespace RenderTest {

inline constexpr int Width = 320, Height = 180;

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // The skip returns from SetUp and the test body does not run. TearDown still does, with an
        // empty runtime pointer, which reset() accepts.
        if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
        runtime = std::make_unique<Engine::Runtime>();
        Engine::SceneManager::CreateScene("Main");
        system = Render::RenderSystem::Enable(*runtime);
        ASSERT_NE(system, nullptr) << "a display is set but rendering did not start";
    }
    void TearDown() override { runtime.reset(); }

    // The rotation turns local +Z toward lookAt. The two points must differ and must not lie
    // straight above one another, or the direction and the up vector give no usable rotation. The
    // tag marks this camera as the main one.
    Render::Camera* AddCamera(glm::vec3 position, glm::vec3 lookAt, glm::vec4 background = {0.1f, 0.1f, 0.12f, 1}) {
        auto* go = Engine::CreateGameObject("Camera");
        go->SetTag("MainCamera");
        go->GetTransform().localPosition = position;
        go->GetTransform().localRotation = glm::quatLookAtLH(glm::normalize(lookAt - position), glm::vec3(0, 1, 0));
        auto* c = go->AddComponent<Render::Camera>();
        c->BackgroundColor = background;
        return c;
    }
    // The name serves the object and its first material alike, so a material slot can address the
    // material by the shape's name.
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
    // The angles are pitch, yaw and roll in radians. The light's type stays at the component's
    // default.
    Render::Light* AddSun(glm::vec3 eulerRadians, float lux = 100000.0f) {
        auto* go = Engine::CreateGameObject("Sun");
        go->GetTransform().localRotation = glm::quat(eulerRadians);
        auto* l = go->AddComponent<Render::Light>();
        l->Intensity = lux;
        return l;
    }
    // Exact colours: no filmic curve, so an unlit colour comes out as it went in.
    void UseLinearToneMapping() { system->GetPostProcessing().FilmicToneMapping = false; }

    // A null camera means the main one. If the capture fails, the test is marked as failed and an
    // empty image comes back, so check it before reading pixels.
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
    // Four bytes per pixel, rows from the top. In a 320 wide image, x 188 and y 90 give (90 * 320
    // + 188) * 4 = 115952. There is no range check: x and y must lie inside the image.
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
    // Only the exact value "1" rewrites the goldens; with any other value the comparison runs.
    if (const char* update = std::getenv("TALVEX_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        if (!Render::WriteImage(image, golden.string())) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(golden, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto expected = Render::DecodeImage(bytes);
    // Written before the checks, so the picture is there to look at even when the golden is
    // missing or has another size.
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
        // A pixel's distance is its largest difference in red, green or blue; alpha is ignored. A
        // difference of 12 still passes and 13 counts as off.
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(image.pixels[i + c]) - int(expected->pixels[i + c])));
        const bool off = d > Distance;
        bad += off;
        for (int c = 0; c < 3; ++c) diff.pixels[i + c] = off ? (c == 0 ? 255 : 0) : image.pixels[i + c] / 4;
        diff.pixels[i + 3] = 255;
    }
    const std::size_t total = image.pixels.size() / 4;
    // Whole numbers keep the limit exact. At 320 by 180 there are 57600 pixels, so 576 bad ones
    // pass and 577 fail.
    if (bad * 100 > total) {
        const auto diffPath = OutDir() / (name + "-diff.png");
        Render::WriteImage(diff, diffPath.string());
        return ::testing::AssertionFailure() << bad << " of " << total << " pixels differ from " << golden
                                             << "; diff in " << diffPath;
    }
    return ::testing::AssertionSuccess();
}

// Pixels of a and b that differ by more than a few levels, in per cent.
inline double ChangedPercent(const Render::Image& a, const Render::Image& b) {
    std::size_t changed = 0;
    // Stops at the end of the shorter image, while the result is a share of a's pixels, so pass
    // images of equal size that are not empty. A pixel counts from a difference of 25 in one
    // channel.
    for (std::size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        changed += d > 24;
    }
    return 100.0 * double(changed) / double(a.pixels.size() / 4);
}

}  // namespace RenderTest
