// Scene objects to Filament each frame: renderers and their materials, lights, lines.
#include "Engine/Files.h"
#include "LayerBits.h"
#include "RenderSystemImpl.h"

namespace Render {

// ---- textures ----

fl::Texture* RenderSystem::Impl::MakeTexture(const Image& image, bool srgb) {
    // Makes a texture with a single level, so there are no mipmaps. The pixels must be tightly
    // packed RGBA, width * height * 4 bytes: 256x256 needs 262,144. With `srgb` the GPU converts
    // colours to linear when sampling; without it the bytes are read as they stand.
    auto* tex = fl::Texture::Builder()
                    .width(image.width)
                    .height(image.height)
                    .levels(1)
                    .sampler(fl::Texture::Sampler::SAMPLER_2D)
                    .format(srgb ? fl::Texture::InternalFormat::SRGB8_A8 : fl::Texture::InternalFormat::RGBA8)
                    .build(*engine);
    // The driver reads the bytes after this call returns, and the source may be gone by then:
    // TextureForPath passes an image that lives only until its own end.
    auto* copy = std::make_unique<std::vector<std::uint8_t>>(image.pixels).release();  // Filament's callback frees it
    tex->setImage(*engine, 0,
                  fl::Texture::PixelBufferDescriptor(
                      copy->data(), copy->size(), fl::Texture::Format::RGBA, fl::Texture::Type::UBYTE,
                      ReleaseBytes,
                      copy));
    return tex;
}

fl::Texture* RenderSystem::Impl::TextureForPath(const std::string& path) {
    // A cached null counts as an answer too. A path that failed once is neither read nor warned
    // about again for the life of this render system, even if the file turns up later.
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    fl::Texture* tex = nullptr;
    const auto file = runtime->ContentRoot() / path;
    std::vector<std::uint8_t> bytes;
    // Drops whatever a failed read left behind, so that an unreadable file and an empty one take
    // the same branch below.
    if (!Engine::ReadWholeFile(file, bytes)) bytes.clear();
    std::string error;
    if (bytes.empty()) {
        Engine::Log::Warning("Texture '" + path + "' not found under the content root; the material keeps its map");
    } else if (auto image = DecodeImage(bytes, &error); !image || image->width == 0 || image->height == 0) {
        Engine::Log::Warning("Texture '" + path + "' does not decode (" + (error.empty() ? "empty image" : error) +
                             "); the material keeps its map");
    } else {
        // Texture files are treated as colour, so they are uploaded as sRGB.
        tex = MakeTexture(*image, true);
    }
    // Stored on failure as well, which is what keeps the lookup above from trying again.
    textures[path] = tex;
    return tex;
}

fl::Texture* RenderSystem::Impl::TextureForImage(const std::shared_ptr<const Image>& image) {
    // A material without a usable image gets the shared white pixel, which this cache does not
    // own.
    if (!image || image->width <= 0 || image->height <= 0) return white;
    // Keyed by address. The entry also holds a shared_ptr to the image, so the address cannot be
    // reused by another image while it is cached. Pixels changed in place afterwards are not
    // uploaded again.
    auto& slot = imageTextures[image.get()];
    if (!slot.second) slot = {image, MakeTexture(*image, true)};
    return slot.second;
}

// ---- meshes and materials ----

const std::vector<RenderSystem::Impl::GpuPart>& RenderSystem::Impl::Upload(const MeshData& mesh) {
    // Keyed by the mesh's address, so renderers that share a mesh share its buffers. The returned
    // reference stays valid when other meshes are added, because map nodes do not move.
    auto& parts = meshes[&mesh];
    // Equal sizes mean the mesh is already uploaded. A mesh with no parts matches at once, 0
    // against 0, and yields an empty list.
    if (parts.size() == mesh.parts.size()) return parts;
    for (const SubMesh& sm : mesh.parts) {
        GpuPart p;
        // An empty part still takes its place in the list, with no buffers and an index count of
        // 0. Build and Rebind use the position in this list to pick the entry in Materials, so
        // skipping it would shift the materials of the parts after it.
        if (sm.indices.empty() || sm.vertices.empty()) {
            parts.push_back(p);
            continue;
        }
        // Filament takes the stride as one byte, so Vertex must not grow beyond 255 bytes.
        const auto stride = static_cast<std::uint8_t>(sizeof(Vertex));
        // One interleaved buffer holds all three attributes, told apart by their offsets in
        // Vertex. Positions go in unchanged, with no z flip as in SyncLines, so WorldToGl relies
        // on mesh data that is already in Filament's space. TANGENTS is the tangent frame packed
        // as a quaternion, which also supplies the normal.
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
        // The driver thread reads the bytes when a frame is next drawn, and the mesh may be gone by
        // then (ReleaseUnused frees a model's geometry with its last renderer): it gets copies, which
        // its callbacks free.
        auto* vertices = std::make_unique<std::vector<Vertex>>(sm.vertices).release();
        p.vb->setBufferAt(*engine, 0,
                          fl::VertexBuffer::BufferDescriptor(vertices->data(), vertices->size() * sizeof(Vertex),
                                                             Release<Vertex>, vertices));
        p.ib = fl::IndexBuffer::Builder()
                   .indexCount(static_cast<std::uint32_t>(sm.indices.size()))
                   .bufferType(fl::IndexBuffer::IndexType::UINT)
                   .build(*engine);
        auto* indices = std::make_unique<std::vector<std::uint32_t>>(sm.indices).release();
        p.ib->setBuffer(*engine, fl::IndexBuffer::BufferDescriptor(indices->data(), indices->size() * sizeof(std::uint32_t),
                                                                   Release<std::uint32_t>, indices));
        p.indexCount = static_cast<std::uint32_t>(sm.indices.size());
        // Box::set turns the two corners into the centre and half extent that Filament stores.
        p.box = fl::Box().set(float3{sm.min.x, sm.min.y, sm.min.z}, float3{sm.max.x, sm.max.y, sm.max.z});
        parts.push_back(p);
    }
    return parts;
}

// Checks name and type before setting, as Filament does not take a parameter the material lacks.
// False lets the caller choose: MakeInstance ignores it, ApplyProperties warns.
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
    // The same colour serves both widths; a three-component parameter simply drops alpha.
    if (it->second == fl::Material::ParameterType::FLOAT4) mi->setParameter(param.c_str(), float4{v.r, v.g, v.b, v.a});
    else if (it->second == fl::Material::ParameterType::FLOAT3) mi->setParameter(param.c_str(), float3{v.r, v.g, v.b});
    else return false;
    return true;
}

