/*
 * Draws UI panels and world-space canvases as one Filament renderable in a scene and view of its
 * own. Prepare gathers both, has each build its draw list, and, when something may have changed,
 * turns the lists into shared vertex and index arrays cut into groups by clip and texture. Upload
 * then copies these to GPU buffers and gives each group a material instance. Draw lists name
 * textures by handle, and the texture methods at the end keep the table that Append looks those
 * handles up in.
 */
#include "UiOverlay.h"

#include "Canvas/Canvas.h"
#include "Engine/Files.h"
#include "Engine/Scene.h"
#include "Render/Camera.h"
#include "UI/UIDocument.h"

#include <functional>

namespace Render {

// What the UI material reads: clip-space position, fill or tint colour, box-local position
// in pixels from the centre, texture coordinates, border colour, (half size, kind,
// opacity), corner radii and border widths in pixels.
struct UiOverlay::Vertex {
    float4 position;
    float4 color;
    fl::math::float2 local;
    fl::math::float2 uv;
    float4 borderColor;
    // The third component holds one of the Kind constants below, which tells the material how to
    // read the rest.
    float4 shape;
    float4 radii;
    float4 borderWidths;
};

namespace {
constexpr float KindBox = 0.0f, KindPicture = 1.0f, KindCoverage = 2.0f;

float4 ToFloat4(const UI::Color& c) { return {c.r, c.g, c.b, c.a}; }
float4 ToFloat4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
}  // namespace

UiOverlay::UiOverlay(RenderSystem::Impl& system, const std::uint8_t* material, std::size_t materialSize)
    : system_(system), engine_(*system.engine) {
    material_ = fl::Material::Builder().package(material, materialSize).build(engine_);
    scene_ = engine_.createScene();
    view_ = engine_.createView();
    cameraEntity_ = utils::EntityManager::get().create();
    camera_ = engine_.createCamera(cameraEntity_);
    view_->setCamera(camera_);
    view_->setScene(scene_);
    // Colours land as the style sheets give them: no tone mapping, no anti-aliasing passes.
    view_->setPostProcessingEnabled(false);
    // Blends the view over what the target already holds, so the scene stays visible wherever the
    // UI does not cover it.
    view_->setBlendMode(fl::View::BlendMode::TRANSLUCENT);
    view_->setShadowingEnabled(false);
    // Only an entity so far; Upload gives it a renderable once there is something to draw.
    entity_ = utils::EntityManager::get().create();
}

UiOverlay::~UiOverlay() {
    auto& em = utils::EntityManager::get();
    // The renderable goes first, since it refers to the material instances and buffers destroyed
    // after it. The instances in turn must go before their material.
    if (hasRenderable_) engine_.destroy(entity_);
    em.destroy(entity_);
    for (auto* mi : instances_) engine_.destroy(mi);
    if (vb_) engine_.destroy(vb_);
    if (ib_) engine_.destroy(ib_);
    for (auto& [handle, t] : textures_) engine_.destroy(t.texture);
    engine_.destroy(view_);
    engine_.destroyCameraComponent(cameraEntity_);
    em.destroy(cameraEntity_);
    engine_.destroy(scene_);
    engine_.destroy(material_);
}

void UiOverlay::AddPanel(const std::shared_ptr<UI::Panel>& panel) {
    if (!panel) return;
    for (auto& w : added_)
        if (w.lock() == panel) return;
    // Held weakly: the list does not keep a panel alive, and Panels drops the entries whose panel
    // is gone.
    added_.push_back(panel);
}

void UiOverlay::RemovePanel(const UI::Panel& panel) {
    // Clears out expired entries in the same pass. Removing a panel that was not added changes
    // nothing else.
    std::erase_if(added_, [&](const std::weak_ptr<UI::Panel>& w) {
        auto p = w.lock();
        return !p || p.get() == &panel;
    });
}

std::vector<std::shared_ptr<UI::Panel>> UiOverlay::Panels() {
    // The documents' shared panels first, then the panels handed over by code.
    std::vector<std::shared_ptr<UI::Panel>> all = UI::UIDocument::SharedPanels();
    std::erase_if(added_, [](const std::weak_ptr<UI::Panel>& w) { return w.expired(); });
    // A panel that is both shared by documents and added by code is listed once, at its document
    // position.
    for (auto& w : added_)
        if (auto p = w.lock(); std::find(all.begin(), all.end(), p) == all.end()) all.push_back(std::move(p));
    return all;
}

// Pairs each active canvas with the camera that shows it and returns them in painting order, back
// to front. The matrix stored with a canvas takes its plane straight to clip space.
std::vector<UiOverlay::WorldCanvas> UiOverlay::Canvases(int width, int height) {
    std::vector<WorldCanvas> out;
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    for (Canvas::Canvas* c : Engine::FindObjectsOfType<Canvas::Canvas>()) {
        if (!c->IsActiveAndEnabled()) continue;
        // The last camera drawn that draws the canvas's layer: the overlay over the scene.
        const std::uint32_t bit = Layers::Bit(c->layer);
        Camera* by = nullptr;
        // Each match overwrites the one before. A base camera is tested before its own stack, so a
        // stacked camera that draws the layer wins over its base, and a later base camera wins
        // over both.
        for (Camera* base : Camera::BaseCamerasInOrder()) {
            if (base->CullingMask & bit) by = base;
            for (const auto& o : base->Stack)
                if (Camera* oc = o.Get(); oc && oc->IsActiveAndEnabled() && (oc->CullingMask & bit)) by = oc;
        }
        // No camera draws this layer, so the canvas is left out.
        if (!by) continue;
        const glm::mat4 view = by->ViewMatrix() * c->CanvasToWorld();
        // The camera looks along -Z in view space, so a centre at z = -4 is stored below as a
        // distance of 4.
        const glm::vec4 centre = view * glm::vec4(c->size * 0.5f, 0.0f, 1.0f);
        out.push_back({c, by->ProjectionMatrix(by->Aspect > 0 ? by->Aspect : aspect) * view, -centre.z});
    }
    std::stable_sort(out.begin(), out.end(), [](const WorldCanvas& a, const WorldCanvas& b) {
        // The sorting order decides first, lower values being painted earlier. Among equals the
        // farther canvas goes first, so nearer ones blend over it, and a full tie keeps the order
        // in which they were found.
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.distance > b.distance;
    });
    return out;
}

// Returns whether there is anything to draw. The answer also holds on frames that skip the
// rebuild, because groups_ keeps the result of the last one.
bool UiOverlay::Prepare(int width, int height) {
    // These shared pointers keep the panels alive until the end of the call, while lists below
    // points into their draw lists.
    auto panels = Panels();
    seen_.clear();
    const auto canvases = Canvases(width, height);
    std::vector<const UI::DrawList*> worldLists;
    for (const auto& wc : canvases) {
        // Layout has to be settled before the draw list is built from it. worldLists stays
        // parallel to canvases, and the rebuild below indexes both with i.
        wc.canvas->Panel().ValidateLayout();
        worldLists.push_back(&wc.canvas->Panel().BuildDrawList(*this));
    }
    std::vector<std::pair<const UI::DrawList*, float>> lists;
    for (auto& p : panels) {
        p->ValidateLayout();
        const UI::DrawList& list = p->BuildDrawList(*this);
        // The panels' addresses and revisions, in order, are the fingerprint compared with drawn_:
        // a new, missing, reordered or changed panel forces a rebuild.
        seen_.emplace_back(p.get(), list.revision);
        const float screenWidth = p->ScreenPixels().x;
        // Fits a panel laid out for one screen width to the real target: 1920 panel pixels on a
        // target 960 wide give 0.5. A panel without a width is left at 1.
        lists.emplace_back(&list, screenWidth > 0.0f ? float(width) / screenWidth : 1.0f);
    }
    view_->setViewport({0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)});
    // Canvases move with their objects and the cameras: their geometry is made every frame.
    if (!canvases.empty() || drewCanvases_ || seen_ != drawn_ || width != drawnWidth_ || height != drawnHeight_) {
        vertices_.clear();
        indices_.clear();
        groups_.clear();
        width_ = width;
        height_ = height;
        // Canvases are appended before the panels, so screen UI is painted over them.
        for (std::size_t i = 0; i < canvases.size(); ++i) RenderWorldList(*worldLists[i], canvases[i].toClip);
        // Remembered so that the first frame without canvases still rebuilds; otherwise the last
        // canvas's triangles would stay on screen.
        drewCanvases_ = !canvases.empty();
        for (const auto& [list, targetScale] : lists) {
            targetScale_ = targetScale;
            RenderDrawList(*list);
        }
        Upload();
        drawn_ = seen_;
        drawnWidth_ = width;
        drawnHeight_ = height;
    }
    return !groups_.empty();
}

