#pragma once
// The render system's state on Filament, shared by its source files (start and drawing,
// scene sync, environment). Nothing outside src/ sees it.
#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

// Ours first: Filament's utils/debug.h defines assert_invariant, which nlohmann::json uses as a name.
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Statics.h"
#include "MeshData.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/LineRenderer.h"
#include "Render/MaterialProperties.h"
#include "Render/MeshRenderer.h"
#include "Render/Texture2D.h"

#include <filament/Camera.h>
#include <filament/ColorGrading.h>
#include <filament/Engine.h>
#include <filament/IndexBuffer.h>
#include <filament/IndirectLight.h>
#include <filament/LightManager.h>
#include <filament/Material.h>
#include <filament/MaterialInstance.h>
#include <filament/RenderableManager.h>
#include <filament/Renderer.h>
#include <filament/Scene.h>
#include <filament/Skybox.h>
#include <filament/SwapChain.h>
#include <filament/Texture.h>
#include <filament/TextureSampler.h>
#include <filament/TransformManager.h>
#include <filament/VertexBuffer.h>
#include <filament/View.h>
#include <filament/Viewport.h>
#include <image/KtxBundle.h>
#include <image/KtxUtility.h>
#include <utils/EntityManager.h>
#include <glm/gtc/matrix_transform.hpp>

#include "talvex_materials.h"

#include "Render/RenderSystem.h"

namespace Render {

namespace fl = filament;
using fl::math::float3;
using fl::math::float4;

inline const glm::mat4 FlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));

inline fl::math::mat4f ToFilament(const glm::mat4& m) {
    fl::math::mat4f out;
    std::memcpy(&out, &m, sizeof out);
    return out;
}
// A world matrix of our (+Z forward) space as a Filament (GL) one.
inline fl::math::mat4f WorldToGl(const glm::mat4& world) { return ToFilament(FlipZ * world * FlipZ); }

// Filament frees uploaded data through a callback once it has copied it.
template <class T>
inline void Release(void*, std::size_t, void* user) {
    std::unique_ptr<std::vector<T>> owned(static_cast<std::vector<T>*>(user));
}
inline constexpr auto ReleaseBytes = &Release<std::uint8_t>;

inline float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// Content colours are sRGB, as artists pick them; shaders take linear values.
inline glm::vec4 LinearColor(const glm::vec4& c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a}; }

// A library linked with TALVEX_FILAMENT_ON_DEMAND (the JNI library) does not load libfilament
// and the window-system libraries under it until rendering starts: its calls into Filament are
// bound lazily, so the library is opened here, into the global scope those bindings search,
// before the first of them. Where Filament is linked as usual this only finds it loaded.
inline bool FilamentLoaded(std::string& why) {
    static void* const filament = dlopen(TALVEX_FILAMENT_SONAME, RTLD_LAZY | RTLD_GLOBAL);
    if (!filament) {
        const char* error = dlerror();
        why = std::string(TALVEX_FILAMENT_SONAME) + " did not load: " + (error ? error : "unknown error");
    }
    return filament != nullptr;
}

// Filament's OpenGL backend talks to an X server through GLX; without one it cannot start,
// so ask first rather than let it abort.
inline bool DisplayReachable(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        why = "DISPLAY is not set";
        return false;
    }
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11) {
        why = "libX11 is not available";
        return false;
    }
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
    void* display = open ? open(name) : nullptr;
    if (display) close(display);
    dlclose(x11);
    if (!display) why = std::string("cannot open display ") + name;
    return display != nullptr;
}

class UiOverlay;

struct MaterialEntry {
    fl::Material* material = nullptr;
    std::map<std::string, fl::Material::ParameterType, std::less<>> params;
    std::set<std::string, std::less<>> samplers;
};