// Offers each value to the material and ignores the refusals, so one routine covers all shader
// kinds: a material without clearCoat, for instance, just leaves that value out.
fl::MaterialInstance* RenderSystem::Impl::MakeInstance(const MaterialSlotSetup& setup) {
    const MaterialEntry& m = materials.at(setup.Kind);
    fl::MaterialInstance* mi = m.material->createInstance();
    SetColor(mi, m, "baseColor", setup.BaseColor);
    SetFloat(mi, m, "metallic", setup.Metallic);
    // The setup speaks of smoothness, the shaders of roughness: 0.9 becomes 0.1.
    SetFloat(mi, m, "roughness", 1.0f - setup.Smoothness);
    SetColor(mi, m, "emissive", setup.EmissionColor);
    SetFloat(mi, m, "clearCoat", 1.0f);
    SetFloat(mi, m, "clearCoatRoughness", 0.05f);
    SetFloat(mi, m, "reflectance", 0.5f);
    SetFloat(mi, m, "anisotropy", 0.0f);
    SetFloat(mi, m, "emissiveExposure", 4.0f);
    // The root brightens the values between 0 and 1, so 0.25 becomes 0.5, while 0 and 1 stay put.
    // It also touches alpha.
    SetColor(mi, m, "sheenColor", glm::sqrt(setup.BaseColor));
    fl::TextureSampler sampler(fl::TextureSampler::MinFilter::LINEAR, fl::TextureSampler::MagFilter::LINEAR,
                               fl::TextureSampler::WrapMode::REPEAT);
    // Set even when there is no map, in which case TextureForImage supplies the white pixel.
    if (m.samplers.count("baseColorMap")) mi->setParameter("baseColorMap", TextureForImage(setup.BaseMap), sampler);
    return mi;
}

// Whether the sources' values may differ from what the bound instances hold. A frame without a
// change costs a look at each source (its revision, state and material name), no lookup or cast.
bool RenderSystem::Impl::PropertiesChanged(const RendererState& state, const MeshRenderer& r) const {
    // A newly added source is not in the recorded list and cannot be noticed by the loop below;
    // the object's component count gives it away.
    if (!state.propertiesWritten || r.GetGameObject()->Components().size() != state.componentCount) return true;
    for (const auto& source : state.sources) {
        const Engine::Component* c = source.component.Get();
        // The null test has to come first. `properties` points into the same component, so once
        // the handle is empty that pointer must not be followed.
        if (!c || source.properties->SlotRevision() != source.revision || c->IsActiveAndEnabled() != source.enabled ||
            source.properties->SlotMaterial() != source.material)
            return true;
    }
    return false;
}

