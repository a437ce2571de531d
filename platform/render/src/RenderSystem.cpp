#include "Render/RenderSystem.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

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
#include "talvex_materials.h"

namespace Render {

namespace fl = filament;
using fl::math::float3;
using fl::math::float4;

namespace {

const glm::mat4 FlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));

fl::math::mat4f ToFilament(const glm::mat4& m) {
    fl::math::mat4f out;
    std::memcpy(&out, &m, sizeof out);
    return out;
}
// A world matrix of our (+Z forward) space as a Filament (GL) one.
fl::math::mat4f WorldToGl(const glm::mat4& world) { return ToFilament(FlipZ * world * FlipZ); }

// Filament frees uploaded data through a callback once it has copied it.
template <class T>
void Release(void*, std::size_t, void* user) {
    std::unique_ptr<std::vector<T>> owned(static_cast<std::vector<T>*>(user));
}
constexpr auto ReleaseBytes = &Release<std::uint8_t>;

float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// Content colours are sRGB, as artists pick them; shaders take linear values.
glm::vec4 LinearColor(const glm::vec4& c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a}; }

// Filament's OpenGL backend talks to an X server through GLX; without one it cannot start,
// so ask first rather than let it abort.
bool DisplayReachable(std::string& why) {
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

struct MaterialEntry {
    fl::Material* material = nullptr;
    std::map<std::string, fl::Material::ParameterType, std::less<>> params;
    std::set<std::string, std::less<>> samplers;
};

// Our property names as the shaders' parameter names: "_ClearCoat" -> "clearCoat".
std::string ParameterName(std::string_view property) {
    if (property == "_BaseColor" || property == "_Color") return "baseColor";
    if (property == "_EmissionColor") return "emissive";
    if (property == "_BaseMap" || property == "_MainTex") return "baseColorMap";
    std::string name(property.substr(property.starts_with('_') ? 1 : 0));
    if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

}  // namespace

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
    void ApplyProperties(RendererState& state, MeshRenderer& r);
    bool SetFloat(fl::MaterialInstance* mi, const MaterialEntry& m, const std::string& param, float v);
    bool SetColor(fl::MaterialInstance* mi, const MaterialEntry& m, const std::string& param, const glm::vec4& v);

    InstanceState& InstanceFor(RendererState& s, const MaterialSlotSetup& setup);
    void Build(RendererState& s, MeshRenderer& r, const MeshData& mesh, unsigned layer);
    void Rebind(RendererState& s, MeshRenderer& r);
    void SyncRenderers();
    void ReleaseUnused();
    void SyncLights();
    void SyncLines();
    CameraState& CameraFor(Camera& c);
    void ConfigureView(CameraState& s, Camera& c, int width, int height);
    void UpdateColorGrading();
    bool EnsureSwapChain(int width, int height);
    bool Draw(Camera* only, int width, int height, std::vector<std::uint8_t>* pixels);
    void SetEnvironment(const Environment& env);
    fl::Texture* GradientCubemap(const glm::vec3& sky, const glm::vec3& ground);
};

