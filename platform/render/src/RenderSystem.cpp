// The facade, start-up and teardown of Filament, and drawing the cameras.
#include "LayerBits.h"
#include "RenderSystemImpl.h"
#include "UiOverlay.h"

namespace Render {

namespace {
// Function-local statics, so the holder and its registration come to life on the first call from
// Get or Enable. The callback needs no capture because `current` has static storage.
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

// Takes over an Impl whose Start has already succeeded, as Enable builds it; no other method here
// checks for a missing engine.
RenderSystem::RenderSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RenderSystem::~RenderSystem() {
    // The stored runtime pointer is compared with the current one before it is used, since a
    // runtime that has been replaced may no longer exist. While the runtime lives, the hook has to
    // go, because its lambda holds a raw pointer to this object.
    if (impl_->hook && Engine::Runtime::Current() == impl_->runtime) impl_->runtime->RemovePhaseHook(impl_->hook);
}

RenderSystem* RenderSystem::Get() { return Current().get(); }

// Idempotent for one runtime: a second call returns the existing system and leaves its hook alone.
// For another runtime the old system is torn down first, so the two engines do not overlap. If
// Start then fails, the result is null and Get returns null too.
RenderSystem* RenderSystem::Enable(Engine::Runtime& runtime) {
    auto& current = Current();
    if (current && current->impl_->runtime == &runtime) return current.get();
    current.reset();
    auto impl = std::make_unique<Impl>();
    impl->runtime = &runtime;
    std::string why;
    // On failure `impl` is destroyed on return. The engine is still null at that point, which
    // ~Impl checks first.
    if (!impl->Start(why)) {
        Engine::Log::Error("Rendering unavailable (" + why + "); the scene runs without drawing");
        return nullptr;
    }
    // Stored before the hook is added, so that the hook's raw `self` points at the object
    // `current` owns. The pointer stays valid until `current` is reset, and the destructor takes
    // the hook out.
    current = std::make_unique<RenderSystem>(std::move(impl));
    RenderSystem* self = current.get();
    self->impl_->hook = runtime.AddPhaseHook(Engine::Phase::Render, [self] {
        self->Sync();
        auto& d = *self->impl_;
        // The scene is synced in every Render phase, even with no output size; the drawing alone
        // is skipped then. A null camera means all base cameras plus the UI, and a null buffer
        // means no readback.
        if (d.outputWidth > 0 && d.outputHeight > 0) d.Draw(nullptr, d.outputWidth, d.outputHeight, nullptr);
    });
    return self;
}

// Zero or less on either side turns the per-frame drawing off: -5 is clamped to 0, which the
// hook's size test rejects. Captures bring their own size and still work.
void RenderSystem::SetOutputSize(int width, int height) {
    impl_->outputWidth = std::clamp(width, 0, MaxCaptureSide);
    impl_->outputHeight = std::clamp(height, 0, MaxCaptureSide);
}
PostProcessing& RenderSystem::GetPostProcessing() { return impl_->post; }
void RenderSystem::SetEnvironment(const Environment& environment) { impl_->SetEnvironment(environment); }
// Counts captures as well as the frames the hook draws, because Draw raises it in both cases.
std::uint64_t RenderSystem::FramesDrawn() const { return impl_->frames; }
std::uint64_t RenderSystem::MaterialPropertyWrites() const { return impl_->propertyWrites; }

void RenderSystem::Sync() {
    // Must come before the passes below. Each one stamps the objects it finds with this number,
    // and DropUnseen destroys the entries that carry an older one; without the step, entries of
    // destroyed objects would pass as seen.
    ++impl_->syncs;
    impl_->SyncRenderers();
    impl_->SyncLights();
    impl_->SyncLines();
    impl_->SyncProbes();
}

// Draws one camera and its overlay stack, without the UI. Whether the camera is enabled is not
// asked, so a disabled one can be captured too.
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
    // Brings in what changed since the last Render phase, so a capture made in the middle of a
    // frame shows the current scene.
    Sync();
    Image image;
    image.width = width;
    image.height = height;
    if (!impl_->Draw(camera, width, height, &image.pixels)) return std::nullopt;
    return image;
}

std::optional<Image> RenderSystem::CaptureScreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > MaxCaptureSide || height > MaxCaptureSide) {
        Engine::Log::Error("Screen capture of " + std::to_string(width) + "x" + std::to_string(height) +
                           " skipped: sides must be 1 to " + std::to_string(MaxCaptureSide));
        return std::nullopt;
    }
    Sync();
    Image image;
    image.width = width;
    image.height = height;
    // Goes through the same path as the on-screen frame: all base cameras in order, their
    // overlays, then the UI.
    if (!impl_->Draw(nullptr, width, height, &image.pixels)) {
        Engine::Log::Error("Screen capture skipped: no enabled camera");
        return std::nullopt;
    }
    return image;
}

void RenderSystem::AddPanel(const std::shared_ptr<UI::Panel>& panel) { impl_->ui->AddPanel(panel); }
void RenderSystem::RemovePanel(const UI::Panel& panel) { impl_->ui->RemovePanel(panel); }