// Gathers the object's sources afresh, remembers their state for PropertiesChanged, then writes
// their values into the instance of each drawn slot. Sources are applied in the order
// GetComponents returns them, so where two set the same property on a slot, the later one wins.
void RenderSystem::Impl::ApplyProperties(RendererState& state, MeshRenderer& r) {
    if (!PropertiesChanged(state, r)) return;
    const Engine::GameObject& object = *r.GetGameObject();
    state.sources.clear();
    for (MaterialProperties* src : object.GetComponents<MaterialProperties>()) {
        // Sources are components (GetComponents finds nothing else).
        auto* c = dynamic_cast<Engine::Component*>(src);
        state.sources.push_back({c, src, src->SlotRevision(), c && c->IsActiveAndEnabled(), src->SlotMaterial()});
    }
    state.componentCount = object.Components().size();
    // Set even without sources, so an object that has none passes the cheap check on the next
    // frame. Build and Rebind set it back to false when they bind other instances.
    state.propertiesWritten = true;
    if (state.sources.empty()) return;
    ++propertyWrites;
    // There is one slot name per drawn primitive. Parts that use the same name share one instance,
    // which is then written once for each of them with the same values.
    for (std::size_t i = 0; i < state.slotNames.size(); ++i) {
        const std::string& slot = state.slotNames[i];
        const InstanceState& inst = state.instances[slot];
        const MaterialEntry& m = materials.at(inst.kind);
        fl::MaterialInstance* mi = inst.instance;
        for (const auto& source : state.sources) {
            if (!source.enabled) continue;
            const MaterialProperties* src = source.properties;
            // A source that names no material applies to all slots of the object; one that does
            // applies to the slot with exactly that name.
            if (!src->SlotMaterial().empty() && src->SlotMaterial() != slot) continue;
            auto missing = [&](const std::string& property) {
                // The key is shader kind plus property, so the warning appears once per such pair,
                // however many objects and slots run into it.
                Warn(std::string(ToString(inst.kind)) + property,
                     "Material '" + slot + "' (" + ToString(inst.kind) + ") has no property '" + property +
                         "'; it is left as it is");
            };
            for (const auto& [property, value] : src->SlotFloats()) {
                // Both spellings end up as roughness with the value inverted: a smoothness of 0.8
                // is written as 0.2. Other names go through ParameterName with the value as it is.
                const bool smooth = property == "_Smoothness" || property == "_Glossiness";
                if (!SetFloat(mi, m, smooth ? "roughness" : ParameterName(property), smooth ? 1.0f - value : value))
                    missing(property);
            }
            // Colours are converted from sRGB first: a channel of 0.5 arrives as about 0.214.
            // Alpha is not converted.
            for (const auto& [property, value] : src->SlotColors())
                if (!SetColor(mi, m, ParameterName(property), LinearColor(value))) missing(property);
            for (const auto& [property, path] : src->SlotTextures()) {
                const std::string param = ParameterName(property);
                // Tested before the file is touched, so a property the shader lacks does not cost
                // a load.
                if (!m.samplers.count(param)) {
                    missing(property);
                    continue;
                }
                // Null means the file could not be loaded. TextureForPath has already said so, and
                // the instance keeps the texture it had.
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
    // Slot name and shader kind together decide whether an instance is reused. The colours and
    // numbers in `setup` are read when the instance is made and not compared afterwards, so a
    // variant with other values needs a name of its own.
    auto& inst = s.instances[setup.Name];
    if (inst.instance && inst.kind != setup.Kind) {
        engine->destroy(inst.instance);
        inst.instance = nullptr;
    }
    if (!inst.instance) inst = {MakeInstance(setup), setup.Kind};
    return inst;
}

// Replaces the entity's renderable when the mesh or layer differs from last time. The entity, its
// transform and the cached instances are kept. It leaves the entity out of the scene, and
// SyncRenderers adds it again.
void RenderSystem::Impl::Build(RendererState& s, MeshRenderer& r, const MeshData& mesh, unsigned layer) {
    auto& rm = engine->getRenderableManager();
    // Taken out of the scene before its renderable is destroyed. Clearing the flag makes the
    // visibility check in SyncRenderers see a difference and add it back.
    if (s.inScene) scene->remove(s.entity);
    s.inScene = false;
    if (rm.hasComponent(s.entity)) rm.destroy(s.entity);
    // Records an owner for loaded models, which ReleaseUnused later examines. Built-in shapes get
    // no entry, so their buffers stay until teardown.
    if (r.Mesh) meshOwners[&mesh] = r.Mesh;
    // Recorded before the early return below, so a mesh with nothing to draw is not built again on
    // each sync.
    s.mesh = &mesh;
    s.layer = layer;
    s.drawn.clear();
    s.slotNames.clear();
    s.propertiesWritten = false;
    const auto& parts = Upload(mesh);
    // Maps Filament's primitives to mesh parts. With index counts 36, 0 and 12, `drawn` becomes
    // {0, 2}: primitive 1 draws part 2 and takes Materials[2].
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].indexCount > 0) s.drawn.push_back(i);
    // The entity stays without a renderable, and the hasComponent test in SyncRenderers keeps it
    // out of the scene.
    if (s.drawn.empty()) return;
    fl::RenderableManager::Builder b(s.drawn.size());
    // Starts from a real part, as growing a default box would pull the local origin into the
    // bounds.
    fl::Box box = parts[s.drawn[0]].box;
    for (std::size_t j = 0; j < s.drawn.size(); ++j) {
        const std::size_t i = s.drawn[j];
        // A part beyond the end of Materials gets a default setup.
        const MaterialSlotSetup setup = i < r.Materials.size() ? r.Materials[i] : MaterialSlotSetup{};
        auto& inst = InstanceFor(s, setup);
        s.slotNames.push_back(setup.Name);
        b.geometry(j, fl::RenderableManager::PrimitiveType::TRIANGLES, parts[i].vb, parts[i].ib, 0, parts[i].indexCount);
        b.material(j, inst.instance);
        // Transparent parts (glass) draw after the opaque ones of the same object.
        if (setup.Kind == Shader::Glass) b.blendOrder(j, 1);
        box.unionSelf(parts[i].box);
    }
    // The box has to enclose all parts, since Filament culls the whole object by it. The mask 0xFF
    // makes the layer value replace all eight bits, including the default one.
    b.boundingBox(box).layerMask(0xFF, static_cast<std::uint8_t>(layer)).castShadows(false).receiveShadows(false);
    b.build(*engine, s.entity);
}

// Only materials changed (a variant switch): swap instances in place.
void RenderSystem::Impl::Rebind(RendererState& s, MeshRenderer& r) {
    auto& rm = engine->getRenderableManager();
    // A mesh with nothing to draw has no renderable to rebind; `drawn` and `slotNames` are empty
    // then as well.
    if (!rm.hasComponent(s.entity)) return;
    const auto ri = rm.getInstance(s.entity);
    for (std::size_t j = 0; j < s.drawn.size(); ++j) {
        // `j` counts primitives and `i` mesh parts, by the mapping Build recorded; the two differ
        // once an empty part has been skipped.
        const std::size_t i = s.drawn[j];
        // Static because the reference below needs an object to bind to when the part has no entry
        // in Materials.
        static const MaterialSlotSetup fallback{};
        const MaterialSlotSetup& setup = i < r.Materials.size() ? r.Materials[i] : fallback;
        const auto& current = s.instances[s.slotNames[j]];
        // Slots with the same name and shader kind keep their instance, so a switch that affects
        // one part leaves the others and their written properties alone.
        if (setup.Name == s.slotNames[j] && current.kind == setup.Kind) continue;
        rm.setMaterialInstanceAt(ri, j, InstanceFor(s, setup).instance);
        s.slotNames[j] = setup.Name;
        s.propertiesWritten = false;  // an instance made or kept for another slot lacks the sources' values
    }
}

// For each MeshRenderer: creates or finds its state, rebuilds or rebinds when needed, then updates
// transform, scene membership and material properties. Afterwards it drops the state of renderers
// that are gone and, last, geometry without users.
void RenderSystem::Impl::SyncRenderers() {
    auto& tm = engine->getTransformManager();
    auto& rm = engine->getRenderableManager();
    for (MeshRenderer* r : Engine::FindObjectsOfType<MeshRenderer>(true)) {
        auto [it, fresh] = renderers.try_emplace(r->Id());
        RendererState& s = it->second;
        s.seen = syncs;
        // The address is compared with the one built last and is the key in `meshes`, so
        // BuiltinShape has to return the same object each time for the same shape.
        const MeshData* mesh = r->Mesh ? r->Mesh.get() : &BuiltinShape(r->BuiltinShape);
        const unsigned layer = Detail::VisibilityBit(r->Layer);
        if (fresh) {
            s.component = r;
            s.entity = utils::EntityManager::get().create();
            // The transform component must exist before setTransform below can find an instance
            // for it.
            tm.create(s.entity);
        }
        // A new state has no mesh yet, so it lands here on its first sync. Build also binds the
        // current materials, which is why Rebind is needed only in the other branch.
        if (s.mesh != mesh || s.layer != layer) {
            Build(s, *r, *mesh, layer);
        } else if (s.revision != r->Revision) {
            Rebind(s, *r);
        }
        s.revision = r->Revision;
        // Written on each sync, since moving an object does not show in the renderer's revision.
        tm.setTransform(tm.getInstance(s.entity), WorldToGl(r->GetTransform().LocalToWorld()));
        const bool visible = r->IsActiveAndEnabled() && rm.hasComponent(s.entity);
        // The scene is touched only when visibility changes. A hidden renderer keeps its
        // renderable and instances, so showing it again costs no rebuild.
        if (visible != s.inScene) {
            if (visible) scene->addEntity(s.entity);
            else scene->remove(s.entity);
            s.inScene = visible;
        }
        // Hidden renderers are skipped. What changed meanwhile is caught when they reappear,
        // because the comparison is with the values last written, not with the previous frame.
        if (visible) ApplyProperties(s, *r);
    }
    // DropUnseen destroys the entity before calling this, so no renderable is still using the
    // instances.
    DropUnseen(renderers, [this](auto& s) {
        for (auto& [name, inst] : s.instances) engine->destroy(inst.instance);
    });
    // Must follow the loop and the drop: by now the renderables that used a released mesh have
    // been destroyed or rebuilt with another one.
    ReleaseUnused();
}

// Geometry of models nobody draws any more goes with its last renderer. (Textures stay:
// cached material instances of live renderers may still sample them.)
void RenderSystem::Impl::ReleaseUnused() {
    for (auto it = meshOwners.begin(); it != meshOwners.end();) {
        // One reference is the map's own. A count above 1 means a renderer, or some other holder,
        // still has the mesh: two renderers sharing it make at least 3.
        if (it->second.use_count() > 1) {
            ++it;
            continue;
        }
        for (auto& p : meshes[it->first]) {
            if (p.vb) engine->destroy(p.vb);
            if (p.ib) engine->destroy(p.ib);
        }
        // The key is the mesh's address, so this entry goes before the owner does. Otherwise a new
        // mesh allocated at the same address would find the old buffers.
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
        // Filament fixes the type when a light is built, so a change of type means building it
        // again. `fresh` is tested as well because a new state's default type may happen to equal
        // the wanted one, and the component would then not be created.
        if (fresh || s.type != l->Type) {
            if (s.inScene) scene->remove(s.entity);
            s.inScene = false;
            if (lm.hasComponent(s.entity)) lm.destroy(s.entity);
            using T = fl::LightManager::Type;
            // Anything that is neither directional nor point becomes a spot. With FOCUSED_SPOT a
            // narrower cone gives a brighter light, since the intensity is tied to the outer
            // angle.
            const T type = l->Type == Light::LightType::Directional ? T::DIRECTIONAL
                           : l->Type == Light::LightType::Point     ? T::POINT
                                                                    : T::FOCUSED_SPOT;
            fl::LightManager::Builder(type).castShadows(false).build(*engine, s.entity);
            s.type = l->Type;
        }
        auto li = lm.getInstance(s.entity);
        // Into Filament's space by negating z: (1, 2, 3) becomes (1, 2, -3). The direction is
        // treated in the same way.
        const glm::vec3 pos = FlipZ * glm::vec4(l->GetTransform().Position(), 1.0f);
        const glm::vec3 dir = FlipZ * glm::vec4(l->GetTransform().Forward(), 0.0f);
        // Written on each sync without looking for changes, which also fills in a light that was
        // just rebuilt.
        lm.setPosition(li, {pos.x, pos.y, pos.z});
        lm.setDirection(li, {dir.x, dir.y, dir.z});
        lm.setColor(li, {l->Color.r, l->Color.g, l->Color.b});
        lm.setIntensity(li, l->Intensity);
        lm.setFalloff(li, l->Range);
        // The component holds full cone angles in degrees, while Filament wants the half angle in
        // radians: 60 degrees becomes 30, about 0.524.
        if (l->Type == Light::LightType::Spot)
            lm.setSpotLightCone(li, glm::radians(l->InnerSpotAngle) / 2, glm::radians(l->SpotAngle) / 2);
        const bool visible = l->IsActiveAndEnabled();
        if (visible != s.inScene) {
            if (visible) scene->addEntity(s.entity);
            else scene->remove(s.entity);
            s.inScene = visible;
        }
    }
    // A light owns nothing beyond its entity, and destroying that removes the light component too.
    DropUnseen(lights, [](auto&) {});
}

// Draws each LineRenderer as GPU line segments. The geometry is rebuilt when the revision or the
// number of points changes; colour, transform and visibility are updated on each sync without a
// rebuild.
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
            // Each line has its own instance, so its colour can be set without affecting the
            // others.
            s.instance = lineMaterial.material->createInstance();
        }
        const std::size_t n = l->Positions.size();
        // The count is compared too, so adding or removing points is noticed even if the revision
        // stayed the same.
        if (s.revision != l->Revision || s.count != n) {
            if (s.inScene) scene->remove(s.entity);
            s.inScene = false;
            if (rm.hasComponent(s.entity)) rm.destroy(s.entity);
            // The buffers go after the renderable that referred to them. The pointers are cleared
            // because the block below may not make new ones, and DropUnseen's callback tests them.
            if (s.vb) engine->destroy(s.vb);
            if (s.ib) engine->destroy(s.ib);
            s.vb = nullptr;
            s.ib = nullptr;
            // Fewer than two points make no segment. The entity is left without a renderable, and
            // the visibility test below keeps it out of the scene.
            if (n >= 2) {
                auto* verts = std::make_unique<std::vector<LineVertex>>().release();  // Filament's callbacks free these
                glm::vec3 lo = l->Positions[0], hi = lo;
                // Point colours count only if there is exactly one per point. Otherwise the
                // vertices are white and the line's own colour is left to baseColor.
                const bool perPoint = l->Colors.size() == n;
                for (std::size_t i = 0; i < n; ++i) {
                    const glm::vec3& p = l->Positions[i];
                    verts->push_back({glm::vec3(p.x, p.y, -p.z), perPoint ? LinearColor(l->Colors[i]) : glm::vec4(1.0f)});
                    lo = glm::min(lo, verts->back().position);
                    hi = glm::max(hi, verts->back().position);
                }
                auto* idx = std::make_unique<std::vector<std::uint32_t>>().release();
                // Two indices per segment: four points give 0-1, 1-2, 2-3, six indices. Writing
                // the test as `i + 1 < n` avoids subtracting from an unsigned value.
                for (std::uint32_t i = 0; i + 1 < n; ++i) idx->insert(idx->end(), {i, i + 1});
                // Closes the loop, so the four points above get 3-0 as well and end with eight
                // indices. With two points the closing segment would only retrace the first.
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
                // Read before the vector is handed over. From setBuffer on it belongs to
                // Filament's callback, which may free it at any moment, and the count is still
                // needed for the renderable.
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
                    .layerMask(0xFF, Detail::VisibilityBit(l->Layer))
                    .castShadows(false)
                    .receiveShadows(false)
                    .build(*engine, s.entity);
            }
            // Recorded for lines that are too short as well, so they are not processed again until
            // something changes.
            s.revision = l->Revision;
            s.count = n;
        }
        const glm::vec4 c = LinearColor(l->Color);
        s.instance->setParameter("baseColor", float4{c.r, c.g, c.b, c.a});
        tm.setTransform(tm.getInstance(s.entity), WorldToGl(l->GetTransform().LocalToWorld()));
        // Needs both an enabled component and a renderable, which a line with fewer than two
        // points does not have.
        const bool visible = l->IsActiveAndEnabled() && rm.hasComponent(s.entity);
        if (visible != s.inScene) {
            if (visible) scene->addEntity(s.entity);
            else scene->remove(s.entity);
            s.inScene = visible;
        }
    }
    // Runs after the entity is destroyed, so nothing refers to the buffers or the instance any
    // more. The buffers are null for a line that had too few points.
    DropUnseen(lines, [this](auto& s) {
        if (s.vb) engine->destroy(s.vb);
        if (s.ib) engine->destroy(s.ib);
        engine->destroy(s.instance);
    });
}

}  // namespace Render