namespace {
std::unique_ptr<RenderSystem>& Current() {
    static std::unique_ptr<RenderSystem> current;
    static bool registered = [] {
        // A new or destroyed runtime takes its render system, and the Filament engine, with it.
        Engine::Statics::Register([] { current.reset(); });
        return true;
    }();
    (void)registered;
    return current;
}
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RenderSystem::~RenderSystem() {
    if (impl_->hook && Engine::Runtime::Current() == impl_->runtime) impl_->runtime->RemovePhaseHook(impl_->hook);
}

RenderSystem* RenderSystem::Get() { return Current().get(); }

RenderSystem* RenderSystem::Enable(Engine::Runtime& runtime) {
    auto& current = Current();
    if (current && current->impl_->runtime == &runtime) return current.get();
    current.reset();
    auto impl = std::make_unique<Impl>();
    impl->runtime = &runtime;
    std::string why;
    if (!impl->Start(why)) {
        Engine::Log::Error("Rendering unavailable (" + why + "); the scene runs without drawing");
        return nullptr;
    }
    current = std::make_unique<RenderSystem>(std::move(impl));
    RenderSystem* self = current.get();
    self->impl_->hook = runtime.AddPhaseHook(Engine::Phase::Render, [self] {
        self->Sync();
        auto& d = *self->impl_;
        if (d.outputWidth > 0 && d.outputHeight > 0) d.Draw(nullptr, d.outputWidth, d.outputHeight, nullptr);
    });
    return self;
}

void RenderSystem::SetOutputSize(int width, int height) {
    impl_->outputWidth = std::clamp(width, 0, MaxCaptureSide);
    impl_->outputHeight = std::clamp(height, 0, MaxCaptureSide);
}
PostProcessing& RenderSystem::GetPostProcessing() { return impl_->post; }
void RenderSystem::SetEnvironment(const Environment& environment) { impl_->SetEnvironment(environment); }
std::uint64_t RenderSystem::FramesDrawn() const { return impl_->frames; }

void RenderSystem::Sync() {
    ++impl_->syncs;
    impl_->SyncRenderers();
    impl_->SyncLights();
    impl_->SyncLines();
}

std::optional<Image> RenderSystem::Capture(Camera* camera, int width, int height) {
    if (!Engine::IsAlive(camera)) {
        Engine::Log::Error("Capture skipped: the camera is missing or destroyed");
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > MaxCaptureSide || height > MaxCaptureSide) {
        Engine::Log::Error("Capture of " + std::to_string(width) + "x" + std::to_string(height) +
                           " skipped: sides must be 1 to " + std::to_string(MaxCaptureSide));
        return std::nullopt;
    }
    Sync();
    Image image;
    image.width = width;
    image.height = height;
    if (!impl_->Draw(camera, width, height, &image.pixels)) return std::nullopt;
    return image;
}

std::unique_ptr<Texture2D> RenderSystem::CaptureToTexture(Camera* camera, int width, int height) {
    auto image = Capture(camera, width, height);
    if (!image) return nullptr;
    return std::make_unique<Texture2D>(std::move(*image), camera->GetGameObject()->Name() + " capture");
}

bool RenderSystem::RenderToPng(const std::filesystem::path& path, int width, int height) {
    Camera* main = Camera::Main();
    if (!main) {
        Engine::Log::Error("Render to '" + path.string() + "' skipped: no enabled camera");
        return false;
    }
    auto image = Capture(main, width, height);
    return image && WriteImage(*image, path.string());
}

bool RenderMainCameraToPng(Engine::Runtime& runtime, const std::filesystem::path& path, int width, int height) {
    RenderSystem* rs = RenderSystem::Enable(runtime);
    return rs && rs->RenderToPng(path, width, height);
}

// ---- start and teardown ----

bool RenderSystem::Impl::Start(std::string& why) {
    // Mesa's llvmpipe draws tiled garbage with framebuffer fetch; Filament uses it when offered.
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_shader_framebuffer_fetch", 0);
    if (!DisplayReachable(why)) return false;
    engine = fl::Engine::create(fl::Engine::Backend::OPENGL);
    if (!engine) {
        why = "the OpenGL backend did not start";
        return false;
    }
    renderer = engine->createRenderer();
    scene = engine->createScene();
    LoadMaterials();
    Image px;
    px.width = px.height = 1;
    px.pixels = {255, 255, 255, 255};
    white = MakeTexture(px, false);
    SetEnvironment({});
    return true;
}

void RenderSystem::Impl::LoadMaterials() {
    struct Blob {
        Shader kind;
        const std::uint8_t* data;
        int size;
    };
    const Blob blobs[] = {
        {Shader::CarPaint, TALVEX_MATERIALS_CARPAINT_DATA, TALVEX_MATERIALS_CARPAINT_SIZE},
        {Shader::Glass, TALVEX_MATERIALS_GLASS_DATA, TALVEX_MATERIALS_GLASS_SIZE},
        {Shader::Rubber, TALVEX_MATERIALS_RUBBER_DATA, TALVEX_MATERIALS_RUBBER_SIZE},
        {Shader::Metal, TALVEX_MATERIALS_METAL_DATA, TALVEX_MATERIALS_METAL_SIZE},
        {Shader::Leather, TALVEX_MATERIALS_LEATHER_DATA, TALVEX_MATERIALS_LEATHER_SIZE},
        {Shader::Fabric, TALVEX_MATERIALS_FABRIC_DATA, TALVEX_MATERIALS_FABRIC_SIZE},
        {Shader::Lamp, TALVEX_MATERIALS_LAMP_DATA, TALVEX_MATERIALS_LAMP_SIZE},
        {Shader::Unlit, TALVEX_MATERIALS_UNLIT_DATA, TALVEX_MATERIALS_UNLIT_SIZE},
    };
    auto load = [&](const std::uint8_t* data, int size) {
        MaterialEntry e;
        e.material = fl::Material::Builder().package(data, size).build(*engine);
        std::vector<fl::Material::ParameterInfo> info(e.material->getParameterCount());
        e.material->getParameters(info.data(), info.size());
        for (auto& p : info) {
            if (p.isSampler) e.samplers.insert(p.name);
            else if (!p.isSubpass) e.params[p.name] = p.type;
        }
        return e;
    };
    for (const Blob& b : blobs) materials[b.kind] = load(b.data, b.size);
    lineMaterial = load(TALVEX_MATERIALS_LINE_DATA, TALVEX_MATERIALS_LINE_SIZE);
}

RenderSystem::Impl::~Impl() {
    if (!engine) return;
    auto& em = utils::EntityManager::get();
    for (auto& [id, s] : renderers) {
        engine->destroy(s.entity);
        em.destroy(s.entity);
        for (auto& [name, inst] : s.instances) engine->destroy(inst.instance);
    }
    for (auto& [id, s] : lights) {
        engine->destroy(s.entity);
        em.destroy(s.entity);
    }
    for (auto& [id, s] : lines) {
        engine->destroy(s.entity);
        em.destroy(s.entity);
        if (s.vb) engine->destroy(s.vb);
        if (s.ib) engine->destroy(s.ib);
        if (s.instance) engine->destroy(s.instance);
    }
    for (auto& [id, s] : cameras) {
        engine->destroy(s.view);
        engine->destroyCameraComponent(s.entity);
        em.destroy(s.entity);
    }
    for (auto& [mesh, parts] : meshes)
        for (auto& p : parts) {
            engine->destroy(p.vb);
            engine->destroy(p.ib);
        }
    for (auto& [path, t] : textures)
        if (t) engine->destroy(t);
    for (auto& [key, t] : imageTextures) engine->destroy(t.second);
    if (ibl) engine->destroy(ibl);
    if (skybox) engine->destroy(skybox);
    if (iblTexture) engine->destroy(iblTexture);
    if (skyTexture) engine->destroy(skyTexture);
    if (grading) engine->destroy(grading);
    if (lineInstance) engine->destroy(lineInstance);
    engine->destroy(white);
    for (auto& [kind, m] : materials) engine->destroy(m.material);
    engine->destroy(lineMaterial.material);
    if (swapChain) engine->destroy(swapChain);
    engine->destroy(scene);
    engine->destroy(renderer);
    fl::Engine::destroy(&engine);
}

// ---- textures ----

fl::Texture* RenderSystem::Impl::MakeTexture(const Image& image, bool srgb) {
    auto* tex = fl::Texture::Builder()
                    .width(image.width)
                    .height(image.height)
                    .levels(1)
                    .sampler(fl::Texture::Sampler::SAMPLER_2D)
                    .format(srgb ? fl::Texture::InternalFormat::SRGB8_A8 : fl::Texture::InternalFormat::RGBA8)
                    .build(*engine);
    auto* copy = std::make_unique<std::vector<std::uint8_t>>(image.pixels).release();  // Filament's callback frees it
    tex->setImage(*engine, 0,
                  fl::Texture::PixelBufferDescriptor(
                      copy->data(), copy->size(), fl::Texture::Format::RGBA, fl::Texture::Type::UBYTE,
                      ReleaseBytes,
                      copy));
    return tex;
}

fl::Texture* RenderSystem::Impl::TextureForPath(const std::string& path) {
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    fl::Texture* tex = nullptr;
    const auto file = runtime->ContentRoot() / path;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    if (bytes.empty()) {
        Engine::Log::Warning("Texture '" + path + "' not found under the content root; the material keeps its map");
    } else if (auto image = DecodeImage(bytes, &error); !image || image->width == 0 || image->height == 0) {
        Engine::Log::Warning("Texture '" + path + "' does not decode (" + (error.empty() ? "empty image" : error) +
                             "); the material keeps its map");
    } else {
        tex = MakeTexture(*image, true);
    }
    textures[path] = tex;
    return tex;
}

fl::Texture* RenderSystem::Impl::TextureForImage(const std::shared_ptr<const Image>& image) {
    if (!image || image->width <= 0 || image->height <= 0) return white;
    auto& slot = imageTextures[image.get()];
    if (!slot.second) slot = {image, MakeTexture(*image, true)};
    return slot.second;
}

// ---- meshes and materials ----

const std::vector<RenderSystem::Impl::GpuPart>& RenderSystem::Impl::Upload(const MeshData& mesh) {
    auto& parts = meshes[&mesh];
    if (parts.size() == mesh.parts.size()) return parts;
    for (const SubMesh& sm : mesh.parts) {
        GpuPart p;
        if (sm.indices.empty() || sm.vertices.empty()) {
            parts.push_back(p);
            continue;
        }
        const auto stride = static_cast<std::uint8_t>(sizeof(Vertex));
        p.vb = fl::VertexBuffer::Builder()
                   .vertexCount(static_cast<std::uint32_t>(sm.vertices.size()))
                   .bufferCount(1)
                   .attribute(fl::VertexAttribute::POSITION, 0, fl::VertexBuffer::AttributeType::FLOAT3,
                              offsetof(Vertex, position), stride)
                   .attribute(fl::VertexAttribute::TANGENTS, 0, fl::VertexBuffer::AttributeType::FLOAT4,
                              offsetof(Vertex, tangentFrame), stride)
                   .attribute(fl::VertexAttribute::UV0, 0, fl::VertexBuffer::AttributeType::FLOAT2,
                              offsetof(Vertex, uv), stride)
                   .build(*engine);
        // The mesh outlives its upload (built-in shapes are static; model meshes are held in meshOwners).
        p.vb->setBufferAt(*engine, 0,
                          fl::VertexBuffer::BufferDescriptor(sm.vertices.data(), sm.vertices.size() * sizeof(Vertex)));
        p.ib = fl::IndexBuffer::Builder()
                   .indexCount(static_cast<std::uint32_t>(sm.indices.size()))
                   .bufferType(fl::IndexBuffer::IndexType::UINT)
                   .build(*engine);
        p.ib->setBuffer(*engine, fl::IndexBuffer::BufferDescriptor(sm.indices.data(), sm.indices.size() * 4));
        p.indexCount = static_cast<std::uint32_t>(sm.indices.size());
        p.box = fl::Box().set(float3{sm.min.x, sm.min.y, sm.min.z}, float3{sm.max.x, sm.max.y, sm.max.z});
        parts.push_back(p);
    }
    return parts;
}

bool RenderSystem::Impl::SetFloat(fl::MaterialInstance* mi, const MaterialEntry& m, const std::string& param, float v) {
    auto it = m.params.find(param);
    if (it == m.params.end() || it->second != fl::Material::ParameterType::FLOAT) return false;
    mi->setParameter(param.c_str(), v);
    return true;
}

bool RenderSystem::Impl::SetColor(fl::MaterialInstance* mi, const MaterialEntry& m, const std::string& param,
                                  const glm::vec4& v) {
    auto it = m.params.find(param);
    if (it == m.params.end()) return false;
    if (it->second == fl::Material::ParameterType::FLOAT4) mi->setParameter(param.c_str(), float4{v.r, v.g, v.b, v.a});
    else if (it->second == fl::Material::ParameterType::FLOAT3) mi->setParameter(param.c_str(), float3{v.r, v.g, v.b});
    else return false;
    return true;
}

fl::MaterialInstance* RenderSystem::Impl::MakeInstance(const MaterialSlotSetup& setup) {
    const MaterialEntry& m = materials.at(setup.Kind);
    fl::MaterialInstance* mi = m.material->createInstance();
    SetColor(mi, m, "baseColor", setup.BaseColor);
    SetFloat(mi, m, "metallic", setup.Metallic);
    SetFloat(mi, m, "roughness", 1.0f - setup.Smoothness);
    SetColor(mi, m, "emissive", setup.EmissionColor);
    SetFloat(mi, m, "clearCoat", 1.0f);
    SetFloat(mi, m, "clearCoatRoughness", 0.05f);
    SetFloat(mi, m, "reflectance", 0.5f);
    SetFloat(mi, m, "anisotropy", 0.0f);
    SetFloat(mi, m, "emissiveExposure", 4.0f);
    SetColor(mi, m, "sheenColor", glm::sqrt(setup.BaseColor));
    fl::TextureSampler sampler(fl::TextureSampler::MinFilter::LINEAR, fl::TextureSampler::MagFilter::LINEAR,
                               fl::TextureSampler::WrapMode::REPEAT);
    if (m.samplers.count("baseColorMap")) mi->setParameter("baseColorMap", TextureForImage(setup.BaseMap), sampler);
    return mi;
}

void RenderSystem::Impl::ApplyProperties(RendererState& state, MeshRenderer& r) {
    const auto sources = r.GetGameObject()->GetComponents<MaterialProperties>();
    if (sources.empty()) return;
    for (std::size_t i = 0; i < state.slotNames.size(); ++i) {
        const std::string& slot = state.slotNames[i];
        const InstanceState& inst = state.instances[slot];
        const MaterialEntry& m = materials.at(inst.kind);
        fl::MaterialInstance* mi = inst.instance;
        for (MaterialProperties* src : sources) {
            if (auto* c = dynamic_cast<Engine::Component*>(src); c && !c->IsActiveAndEnabled()) continue;
            if (!src->SlotMaterial().empty() && src->SlotMaterial() != slot) continue;
            auto missing = [&](const std::string& property) {
                Warn(std::string(ToString(inst.kind)) + property,
                     "Material '" + slot + "' (" + ToString(inst.kind) + ") has no property '" + property +
                         "'; it is left as it is");
            };
            for (const auto& [property, value] : src->SlotFloats()) {
                const bool smooth = property == "_Smoothness" || property == "_Glossiness";
                if (!SetFloat(mi, m, smooth ? "roughness" : ParameterName(property), smooth ? 1.0f - value : value))
                    missing(property);
            }
            for (const auto& [property, value] : src->SlotColors())
                if (!SetColor(mi, m, ParameterName(property), LinearColor(value))) missing(property);
            for (const auto& [property, path] : src->SlotTextures()) {
                const std::string param = ParameterName(property);
                if (!m.samplers.count(param)) {
                    missing(property);
                    continue;
                }
                if (fl::Texture* tex = TextureForPath(path))
                    mi->setParameter(param.c_str(), tex,
                                     fl::TextureSampler(fl::TextureSampler::MinFilter::LINEAR,
                                                        fl::TextureSampler::MagFilter::LINEAR,
                                                        fl::TextureSampler::WrapMode::REPEAT));
            }
        }
    }
}

// ---- per-frame sync ----

RenderSystem::Impl::InstanceState& RenderSystem::Impl::InstanceFor(RendererState& s, const MaterialSlotSetup& setup) {
    auto& inst = s.instances[setup.Name];
    if (inst.instance && inst.kind != setup.Kind) {
        engine->destroy(inst.instance);
        inst.instance = nullptr;
    }
    if (!inst.instance) inst = {MakeInstance(setup), setup.Kind};
    return inst;
}

void RenderSystem::Impl::Build(RendererState& s, MeshRenderer& r, const MeshData& mesh, unsigned layer) {
    auto& rm = engine->getRenderableManager();
    if (s.inScene) scene->remove(s.entity);
    s.inScene = false;
    if (rm.hasComponent(s.entity)) rm.destroy(s.entity);
    if (r.Mesh) meshOwners[&mesh] = r.Mesh;
    s.mesh = &mesh;
    s.layer = layer;
    s.drawn.clear();
    s.slotNames.clear();
    const auto& parts = Upload(mesh);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].indexCount > 0) s.drawn.push_back(i);
    if (s.drawn.empty()) return;
    fl::RenderableManager::Builder b(s.drawn.size());
    fl::Box box = parts[s.drawn[0]].box;
    for (std::size_t j = 0; j < s.drawn.size(); ++j) {
        const std::size_t i = s.drawn[j];
        const MaterialSlotSetup setup = i < r.Materials.size() ? r.Materials[i] : MaterialSlotSetup{};
        auto& inst = InstanceFor(s, setup);
        s.slotNames.push_back(setup.Name);
        b.geometry(j, fl::RenderableManager::PrimitiveType::TRIANGLES, parts[i].vb, parts[i].ib, 0, parts[i].indexCount);
        b.material(j, inst.instance);
        // Transparent parts (glass) draw after the opaque ones of the same object.
        if (setup.Kind == Shader::Glass) b.blendOrder(j, 1);
        box.unionSelf(parts[i].box);
    }
    b.boundingBox(box).layerMask(0xFF, static_cast<std::uint8_t>(layer)).castShadows(false).receiveShadows(false);
    b.build(*engine, s.entity);
}