std::unique_ptr<Texture2D> RenderSystem::CaptureToTexture(Camera* camera, int width, int height) {
    auto image = Capture(camera, width, height);
    if (!image) return nullptr;
    // The camera can be dereferenced here, since Capture gives no image for one that is null or
    // destroyed.
    return std::make_unique<Texture2D>(std::move(*image), camera->GetGameObject()->Name() + " capture");
}

bool RenderSystem::RenderToPng(const std::filesystem::path& path, int width, int height) {
    Camera* main = Camera::Main();
    if (!main) {
        Engine::Log::Error("Render to '" + path.string() + "' skipped: no enabled camera");
        return false;
    }
    auto image = Capture(main, width, height);
    // False when either the capture or the writing of the file fails.
    return image && WriteImage(*image, path.string());
}

bool RenderMainCameraToPng(Engine::Runtime& runtime, const std::filesystem::path& path, int width, int height) {
    // Enable returns the running system if there is one, so calling this repeatedly does not
    // restart Filament.
    RenderSystem* rs = RenderSystem::Enable(runtime);
    return rs && rs->RenderToPng(path, width, height);
}


// ---- start and teardown ----

bool RenderSystem::Impl::Start(std::string& why) {
    // Mesa's llvmpipe draws tiled garbage with framebuffer fetch; Filament uses it when offered.
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_shader_framebuffer_fetch", 0);
    // The display is asked first and, through the short circuit, the library is opened only if one
    // answers. Whichever check fails has filled `why`. Both must precede the first call into
    // Filament on the next line.
    if (!DisplayReachable(why) || !FilamentLoaded(why)) return false;
    engine = fl::Engine::create(fl::Engine::Backend::OPENGL);
    if (!engine) {
        why = "the OpenGL backend did not start";
        return false;
    }
    renderer = engine->createRenderer();
    scene = engine->createScene();
    LoadMaterials();
    // One opaque white pixel. TextureForImage hands it out for materials without a map, so their
    // sampler is bound all the same. The sRGB flag does not matter here, as 255 reads as 1.0
    // either way.
    Image px;
    px.width = px.height = 1;
    px.pixels = {255, 255, 255, 255};
    white = MakeTexture(px, false);
    ui = std::make_unique<UiOverlay>(*this, TALVEX_MATERIALS_UISHAPE_DATA, TALVEX_MATERIALS_UISHAPE_SIZE);
    // Gives the scene its default environment until the caller sets another.
    SetEnvironment({});
    return true;
}

void RenderSystem::Impl::LoadMaterials() {
    struct Blob {
        Shader kind;
        const std::uint8_t* data;
        int size;
    };
    // MakeInstance and ApplyProperties look a shader up with `at`, which throws for a missing
    // kind, so a new Shader value that materials use needs a row here.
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
    // Builds a material and records which parameters it declares. SetFloat, SetColor and the
    // sampler checks consult these lists first, because Filament does not accept a parameter name
    // the material lacks.
    auto load = [&](const std::uint8_t* data, int size) {
        MaterialEntry e;
        e.material = fl::Material::Builder().package(data, size).build(*engine);
        std::vector<fl::Material::ParameterInfo> info(e.material->getParameterCount());
        e.material->getParameters(info.data(), info.size());
        for (auto& p : info) {
            // Samplers are kept apart because they are set with a texture and need no type.
            // Subpass inputs are left out, as they are not set by name.
            if (p.isSampler) e.samplers.insert(p.name);
            else if (!p.isSubpass) e.params[p.name] = p.type;
        }
        return e;
    };
    for (const Blob& b : blobs) materials[b.kind] = load(b.data, b.size);
    lineMaterial = load(TALVEX_MATERIALS_LINE_DATA, TALVEX_MATERIALS_LINE_SIZE);
}

// Destroys in order of dependence: entities before the instances and buffers they use, instances
// before their materials, the light and skybox before their textures, and the engine last.
// Filament checks some of these, such as a material that still has instances.
RenderSystem::Impl::~Impl() {
    // Null when Start gave up before creating the engine; nothing else exists then.
    if (!engine) return;
    // The overlay was given a reference to this Impl, so it goes while the engine and the rest of
    // the state are still there.
    ui.reset();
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
        // A camera component has its own destroy call, and the entity id goes back to the manager
        // separately.
        engine->destroyCameraComponent(s.entity);
        em.destroy(s.entity);
    }
    for (auto& [mesh, parts] : meshes)
        for (auto& p : parts) {
            engine->destroy(p.vb);
            engine->destroy(p.ib);
        }
    // Null entries are paths that failed to load.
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
    // Takes the address of the pointer and sets it to null.
    fl::Engine::destroy(&engine);
}


// ---- cameras and drawing ----