// Maps panel coordinates to clip space. With s = 1 on a target 800 wide, x = 400 becomes 0, while
// y = 0 becomes 1, because panel rows count down from the top and clip space points up.
void UiOverlay::RenderDrawList(const UI::DrawList& list) {
    const float s = list.scale * targetScale_;
    const float w = float(std::max(width_, 1)), h = float(std::max(height_, 1));
    Append(list, s, [&](const glm::mat3& m, glm::vec2 p) {
        const glm::vec3 q = m * glm::vec3(p, 1.0f);
        return glm::vec4{q.x * s / w * 2.0f - 1.0f, 1.0f - q.y * s / h * 2.0f, 0.0f, 1.0f};
    }, true);
}

void UiOverlay::RenderWorldList(const UI::DrawList& list, const glm::mat4& panelToClip) {
    // The GPU divides by w: boxes, pictures and glyphs stand in perspective on the canvas plane.
    Append(list, list.scale, [&](const glm::mat3& m, glm::vec2 p) {
        const glm::vec3 q = m * glm::vec3(p, 1.0f);
        return panelToClip * glm::vec4(q.x, q.y, 0.0f, 1.0f);
    }, false);
}

// Turns a draw list into quads at the end of the shared arrays, in painting order. toClip alone
// decides where corners land; s converts list units to pixels for box sizes, radii, border widths
// and scissors.
void UiOverlay::Append(const UI::DrawList& list, float s, const std::function<glm::vec4(const glm::mat3&, glm::vec2)>& toClip,
                       bool screenClips) {
    const float w = float(std::max(width_, 1)), h = float(std::max(height_, 1));
    auto clipSpace = [&](const glm::mat3& m, glm::vec2 p) {
        const glm::vec4 c = toClip(m, p);
        return float4{c.x, c.y, c.z, c.w};
    };
    // Joins the run of primitives before when the clip (and, for textured ones, the
    // texture) is the same; boxes never sample, so they go with any texture.
    auto groupFor = [&](const UI::DrawBatch& b, fl::Texture* texture) {
        std::uint32_t scissor[4] = {0, 0, 0, 0};
        const bool clipped = b.clipped && screenClips;
        if (clipped) {
            // Rounds outward to whole pixels so that partly covered edges survive: a clip from
            // 10.4 to 30.4 becomes 10 to 31. Clamping to the target keeps the values from going
            // negative before the unsigned casts.
            const float x0 = std::clamp(std::floor(b.clip.x * s), 0.0f, w), x1 = std::clamp(std::ceil(b.clip.xMax() * s), 0.0f, w);
            const float y0 = std::clamp(std::floor(b.clip.y * s), 0.0f, h), y1 = std::clamp(std::ceil(b.clip.yMax() * s), 0.0f, h);
            scissor[0] = std::uint32_t(x0);
            scissor[1] = std::uint32_t(h - y1);  // Filament counts rows from the bottom
            scissor[2] = std::uint32_t(x1 - x0);
            scissor[3] = std::uint32_t(y1 - y0);
        }
        if (!groups_.empty()) {
            // Only the last group may be extended, since joining an earlier one would change the
            // painting order.
            Group& g = groups_.back();
            const bool sameClip = g.clipped == clipped && (!clipped || std::equal(scissor, scissor + 4, g.scissor));
            if (sameClip && (!texture || !g.texture || g.texture == texture)) {
                // A group of boxes takes on the first texture that joins it. Box, picture A, box,
                // picture B therefore makes two groups: the first three together, then B.
                if (texture) g.texture = texture;
                return;
            }
        }
        Group g{texture, clipped, {scissor[0], scissor[1], scissor[2], scissor[3]},
                static_cast<std::uint32_t>(indices_.size()), 0};
        groups_.push_back(g);
    };
    // groupFor must run first, as the six indices are counted on the last group. Each group's
    // indices thus form one unbroken run from firstIndex.
    auto quad = [&](const Vertex (&v)[4]) {
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), v, v + 4);
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
        groups_.back().indexCount += 6;
    };
    // Within a batch the boxes are painted before the quads.
    for (const UI::DrawBatch& b : list.batches) {
        for (std::uint32_t i = 0; i < b.boxCount; ++i) {
            const UI::BoxPrimitive& p = list.boxes[b.firstBox + i];
            groupFor(b, nullptr);
            const glm::vec2 corners[4] = {{p.rect.x, p.rect.y}, {p.rect.xMax(), p.rect.y},
                                          {p.rect.xMax(), p.rect.yMax()}, {p.rect.x, p.rect.yMax()}};
            const glm::vec2 centre = p.rect.position() + p.rect.size() * 0.5f;
            const float4 shape{p.rect.width * s / 2, p.rect.height * s / 2, KindBox, b.opacity};
            Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                // A box 100 by 40 at s = 2 has its first corner at (-100, -40) and a half size of
                // (100, 40), so the material can measure distances to the edges in pixels.
                const glm::vec2 local = (corners[k] - centre) * s;
                v[k] = {clipSpace(b.transform, corners[k]), ToFloat4(p.fill), {local.x, local.y}, {0, 0},
                        ToFloat4(p.border), shape, ToFloat4(p.radii * s), ToFloat4(p.borderWidths * s)};
            }
            quad(v);
        }
        for (std::uint32_t i = 0; i < b.quadCount; ++i) {
            const UI::QuadPrimitive& p = list.quads[b.firstQuad + i];
            auto it = textures_.find(p.texture);
            // Checked before groupFor, so an unknown or released handle drops its quad without
            // opening an empty group.
            if (it == textures_.end()) continue;
            groupFor(b, it->second.texture);
            const glm::vec2 corners[4] = {{p.rect.x, p.rect.y}, {p.rect.xMax(), p.rect.y},
                                          {p.rect.xMax(), p.rect.yMax()}, {p.rect.x, p.rect.yMax()}};
            // p.uv packs two opposite corners: x and y belong to the rectangle's first corner, z
            // and w to the far one.
            const fl::math::float2 uvs[4] = {{p.uv.x, p.uv.y}, {p.uv.z, p.uv.y}, {p.uv.z, p.uv.w}, {p.uv.x, p.uv.w}};
            const float4 shape{0, 0, p.coverage ? KindCoverage : KindPicture, b.opacity};
            Vertex v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = {clipSpace(b.transform, corners[k]), ToFloat4(p.color), {0, 0}, uvs[k], float4{0}, shape,
                        float4{0}, float4{0}};
            quad(v);
        }
    }
}