// Only materials changed (a variant switch): swap instances in place.
void RenderSystem::Impl::Rebind(RendererState& s, MeshRenderer& r) {
    auto& rm = engine->getRenderableManager();
    if (!rm.hasComponent(s.entity)) return;
    const auto ri = rm.getInstance(s.entity);
    for (std::size_t j = 0; j < s.drawn.size(); ++j) {
        const std::size_t i = s.drawn[j];
        static const MaterialSlotSetup fallback{};
        const MaterialSlotSetup& setup = i < r.Materials.size() ? r.Materials[i] : fallback;
        const auto& current = s.instances[s.slotNames[j]];
        if (setup.Name == s.slotNames[j] && current.kind == setup.Kind) continue;
        rm.setMaterialInstanceAt(ri, j, InstanceFor(s, setup).instance);
        s.slotNames[j] = setup.Name;
    }
}

void RenderSystem::Impl::SyncRenderers() {
    auto& tm = engine->getTransformManager();
    auto& rm = engine->getRenderableManager();
    for (MeshRenderer* r : Engine::FindObjectsOfType<MeshRenderer>(true)) {
        auto [it, fresh] = renderers.try_emplace(r->Id());
        RendererState& s = it->second;
        s.seen = syncs;
        const MeshData* mesh = r->Mesh ? r->Mesh.get() : &BuiltinShape(r->BuiltinShape);
        const unsigned layer = Layers::Bit(r->Layer);
        if (fresh) {
            s.component = r;
            s.entity = utils::EntityManager::get().create();
            tm.create(s.entity);
        }
        if (s.mesh != mesh || s.layer != layer) {
            Build(s, *r, *mesh, layer);
        } else if (s.revision != r->Revision) {
            Rebind(s, *r);
        }
        s.revision = r->Revision;
        tm.setTransform(tm.getInstance(s.entity), WorldToGl(r->GetTransform().LocalToWorld()));
        const bool visible = r->IsActiveAndEnabled() && rm.hasComponent(s.entity);
        if (visible != s.inScene) {
            if (visible) scene->addEntity(s.entity);
            else scene->remove(s.entity);
            s.inScene = visible;
        }
        if (visible) ApplyProperties(s, *r);
    }
    for (auto it = renderers.begin(); it != renderers.end();) {
        if (it->second.seen == syncs) {
            ++it;
            continue;
        }
        auto& s = it->second;
        scene->remove(s.entity);
        engine->destroy(s.entity);
        utils::EntityManager::get().destroy(s.entity);
        for (auto& [name, inst] : s.instances) engine->destroy(inst.instance);
        it = renderers.erase(it);
    }
    ReleaseUnused();
}