RenderSystem::Impl::CameraState& RenderSystem::Impl::CameraFor(Camera& c) {
    // State is kept by component id. The first draw of a camera creates its entity, camera and
    // view, and later draws reuse them; the settings that can change are written by ConfigureView
    // each time.
    auto [it, fresh] = cameras.try_emplace(c.Id());
    CameraState& s = it->second;
    if (fresh) {
        s.component = &c;
        s.entity = utils::EntityManager::get().create();
        s.camera = engine->createCamera(s.entity);
        s.view = engine->createView();
        // All camera views share the one scene; what each shows is narrowed by its layer mask.
        s.view->setScene(scene);
        s.view->setCamera(s.camera);
        s.view->setShadowingEnabled(false);
        // Dithering adds noise that differs from frame to frame: images stay comparable without it.
        s.view->setDithering(fl::View::Dithering::NONE);
    }
    return s;
}

void RenderSystem::Impl::UpdateColorGrading() {
    // A ColorGrading object cannot be altered once built, so it is made again when the tone
    // mapping changes and otherwise kept. ConfigureView passes the pointer to each camera view
    // before that view is rendered.
    if (grading && gradingFilmic == post.FilmicToneMapping) return;
    if (grading) engine->destroy(grading);
    grading = fl::ColorGrading::Builder()
                  .toneMapping(post.FilmicToneMapping ? fl::ColorGrading::ToneMapping::ACES
                                                      : fl::ColorGrading::ToneMapping::LINEAR)
                  .build(*engine);
    gradingFilmic = post.FilmicToneMapping;
}

void RenderSystem::Impl::ConfigureView(CameraState& s, Camera& c, int width, int height) {
    // Rect holds fractions of the target. At 1280x720 a Rect of (0.5, 0, 0.5, 1) gives x 640, y 0,
    // width 640 and height 720. Width and height are at least one pixel, which also keeps the
    // aspect division from having a zero divisor.
    const auto x = static_cast<std::int32_t>(c.Rect.x * width), y = static_cast<std::int32_t>(c.Rect.y * height);
    const auto w = static_cast<std::uint32_t>(std::max(1.0f, c.Rect.z * width));
    const auto h = static_cast<std::uint32_t>(std::max(1.0f, c.Rect.w * height));
    s.view->setViewport({x, y, w, h});
    // A positive Aspect overrides the viewport's own ratio, which is 640 / 720, about 0.89, in the
    // example above.
    const double aspect = c.Aspect > 0.0f ? double(c.Aspect) : double(w) / double(h);
    s.camera->setProjection(c.FieldOfView, aspect, c.NearClipPlane, c.FarClipPlane);
    // A lens shift moves the view, so the picture the other way; Filament's shift moves the picture
    // by twice its value in normalised device space (measured: the pointer rays must meet it).
    s.camera->setShift({-double(c.LensShift.x), -double(c.LensShift.y)});
    s.camera->setModelMatrix(WorldToGl(c.GetTransform().LocalToWorld()));
    // The first argument selects all eight layer bits, so the second replaces the whole mask and
    // nothing of the previous one remains.
    s.view->setVisibleLayers(0xFF, Detail::VisibilityBits(c.CullingMask));
    // An overlay blends over what is already drawn, where an opaque view would replace the base
    // camera's picture.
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
    // One swap chain serves both the screen and the captures. A capture of another size replaces
    // it, and the next on-screen frame replaces it again.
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
    // False means nothing was drawn and `frames` did not move. An empty list of cameras is an
    // ordinary case for the hook, which ignores the result.
    if (bases.empty() || !EnsureSwapChain(width, height)) return false;
    UpdateColorGrading();
    fl::Renderer::ClearOptions clear;
    // With several base cameras, the first in order decides the background.
    const glm::vec4 bg = LinearColor(bases.front()->BackgroundColor);
    clear.clearColor = {bg.r, bg.g, bg.b, bg.a};
    clear.clear = true;
    renderer->setClearOptions(clear);
    // Material instances are committed when the frame begins: the UI's textures and clips
    // must be set before.
    const bool drawUi = !only && ui->Prepare(width, height);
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
    if (drawUi) renderer->render(ui->View());
    if (pixels) {
        // The product is computed in size_t, as the first factor is converted before multiplying.
        // 1280x720 needs 3,686,400 bytes.
        pixels->assign(std::size_t(width) * height * 4, 0);
        // Has to sit between the last render and endFrame. The descriptor carries no callback and
        // points into the caller's vector, which must not be resized until the read has finished.
        renderer->readPixels(0, 0, width, height,
                             fl::backend::PixelBufferDescriptor(pixels->data(), pixels->size(),
                                                                fl::backend::PixelDataFormat::RGBA,
                                                                fl::backend::PixelDataType::UBYTE));
    }
    renderer->endFrame();
    // Blocks until the driver has carried out the commands, so the pixels are complete when this
    // returns.
    engine->flushAndWait();
    ++frames;
    // Forget cameras that are gone.
    for (auto it = cameras.begin(); it != cameras.end();) {
        // The handle is empty once the component is destroyed. The clean-up runs at the end of a
        // successful Draw, so a dead camera's view stays until the next one.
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

}  // namespace Render