void UiOverlay::Upload() {
    auto& rm = engine_.getRenderableManager();
    // The number of groups is fixed when a renderable is built, so it is made anew on each upload.
    // Removing it first also means that nothing refers to the buffers replaced below.
    if (hasRenderable_) {
        scene_->remove(entity_);
        rm.destroy(entity_);
        hasRenderable_ = false;
    }
    if (groups_.empty()) return;
    if (vertices_.size() > vertexCapacity_) {
        if (vb_) engine_.destroy(vb_);
        // Twice the need leaves room to grow without a new buffer each time: 100 vertices allocate
        // 256, and 300 allocate 600. The capacity does not shrink.
        vertexCapacity_ = std::max<std::size_t>(vertices_.size() * 2, 256);
        // Filament takes the stride as a single byte, so Vertex must stay below 256 bytes. A
        // changed field also needs its attribute updated here and in the material.
        const auto stride = static_cast<std::uint8_t>(sizeof(Vertex));
        using A = fl::VertexAttribute;
        using T = fl::VertexBuffer::AttributeType;
        vb_ = fl::VertexBuffer::Builder()
                  .vertexCount(static_cast<std::uint32_t>(vertexCapacity_))
                  .bufferCount(1)
                  .attribute(A::POSITION, 0, T::FLOAT4, offsetof(Vertex, position), stride)
                  .attribute(A::COLOR, 0, T::FLOAT4, offsetof(Vertex, color), stride)
                  .attribute(A::UV0, 0, T::FLOAT2, offsetof(Vertex, local), stride)
                  .attribute(A::UV1, 0, T::FLOAT2, offsetof(Vertex, uv), stride)
                  .attribute(A::CUSTOM0, 0, T::FLOAT4, offsetof(Vertex, borderColor), stride)
                  .attribute(A::CUSTOM1, 0, T::FLOAT4, offsetof(Vertex, shape), stride)
                  .attribute(A::CUSTOM2, 0, T::FLOAT4, offsetof(Vertex, radii), stride)
                  .attribute(A::CUSTOM3, 0, T::FLOAT4, offsetof(Vertex, borderWidths), stride)
                  .build(engine_);
    }
    if (indices_.size() > indexCapacity_) {
        if (ib_) engine_.destroy(ib_);
        indexCapacity_ = std::max<std::size_t>(indices_.size() * 2, 384);
        ib_ = fl::IndexBuffer::Builder()
                  .indexCount(static_cast<std::uint32_t>(indexCapacity_))
                  .bufferType(fl::IndexBuffer::IndexType::UINT)
                  .build(engine_);
    }
    // Filament reads the data later, on its own thread, when vertices_ may already have been
    // cleared for another frame, so the upload gets its own copy.
    auto* vcopy = std::make_unique<std::vector<Vertex>>(vertices_).release();  // Filament's callback frees it
    vb_->setBufferAt(engine_, 0, fl::VertexBuffer::BufferDescriptor(vcopy->data(), vcopy->size() * sizeof(Vertex),
                                                                     Release<Vertex>, vcopy));
    auto* icopy = std::make_unique<std::vector<std::uint32_t>>(indices_).release();
    ib_->setBuffer(engine_, fl::IndexBuffer::BufferDescriptor(icopy->data(), icopy->size() * sizeof(std::uint32_t),
                                                              Release<std::uint32_t>, icopy));
    while (instances_.size() < groups_.size()) instances_.push_back(material_->createInstance());
    const fl::TextureSampler sampler(fl::TextureSampler::MinFilter::LINEAR, fl::TextureSampler::MagFilter::LINEAR);
    fl::RenderableManager::Builder builder(groups_.size());
    builder.boundingBox({{-1, -1, -1}, {1, 1, 1}}).culling(false).castShadows(false).receiveShadows(false);
    // Each group needs an instance to itself because the texture and scissor are set on the
    // instance. Instances are kept between uploads, and surplus ones wait unused.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        fl::MaterialInstance* mi = instances_[i];
        // A group of boxes alone has no texture, so plain white fills the sampler.
        mi->setParameter("map", g.texture ? g.texture : system_.white, sampler);
        // The instance may carry the scissor of an earlier upload, so an unclipped group has to
        // remove it explicitly.
        if (g.clipped) mi->setScissor(g.scissor[0], g.scissor[1], g.scissor[2], g.scissor[3]);
        else mi->unsetScissor();
        builder.geometry(i, fl::RenderableManager::PrimitiveType::TRIANGLES, vb_, ib_, g.firstIndex, g.indexCount);
        builder.material(i, mi);
        // Blended primitives are not otherwise bound to the order of their indices; using the
        // group index as blend order keeps later groups on top.
        builder.blendOrder(i, static_cast<std::uint16_t>(std::min<std::size_t>(i, 0xFFFF)));
    }
    builder.build(engine_, entity_);
    scene_->addEntity(entity_);
    hasRenderable_ = true;
}