// Geometry of models nobody draws any more goes with its last renderer. (Textures stay:
// cached material instances of live renderers may still sample them.)
void RenderSystem::Impl::ReleaseUnused() {
    for (auto it = meshOwners.begin(); it != meshOwners.end();) {
        if (it->second.use_count() > 1) {
            ++it;
            continue;
        }
        for (auto& p : meshes[it->first]) {
            if (p.vb) engine->destroy(p.vb);
            if (p.ib) engine->destroy(p.ib);
        }
        meshes.erase(it->first);
        it = meshOwners.erase(it);
    }
}

void RenderSystem::Impl::SyncLights() {
    auto& lm = engine->getLightManager();
    for (Light* l : Engine::FindObjectsOfType<Light>(true)) {
        auto [it, fresh] = lights.try_emplace(l->Id());
        LightState& s = it->second;
        s.seen = syncs;
        if (fresh) {
            s.component = l;
            s.entity = utils::EntityManager::get().create();
        }
        if (fresh || s.type != l->Type) {
            if (s.inScene) scene->remove(s.entity);
            s.inScene = false;
            if (lm.hasComponent(s.entity)) lm.destroy(s.entity);
            using T = fl::LightManager::Type;
            const T type = l->Type == Light::LightType::Directional ? T::DIRECTIONAL
                           : l->Type == Light::LightType::Point     ? T::POINT
                                                                    : T::FOCUSED_SPOT;
            fl::LightManager::Builder(type).castShadows(false).build(*engine, s.entity);
            s.type = l->Type;
        }
        auto li = lm.getInstance(s.entity);
        const glm::vec3 pos = FlipZ * glm::vec4(l->GetTransform().Position(), 1.0f);
        const glm::vec3 dir = FlipZ * glm::vec4(l->GetTransform().Forward(), 0.0f);
        lm.setPosition(li, {pos.x, pos.y, pos.z});
        lm.setDirection(li, {dir.x, dir.y, dir.z});
        lm.setColor(li, {l->Color.r, l->Color.g, l->Color.b});
        lm.setIntensity(li, l->Intensity);
        lm.setFalloff(li, l->Range);
        if (l->Type == Light::LightType::Spot)
            lm.setSpotLightCone(li, glm::radians(l->InnerSpotAngle) / 2, glm::radians(l->SpotAngle) / 2);
        const bool visible = l->IsActiveAndEnabled();
        if (visible != s.inScene) {
            if (visible) scene->addEntity(s.entity);
            else scene->remove(s.entity);
            s.inScene = visible;
        }
    }
    for (auto it = lights.begin(); it != lights.end();) {
        if (it->second.seen == syncs) {
            ++it;
            continue;
        }
        scene->remove(it->second.entity);
        engine->destroy(it->second.entity);
        utils::EntityManager::get().destroy(it->second.entity);
        it = lights.erase(it);
    }
}

