#pragma once
// Rendering for one runtime, on Filament. Nothing of Filament exists until rendering is
// enabled; then each frame's render phase copies scene-object transforms, active flags and
// material properties to Filament and, when an output size is set, draws the cameras.
// Without a display (no X server), enabling fails with one log line and the rest of the
// module works on.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Render/Image.h"

namespace Engine {
class Runtime;
}
namespace UI {
class Panel;
}

namespace Render {

class Camera;
class Texture2D;

struct PostProcessing {
    bool Enabled = true;
    bool Bloom = false;
    float BloomStrength = 0.1f;
    bool BloomThreshold = true;  // only light brighter than white blooms
    bool AmbientOcclusion = false;
    // ACES when true; linear clamp otherwise (exact colours for tests and UI).
    bool FilmicToneMapping = true;
};

// Image-based lighting and background. Without KTX files (or when they do not load) the
// environment is generated: a sky-to-ground gradient lights and reflects the scene.
struct Environment {
    std::filesystem::path IblKtx;     // cmgen's *_ibl.ktx
    std::filesystem::path SkyboxKtx;  // cmgen's *_skybox.ktx
    float Intensity = 30000.0f;
    glm::vec3 SkyColor{0.55f, 0.65f, 0.8f};  // linear RGB
    glm::vec3 GroundColor{0.2f, 0.19f, 0.18f};
    // Draw the environment behind the scene; otherwise cameras clear to their background colour.
    bool ShowSkybox = false;
};

// Sides larger than this are refused by captures.
inline constexpr int MaxCaptureSide = 4096;

class RenderSystem {
public:
    // Turns rendering on for the runtime (the Filament engine is made on the first call).
    // Returns null, with one log line, when rendering cannot start.
    static RenderSystem* Enable(Engine::Runtime& runtime);
    // The current runtime's render system, or null when rendering is not enabled.
    static RenderSystem* Get();

    // Size of the per-frame drawing; 0 x 0 (the default) draws only for captures.
    void SetOutputSize(int width, int height);

    PostProcessing& GetPostProcessing();
    void SetEnvironment(const Environment& environment);

    // Brings Filament up to date with the scene (the render phase does this every frame).
    void Sync();
    // Draws a camera and its overlay stack at width x height and reads the pixels back:
    // RGBA8, rows top to bottom. Nothing (and one log line) for a bad size or a dead camera.
    std::optional<Image> Capture(Camera* camera, int width, int height);
    std::unique_ptr<Texture2D> CaptureToTexture(Camera* camera, int width, int height);
    // What the per-frame output shows: every base camera with its overlays, then the UI.
    std::optional<Image> CaptureScreen(int width, int height);

    // UI over the cameras: the shared panels of UI documents, then the panels added here
    // in order. A panel is held weakly and drawn while it lives; each frame draws its
    // draw list as its last layout left it.
    void AddPanel(const std::shared_ptr<UI::Panel>& panel);
    void RemovePanel(const UI::Panel& panel);
    // The main camera to a PNG file.
    bool RenderToPng(const std::filesystem::path& path, int width, int height);

    // Frames drawn so far (per-frame output and captures).
    std::uint64_t FramesDrawn() const;
    // Renderers whose material properties were written to the GPU's materials so far: one per
    // renderer whose sources or drawn materials changed in a sync; a sync without a change, none.
    std::uint64_t MaterialPropertyWrites() const;

    struct Impl;
    explicit RenderSystem(std::unique_ptr<Impl> impl);
    ~RenderSystem();

private:
    std::unique_ptr<Impl> impl_;
};

// The small entry hosts call: enable rendering on the runtime and write the main camera's
// view as a PNG file of width x height. False, with one log line, when anything fails.
bool RenderMainCameraToPng(Engine::Runtime& runtime, const std::filesystem::path& path, int width, int height);

}  // namespace Render