// Our property names as the shaders' parameter names: "_ClearCoat" -> "clearCoat".
inline std::string ParameterName(std::string_view property) {
    if (property == "_BaseColor" || property == "_Color") return "baseColor";
    if (property == "_EmissionColor") return "emissive";
    if (property == "_BaseMap" || property == "_MainTex") return "baseColorMap";
    std::string name(property.substr(property.starts_with('_') ? 1 : 0));
    if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

struct RenderSystem::Impl {
    Engine::Runtime* runtime = nullptr;
    std::uint64_t hook = 0;
    fl::Engine* engine = nullptr;
    fl::Renderer* renderer = nullptr;
    fl::Scene* scene = nullptr;
    fl::SwapChain* swapChain = nullptr;
    int swapWidth = 0, swapHeight = 0;
    int outputWidth = 0, outputHeight = 0;
    std::uint64_t frames = 0;
    std::uint64_t syncs = 0;
    std::uint64_t propertyWrites = 0;  // renderers whose material properties were written
    PostProcessing post;
    fl::ColorGrading* grading = nullptr;
    bool gradingFilmic = false;

    std::map<Shader, MaterialEntry> materials;
    MaterialEntry lineMaterial;
    fl::MaterialInstance* lineInstance = nullptr;
    fl::Texture* white = nullptr;
    fl::IndirectLight* ibl = nullptr;
    fl::Skybox* skybox = nullptr;
    fl::Texture* iblTexture = nullptr;
    fl::Texture* skyTexture = nullptr;
    // What SetEnvironment was last given, and which probe (if any) lights the scene now.
    Environment codeEnvironment;
    std::uint64_t probeId = 0;
    std::string probeIbl;
    bool probeSkybox = false;

    struct GpuPart {
        fl::VertexBuffer* vb = nullptr;
        fl::IndexBuffer* ib = nullptr;
        std::uint32_t indexCount = 0;
        fl::Box box;
    };
    // Geometry uploaded once per mesh, shared by every renderer drawing it.
    std::map<const MeshData*, std::vector<GpuPart>> meshes;
    std::map<const MeshData*, std::shared_ptr<const MeshData>> meshOwners;

    struct InstanceState {
        fl::MaterialInstance* instance = nullptr;
        Shader kind{};
    };
    struct RendererState {
        Engine::Handle<MeshRenderer> component;
        utils::Entity entity;
        bool inScene = false;
        std::uint64_t revision = ~0ull;
        std::uint64_t seen = 0;  // the sync that last found the component
        const MeshData* mesh = nullptr;
        unsigned layer = 1;
        // Instances by slot name: a variant switch back and forth only rebinds.
        std::map<std::string, InstanceState> instances;
        std::vector<std::size_t> drawn;  // mesh parts with geometry, one per Filament primitive
        std::vector<std::string> slotNames;
        // The material property sources of the object as their values were last written to the
        // bound instances; written again when one changes, comes, goes, or the instances do.
        struct Source {
            Engine::Handle<Engine::Component> component;
            const MaterialProperties* properties = nullptr;
            std::uint64_t revision = 0;
            bool enabled = false;
            std::string material;
        };
        std::vector<Source> sources;
        std::size_t componentCount = 0;  // of the object when `sources` were gathered
        bool propertiesWritten = false;  // false: the bound instances lack the sources' values
    };
    std::unordered_map<std::uint64_t, RendererState> renderers;

    struct LightState {
        Engine::Handle<Light> component;
        utils::Entity entity;
        Light::LightType type{};
        bool inScene = false;
        std::uint64_t seen = 0;
    };
    std::unordered_map<std::uint64_t, LightState> lights;

    struct LineState {
        Engine::Handle<LineRenderer> component;
        utils::Entity entity;
        fl::VertexBuffer* vb = nullptr;
        fl::IndexBuffer* ib = nullptr;
        std::uint64_t revision = ~0ull;
        std::size_t count = 0;
        bool inScene = false;
        std::uint64_t seen = 0;
        fl::MaterialInstance* instance = nullptr;
    };
    std::unordered_map<std::uint64_t, LineState> lines;

    struct CameraState {
        Engine::Handle<Camera> component;
        utils::Entity entity;
        fl::Camera* camera = nullptr;
        fl::View* view = nullptr;
    };
    std::unordered_map<std::uint64_t, CameraState> cameras;

    std::map<std::string, fl::Texture*> textures;  // by content path; null: failed to load
    std::map<const Image*, std::pair<std::shared_ptr<const Image>, fl::Texture*>> imageTextures;
    std::set<std::string> warned;
    std::unique_ptr<UiOverlay> ui;  // UI panels over the cameras

    ~Impl();
    bool Start(std::string& why);
    void LoadMaterials();
    void Warn(const std::string& key, const std::string& line) {
        if (warned.insert(key).second) Engine::Log::Warning(line);
    }

    fl::Texture* MakeTexture(const Image& image, bool srgb);
    fl::Texture* TextureForPath(const std::string& path);
    fl::Texture* TextureForImage(const std::shared_ptr<const Image>& image);
    const std::vector<GpuPart>& Upload(const MeshData& mesh);
    fl::MaterialInstance* MakeInstance(const MaterialSlotSetup& setup);
    bool PropertiesChanged(const RendererState& state, const MeshRenderer& r) const;
    void ApplyProperties(RendererState& state, MeshRenderer& r);
    bool SetFloat(fl::MaterialInstance* mi, const MaterialEntry& m, const std::string& param, float v);
    bool SetColor(fl::MaterialInstance* mi, const MaterialEntry& m, const std::string& param, const glm::vec4& v);

    InstanceState& InstanceFor(RendererState& s, const MaterialSlotSetup& setup);
    void Build(RendererState& s, MeshRenderer& r, const MeshData& mesh, unsigned layer);
    void Rebind(RendererState& s, MeshRenderer& r);
    void SyncRenderers();
    void ReleaseUnused();
    // Takes out of the scene, and destroys, the entity of every entry the last sync did not see;
    // `release` destroys what else the entry owns.
    template <class Map, class Release>
    void DropUnseen(Map& entries, Release release) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.seen == syncs) {
                ++it;
                continue;
            }
            auto& s = it->second;
            scene->remove(s.entity);
            engine->destroy(s.entity);
            utils::EntityManager::get().destroy(s.entity);
            release(s);
            it = entries.erase(it);
        }
    }
    void SyncLights();
    void SyncLines();
    void SyncProbes();
    void ApplyEnvironment(const Environment& env);
    CameraState& CameraFor(Camera& c);
    void ConfigureView(CameraState& s, Camera& c, int width, int height);
    void UpdateColorGrading();
    bool EnsureSwapChain(int width, int height);
    // `only`: that camera and its overlays, without the UI; otherwise every base camera and the UI.
    bool Draw(Camera* only, int width, int height, std::vector<std::uint8_t>* pixels);
    void SetEnvironment(const Environment& env);
    fl::Texture* GradientCubemap(const glm::vec3& sky, const glm::vec3& ground);
};

}  // namespace Render