void RenderSystem::Impl::SyncLines() {
    auto& tm = engine->getTransformManager();
    auto& rm = engine->getRenderableManager();
    struct LineVertex {
        glm::vec3 position;
        glm::vec4 color;
    };
    for (LineRenderer* l : Engine::FindObjectsOfType<LineRenderer>(true)) {
        auto [it, fresh] = lines.try_emplace(l->Id());
        LineState& s = it->second;
        s.seen = syncs;
        if (fresh) {
            s.component = l;
            s.entity = utils::EntityManager::get().create();
            tm.create(s.entity);
            s.instance = lineMaterial.material->createInstance();
        }
        const std::size_t n = l->Positions.size();
        if (s.revision != l->Revision || s.count != n) {
            if (s.inScene) scene->remove(s.entity);
            s.inScene = false;
            if (rm.hasComponent(s.entity)) rm.destroy(s.entity);
            if (s.vb) engine->destroy(s.vb);
            if (s.ib) engine->destroy(s.ib);
            s.vb = nullptr;
            s.ib = nullptr;
            if (n >= 2) {
                auto* verts = std::make_unique<std::vector<LineVertex>>().release();  // Filament's callbacks free these
                glm::vec3 lo = l->Positions[0], hi = lo;
                const bool perPoint = l->Colors.size() == n;
                for (std::size_t i = 0; i < n; ++i) {
                    const glm::vec3& p = l->Positions[i];
                    verts->push_back({glm::vec3(p.x, p.y, -p.z), perPoint ? LinearColor(l->Colors[i]) : glm::vec4(1.0f)});
                    lo = glm::min(lo, verts->back().position);
                    hi = glm::max(hi, verts->back().position);
                }
                auto* idx = std::make_unique<std::vector<std::uint32_t>>().release();
                for (std::uint32_t i = 0; i + 1 < n; ++i) idx->insert(idx->end(), {i, i + 1});
                if (l->Loop && n > 2) idx->insert(idx->end(), {static_cast<std::uint32_t>(n - 1), 0u});
                s.vb = fl::VertexBuffer::Builder()
                           .vertexCount(static_cast<std::uint32_t>(n))
                           .bufferCount(1)
                           .attribute(fl::VertexAttribute::POSITION, 0, fl::VertexBuffer::AttributeType::FLOAT3, 0,
                                      sizeof(LineVertex))
                           .attribute(fl::VertexAttribute::COLOR, 0, fl::VertexBuffer::AttributeType::FLOAT4,
                                      offsetof(LineVertex, color), sizeof(LineVertex))
                           .build(*engine);
                s.vb->setBufferAt(*engine, 0,
                                  fl::VertexBuffer::BufferDescriptor(
                                      verts->data(), verts->size() * sizeof(LineVertex),
                                      Release<LineVertex>,
                                      verts));
                const auto count = static_cast<std::uint32_t>(idx->size());
                s.ib = fl::IndexBuffer::Builder().indexCount(count).bufferType(fl::IndexBuffer::IndexType::UINT).build(*engine);
                s.ib->setBuffer(*engine, fl::IndexBuffer::BufferDescriptor(
                                             idx->data(), idx->size() * 4,
                                             Release<std::uint32_t>,
                                             idx));
                fl::RenderableManager::Builder(1)
                    .geometry(0, fl::RenderableManager::PrimitiveType::LINES, s.vb, s.ib, 0, count)
                    .material(0, s.instance)
                    .boundingBox(fl::Box().set(float3{lo.x, lo.y, lo.z}, float3{hi.x, hi.y, hi.z}))
                    .layerMask(0xFF, static_cast<std::uint8_t>(Layers::Bit(l->Layer)))
                    .castShadows(false)
                    .receiveShadows(false)
                    .build(*engine, s.entity);
            }
            s.revision = l->Revision;
            s.count = n;
        }
        const glm::vec4 c = LinearColor(l->Color);
        s.instance->setParameter("baseColor", float4{c.r, c.g, c.b, c.a});
        tm.setTransform(tm.getInstance(s.entity), WorldToGl(l->GetTransform().LocalToWorld()));
        const bool visible = l->IsActiveAndEnabled() && rm.hasComponent(s.entity);
        if (visible != s.inScene) {
            if (visible) scene->addEntity(s.entity);
            else scene->remove(s.entity);
            s.inScene = visible;
        }
    }
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->second.seen == syncs) {
            ++it;
            continue;
        }
        auto& s = it->second;
        scene->remove(s.entity);
        engine->destroy(s.entity);
        utils::EntityManager::get().destroy(s.entity);
        if (s.vb) engine->destroy(s.vb);
        if (s.ib) engine->destroy(s.ib);
        engine->destroy(s.instance);
        it = lines.erase(it);
    }
}