// Reads and decodes an image under the content root. On failure it logs a warning, returns
// NoTexture and leaves size as it was.
UI::TextureHandle UiOverlay::LoadTexture(const std::string& path, glm::ivec2& size) {
    const auto file = system_.runtime->ContentRoot() / path;
    std::vector<std::uint8_t> bytes;
    // Clearing sends a failed read, even one that left partial data, down the same path as an
    // empty file.
    if (!Engine::ReadWholeFile(file, bytes)) bytes.clear();
    std::string error;
    if (bytes.empty()) {
        Engine::Log::Warning("UI image '" + path + "' not found under the content root; it is not drawn");
        return UI::NoTexture;
    }
    auto image = DecodeImage(bytes, &error);
    if (!image || image->width == 0 || image->height == 0) {
        Engine::Log::Warning("UI image '" + path + "' does not decode (" + (error.empty() ? "empty image" : error) +
                             "); it is not drawn");
        return UI::NoTexture;
    }
    size = {image->width, image->height};
    return GenerateTexture(image->pixels.data(), size, UI::TextureFormat::Rgba8);
}

UI::TextureHandle UiOverlay::GenerateTexture(const std::uint8_t* pixels, glm::ivec2 size, UI::TextureFormat format) {
    if (size.x <= 0 || size.y <= 0) return UI::NoTexture;
    const bool rgba = format == UI::TextureFormat::Rgba8;
    TextureEntry e;
    e.size = size;
    e.format = format;
    // Not sRGB: the UI view writes colours unconverted, so texels must reach it as stored.
    e.texture = fl::Texture::Builder()
                    .width(static_cast<std::uint32_t>(size.x))
                    .height(static_cast<std::uint32_t>(size.y))
                    .levels(1)
                    .sampler(fl::Texture::Sampler::SAMPLER_2D)
                    .format(rgba ? fl::Texture::InternalFormat::RGBA8 : fl::Texture::InternalFormat::R8)
                    .build(engine_);
    // Handles are counted up rather than taken again from released textures, so an old handle does
    // not come to mean a new image.
    const UI::TextureHandle handle = nextTexture_++;
    textures_[handle] = e;
    // The entry must already be in the table, because UpdateTexture looks it up by handle. Null
    // pixels leave the texture allocated but not filled.
    UpdateTexture(handle, pixels);
    return handle;
}