// ---- cameras and drawing ----

RenderSystem::Impl::CameraState& RenderSystem::Impl::CameraFor(Camera& c) {
    auto [it, fresh] = cameras.try_emplace(c.Id());
    CameraState& s = it->second;
    if (fresh) {
        s.component = &c;
        s.entity = utils::EntityManager::get().create();
        s.camera = engine->createCamera(s.entity);
        s.view = engine->createView();
        s.view->setScene(scene);
        s.view->setCamera(s.camera);
        s.view->setShadowingEnabled(false);
        // Dithering adds noise that differs from frame to frame: images stay comparable without it.
        s.view->setDithering(fl::View::Dithering::NONE);
    }
    return s;
}

void RenderSystem::Impl::UpdateColorGrading() {
    if (grading && gradingFilmic == post.FilmicToneMapping) return;
    if (grading) engine->destroy(grading);
    grading = fl::ColorGrading::Builder()
                  .toneMapping(post.FilmicToneMapping ? fl::ColorGrading::ToneMapping::ACES
                                                      : fl::ColorGrading::ToneMapping::LINEAR)
                  .build(*engine);
    gradingFilmic = post.FilmicToneMapping;
}

void RenderSystem::Impl::ConfigureView(CameraState& s, Camera& c, int width, int height) {
    const auto x = static_cast<std::int32_t>(c.Rect.x * width), y = static_cast<std::int32_t>(c.Rect.y * height);
    const auto w = static_cast<std::uint32_t>(std::max(1.0f, c.Rect.z * width));
    const auto h = static_cast<std::uint32_t>(std::max(1.0f, c.Rect.w * height));
    s.view->setViewport({x, y, w, h});
    s.camera->setProjection(c.FieldOfView, double(w) / double(h), c.NearClipPlane, c.FarClipPlane);
    s.camera->setModelMatrix(WorldToGl(c.GetTransform().LocalToWorld()));
    s.view->setVisibleLayers(0xFF, static_cast<std::uint8_t>(c.CullingMask & 0xFFu));
    s.view->setBlendMode(c.Type == Camera::RenderType::Overlay ? fl::View::BlendMode::TRANSLUCENT
                                                               : fl::View::BlendMode::OPAQUE);
    s.view->setPostProcessingEnabled(post.Enabled);
    fl::View::BloomOptions bloom;
    bloom.enabled = post.Bloom;
    bloom.strength = post.BloomStrength;
    bloom.threshold = post.BloomThreshold;
    s.view->setBloomOptions(bloom);
    fl::View::AmbientOcclusionOptions ao;
    ao.enabled = post.AmbientOcclusion;
    s.view->setAmbientOcclusionOptions(ao);
    s.view->setColorGrading(grading);
}

bool RenderSystem::Impl::EnsureSwapChain(int width, int height) {
    if (swapChain && swapWidth == width && swapHeight == height) return true;
    if (swapChain) engine->destroy(swapChain);
    swapChain = engine->createSwapChain(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                        fl::SwapChain::CONFIG_READABLE);
    swapWidth = width;
    swapHeight = height;
    return swapChain != nullptr;
}

bool RenderSystem::Impl::Draw(Camera* only, int width, int height, std::vector<std::uint8_t>* pixels) {
    std::vector<Camera*> bases = only ? std::vector<Camera*>{only} : Camera::BaseCamerasInOrder();
    if (bases.empty() || !EnsureSwapChain(width, height)) return false;
    UpdateColorGrading();
    fl::Renderer::ClearOptions clear;
    const glm::vec4 bg = LinearColor(bases.front()->BackgroundColor);
    clear.clearColor = {bg.r, bg.g, bg.b, bg.a};
    clear.clear = true;
    renderer->setClearOptions(clear);
    // Beginning a frame may ask to skip it for pacing; we draw on demand, so draw anyway.
    renderer->beginFrame(swapChain);
    for (Camera* base : bases) {
        auto& s = CameraFor(*base);
        ConfigureView(s, *base, width, height);
        renderer->render(s.view);
        for (const auto& overlay : base->Stack) {
            Camera* o = overlay.Get();
            if (!o || !o->IsActiveAndEnabled() || o->Type != Camera::RenderType::Overlay) continue;
            auto& os = CameraFor(*o);
            ConfigureView(os, *o, width, height);
            renderer->render(os.view);
        }
    }
    if (pixels) {
        pixels->assign(std::size_t(width) * height * 4, 0);
        renderer->readPixels(0, 0, width, height,
                             fl::backend::PixelBufferDescriptor(pixels->data(), pixels->size(),
                                                                fl::backend::PixelDataFormat::RGBA,
                                                                fl::backend::PixelDataType::UBYTE));
    }
    renderer->endFrame();
    engine->flushAndWait();
    ++frames;
    // Forget cameras that are gone.
    for (auto it = cameras.begin(); it != cameras.end();) {
        if (it->second.component) {
            ++it;
            continue;
        }
        engine->destroy(it->second.view);
        engine->destroyCameraComponent(it->second.entity);
        utils::EntityManager::get().destroy(it->second.entity);
        it = cameras.erase(it);
    }
    return true;
}