// Replaces the whole image at the size and format it was created with, so pixels must hold that
// many bytes: 64 by 32 takes 8192 for Rgba8 and 2048 for one channel.
void UiOverlay::UpdateTexture(UI::TextureHandle texture, const std::uint8_t* pixels) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || !pixels) return;
    const TextureEntry& e = it->second;
    const bool rgba = e.format == UI::TextureFormat::Rgba8;
    const std::size_t bytes = std::size_t(e.size.x) * std::size_t(e.size.y) * (rgba ? 4 : 1);
    auto* copy = std::make_unique<std::vector<std::uint8_t>>(pixels, pixels + bytes).release();  // Filament's callback frees it
    fl::Texture::PixelBufferDescriptor desc(copy->data(), copy->size(),
                                            rgba ? fl::Texture::Format::RGBA : fl::Texture::Format::R,
                                            fl::Texture::Type::UBYTE, ReleaseBytes, copy);
    // One-byte texels are packed without row padding, so a row 5 wide takes 5 bytes.
    if (!rgba) desc.alignment = 1;
    e.texture->setImage(engine_, 0, std::move(desc));
}

void UiOverlay::ReleaseTexture(UI::TextureHandle texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    engine_.destroy(it->second.texture);
    // Once the entry is gone, Append skips quads that still name this handle.
    textures_.erase(it);
}

}  // namespace Render