// ---- environment ----

fl::Texture* RenderSystem::Impl::GradientCubemap(const glm::vec3& sky, const glm::vec3& ground) {
    constexpr int Size = 32, Levels = 6;
    auto* tex = fl::Texture::Builder()
                    .width(Size)
                    .height(Size)
                    .levels(Levels)
                    .sampler(fl::Texture::Sampler::SAMPLER_CUBEMAP)
                    .format(fl::Texture::InternalFormat::RGBA32F)
                    .build(*engine);
    for (int level = 0; level < Levels; ++level) {
        const int n = Size >> level;
        auto data = std::make_unique<std::vector<glm::vec4>>(std::size_t(n) * n * 6);
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const float u = 2.0f * (x + 0.5f) / n - 1.0f, v = 2.0f * (y + 0.5f) / n - 1.0f;
                    // Cube faces +X, -X, +Y, -Y, +Z, -Z in GL's orientation.
                    const glm::vec3 dirs[6] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v}, {u, -1, -v}, {u, -v, 1}, {-u, -v, -1}};
                    const float up = glm::normalize(dirs[face]).y;
                    const glm::vec3 horizon = glm::mix(ground, sky, 0.5f);
                    const glm::vec3 c = up >= 0 ? glm::mix(horizon, sky, up) : glm::mix(horizon, ground, std::min(1.0f, -up * 4));
                    (*data)[(std::size_t(face) * n + y) * n + x] = glm::vec4(c, 1.0f);
                }
        const std::size_t faceBytes = std::size_t(n) * n * sizeof(glm::vec4);
        auto* raw = data.release();
        fl::Texture::FaceOffsets offsets(faceBytes);
        tex->setImage(*engine, level,
                      fl::Texture::PixelBufferDescriptor(raw->data(), faceBytes * 6, fl::Texture::Format::RGBA,
                                                         fl::Texture::Type::FLOAT, Release<glm::vec4>, raw),
                      offsets);
    }
    return tex;
}

void RenderSystem::Impl::SetEnvironment(const Environment& env) {
    if (ibl) engine->destroy(ibl);
    if (skybox) engine->destroy(skybox);
    if (iblTexture) engine->destroy(iblTexture);
    if (skyTexture) engine->destroy(skyTexture);
    ibl = nullptr;
    skybox = nullptr;
    iblTexture = skyTexture = nullptr;
    auto readKtx = [](const std::filesystem::path& path) -> std::unique_ptr<image::KtxBundle> {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.size() < 64) {
            Engine::Log::Warning("Environment map '" + path.string() + "' is missing or not a KTX file; using a generated one");
            return nullptr;
        }
        return std::make_unique<image::KtxBundle>(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    };
    if (!env.IblKtx.empty()) {
        if (auto ktx = readKtx(env.IblKtx)) {
            float3 sh[9];
            if (ktx->getSphericalHarmonics(sh) && ktx->getInfo().pixelWidth > 0) {
                iblTexture = image::ktx::createTexture(engine, ktx.release(), false);
                ibl = fl::IndirectLight::Builder().reflections(iblTexture).irradiance(3, sh).intensity(env.Intensity).build(*engine);
            } else {
                Engine::Log::Warning("Environment map '" + env.IblKtx.string() + "' has no spherical harmonics; using a generated one");
            }
        }
    }
    if (!ibl) {
        iblTexture = GradientCubemap(env.SkyColor, env.GroundColor);
        // Irradiance of the gradient: its mean, and along +Y two thirds of its half-difference
        // (the cosine lobe's share of a linear band).
        const glm::vec3 mean = (env.SkyColor + env.GroundColor) * 0.5f;
        const glm::vec3 slope = (env.SkyColor - env.GroundColor) * (0.5f * 2.0f / 3.0f);
        const float3 sh[9] = {{mean.r, mean.g, mean.b}, {slope.r, slope.g, slope.b}};
        ibl = fl::IndirectLight::Builder().reflections(iblTexture).irradiance(3, sh).intensity(env.Intensity).build(*engine);
    }
    scene->setIndirectLight(ibl);
    if (!env.SkyboxKtx.empty()) {
        if (auto ktx = readKtx(env.SkyboxKtx); ktx && ktx->getInfo().pixelWidth > 0) {
            skyTexture = image::ktx::createTexture(engine, ktx.release(), true);
            skybox = fl::Skybox::Builder().environment(skyTexture).build(*engine);
        }
    }
    if (!skybox && env.ShowSkybox) skybox = fl::Skybox::Builder().environment(iblTexture).build(*engine);
    scene->setSkybox(skybox);
}

}  // namespace Render
