// glTF 2.0 through tinygltf: nodes become scene objects, meshes our geometry, glTF
// materials slots drawn with the car material set, and KHR_materials_variants mappings
// a table the model switches through.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>

#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "Engine/Files.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Statics.h"
#include "MeshData.h"
#include "Render/Model.h"

namespace Render {

struct ModelData {
    std::string name;
    std::vector<std::string> variants;
    std::vector<MaterialSlotSetup> materials;  // by glTF material index
    struct Mapping {
        Engine::Handle<MeshRenderer> renderer;
        std::size_t part = 0;
        int defaultMaterial = -1;
        int current = -1;  // the material the renderer has now
        std::vector<int> byVariant;  // glTF material per variant, -1: the default
    };
    std::vector<Mapping> mappings;
};

Model::Model() = default;
Model::~Model() = default;

const std::vector<std::string>& Model::Variants() const {
    static const std::vector<std::string> none;
    return Data ? Data->variants : none;
}

bool Model::SelectVariant(const std::string& variant) {
    const auto& names = Variants();
    const auto it = std::find(names.begin(), names.end(), variant);
    if (it == names.end()) {
        Engine::Log::Warning("Model '" + (Data ? Data->name : std::string()) + "' has no variant '" + variant + "'");
        return false;
    }
    const auto v = static_cast<std::size_t>(it - names.begin());
    static const MaterialSlotSetup fallback{};
    for (auto& m : Data->mappings) {
        MeshRenderer* r = m.renderer.Get();
        if (!r || m.part >= r->Materials.size()) continue;
        const int index = v < m.byVariant.size() && m.byVariant[v] >= 0 ? m.byVariant[v] : m.defaultMaterial;
        if (index == m.current) continue;
        r->Materials[m.part] = index >= 0 ? Data->materials[static_cast<std::size_t>(index)] : fallback;
        m.current = index;
        ++r->Revision;
    }
    selected_ = variant;
    return true;
}

namespace {

// What a model file gives before any object exists: the parsed document, its materials and the
// geometry of every mesh its scene draws, with the lines to log when it is spawned. Making it
// touches neither the scene nor the log, so it can be made away from the main thread.
struct PreparedModel {
    std::string name;
    tinygltf::Model gltf;
    bool parsed = false;
    struct Line {
        bool error;
        std::string text;
    };
    std::vector<Line> lines;  // of reading and parsing, logged before anything is spawned
    std::vector<std::string> variants;
    std::vector<MaterialSlotSetup> materials;  // by glTF material index
    struct BuiltMesh {
        std::shared_ptr<const MeshData> data;
        std::vector<std::string> warnings;  // logged when a node first draws the mesh
    };
    std::map<int, BuiltMesh> meshes;  // by glTF mesh index

    void Warn(std::string text) { lines.push_back({false, std::move(text)}); }
    void Fail(std::string text) { lines.push_back({true, std::move(text)}); }
};

// tinygltf hands image bytes here; our decoder reads them. A bad image is one line, and the
// material draws without it.
bool LoadImage(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto& prepared = *static_cast<PreparedModel*>(user);
    std::string error;
    auto decoded = DecodeImage({bytes, static_cast<std::size_t>(std::max(size, 0))}, &error);
    if (!decoded || decoded->width == 0 || decoded->height == 0) {
        prepared.Warn("Model '" + prepared.name + "': image " + std::to_string(index) + " does not decode (" +
                      (error.empty() ? "empty image" : error) + "); its materials draw without it");
        image->width = image->height = 0;
        return true;
    }
    image->width = decoded->width;
    image->height = decoded->height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded->pixels);
    return true;
}

// Reads an accessor as floats (count x components); empty when it has another layout.
std::vector<float> ReadFloats(const tinygltf::Model& m, int accessorIndex, int components) {
    if (accessorIndex < 0 || accessorIndex >= int(m.accessors.size())) return {};
    const auto& a = m.accessors[accessorIndex];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != components ||
        a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size()))
        return {};
    const auto& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= int(m.buffers.size())) return {};
    const auto& data = m.buffers[view.buffer].data;
    const std::size_t stride = view.byteStride ? view.byteStride : sizeof(float) * components;
    const std::size_t start = view.byteOffset + a.byteOffset;
    if (a.count == 0 || start + stride * (a.count - 1) + sizeof(float) * components > data.size()) return {};
    std::vector<float> out(a.count * components);
    for (std::size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * components], data.data() + start + i * stride, sizeof(float) * components);
    return out;
}

std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& m, int accessorIndex, std::size_t vertexCount) {
    std::vector<std::uint32_t> out;
    if (accessorIndex < 0) {
        out.resize(vertexCount);
        for (std::uint32_t i = 0; i < vertexCount; ++i) out[i] = i;
        return out;
    }
    if (accessorIndex >= int(m.accessors.size())) return {};
    const auto& a = m.accessors[accessorIndex];
    if (a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size())) return {};
    const auto& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= int(m.buffers.size())) return {};
    const auto& data = m.buffers[view.buffer].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (size != 1 && size != 2 && size != 4) return {};
    const std::size_t stride = view.byteStride ? view.byteStride : std::size_t(size);
    const std::size_t start = view.byteOffset + a.byteOffset;
    if (a.count == 0 || start + stride * (a.count - 1) + size > data.size()) return {};
    out.reserve(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        std::uint32_t v = 0;
        if (size == 1) v = *p;
        else if (size == 2) v = std::uint16_t(p[0] | (p[1] << 8));
        else std::memcpy(&v, p, 4);
        if (v >= vertexCount) return {};
        out.push_back(v);
    }
    return out;
}

glm::vec4 Factor(const std::vector<double>& f, glm::vec4 fallback) {
    for (std::size_t i = 0; i < std::min<std::size_t>(f.size(), 4); ++i) fallback[int(i)] = float(f[i]);
    return fallback;
}

MaterialSlotSetup ToSetup(const tinygltf::Model& m, const tinygltf::Material& mat, std::size_t index) {
    MaterialSlotSetup s;
    s.Name = mat.name.empty() ? "Material " + std::to_string(index) : mat.name;
    const auto& pbr = mat.pbrMetallicRoughness;
    s.BaseColor = Factor(pbr.baseColorFactor, glm::vec4(1.0f));
    s.Metallic = float(pbr.metallicFactor);
    s.Smoothness = 1.0f - float(pbr.roughnessFactor);
    s.EmissionColor = glm::vec4(glm::vec3(Factor(mat.emissiveFactor, glm::vec4(0.0f))), 1.0f);
    const auto has = [&](const char* ext) { return mat.extensions.count(ext) > 0; };
    // The glTF extensions a material uses say which of our shaders draws it best.
    if (has("KHR_materials_unlit")) s.Kind = Shader::Unlit;
    else if (has("KHR_materials_transmission") || mat.alphaMode == "BLEND") s.Kind = Shader::Glass;
    else if (has("KHR_materials_clearcoat")) s.Kind = Shader::CarPaint;
    else if (has("KHR_materials_sheen")) s.Kind = Shader::Fabric;
    else if (glm::length(glm::vec3(s.EmissionColor)) > 0.0f) s.Kind = Shader::Lamp;
    else if (s.Metallic >= 0.5f) s.Kind = Shader::Metal;
    else if (pbr.roughnessFactor >= 0.85) s.Kind = Shader::Rubber;
    else s.Kind = Shader::Leather;
    const int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && tex < int(m.textures.size())) {
        const int src = m.textures[tex].source;
        if (src >= 0 && src < int(m.images.size()) && m.images[src].width > 0) {
            const auto& img = m.images[src];
            auto image = std::make_shared<Image>();
            image->width = img.width;
            image->height = img.height;
            image->pixels = img.image;
            s.BaseMap = std::move(image);
        }
    }
    return s;
}

// Whether the primitive's material, or one a variant gives it, reads tangents.
bool MayDrawWithTangents(const tinygltf::Primitive& prim, const std::vector<MaterialSlotSetup>& materials) {
    const auto reads = [&](int material) {
        return material >= 0 && material < int(materials.size()) && ReadsTangents(materials[std::size_t(material)].Kind);
    };
    if (reads(prim.material)) return true;
    auto ext = prim.extensions.find("KHR_materials_variants");
    if (ext == prim.extensions.end()) return false;
    const auto& list = ext->second.Get("mappings");
    for (std::size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i) {
        const auto& material = list.Get(int(i)).Get("material");
        if (material.IsInt() && reads(material.GetNumberAsInt())) return true;
    }
    return false;
}

// One part per triangle primitive, in the file's order.
PreparedModel::BuiltMesh BuildMesh(const PreparedModel& model, int index) {
    const tinygltf::Model& gltf = model.gltf;
    PreparedModel::BuiltMesh built;
    auto mesh = std::make_shared<MeshData>();
    for (const auto& prim : gltf.meshes[index].primitives) {
        SubMesh sm;
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
        const auto pos = prim.attributes.count("POSITION") ? ReadFloats(gltf, prim.attributes.at("POSITION"), 3)
                                                             : std::vector<float>{};
        const std::size_t n = pos.size() / 3;
        const auto nor = prim.attributes.count("NORMAL") ? ReadFloats(gltf, prim.attributes.at("NORMAL"), 3)
                                                           : std::vector<float>{};
        const auto uv = prim.attributes.count("TEXCOORD_0") ? ReadFloats(gltf, prim.attributes.at("TEXCOORD_0"), 2)
                                                              : std::vector<float>{};
        sm.indices = ReadIndices(gltf, prim.indices, n);
        if (n == 0 || sm.indices.size() < 3) {
            built.warnings.push_back("Model '" + model.name + "': a primitive of mesh '" + gltf.meshes[index].name +
                                     "' has no readable positions or indices; it is left out");
            mesh->parts.emplace_back();  // keeps part numbers aligned with the primitives
            continue;
        }
        sm.indices.resize(sm.indices.size() / 3 * 3);
        const bool hasUvs = uv.size() == 2 * n;
        std::vector<glm::vec3> normals(n, glm::vec3(0, 1, 0));
        sm.vertices.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            Vertex& v = sm.vertices[i];
            // Mesh data is in the renderer's right-handed space: our X mirror and the
            // renderer's Z flip together turn the file's geometry half round about Y.
            v.position = {-pos[3 * i], pos[3 * i + 1], -pos[3 * i + 2]};
            if (hasUvs) v.uv = {uv[2 * i], uv[2 * i + 1]};
            if (nor.size() == 3 * n) normals[i] = {-nor[3 * i], nor[3 * i + 1], -nor[3 * i + 2]};
        }
        // Without uvs a frame from the uvs has nothing to follow either.
        const bool uvFrames = hasUvs && MayDrawWithTangents(prim, model.materials);
        FinishSubMesh(sm, normals, uvFrames ? TangentSource::Uvs : TangentSource::Normals);
        mesh->parts.push_back(std::move(sm));
    }
    built.data = std::move(mesh);
    return built;
}

// The nodes a spawn visits: the default scene's (or, without scenes, every node) and their descendants.
std::vector<int> SceneRoots(const tinygltf::Model& gltf) {
    const int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (sceneIndex < int(gltf.scenes.size())) return gltf.scenes[sceneIndex].nodes;
    std::vector<int> roots;
    for (std::size_t i = 0; i < gltf.nodes.size(); ++i) roots.push_back(int(i));
    return roots;
}

// Builds `meshes` into model.meshes. Each mesh is a function of the parsed document alone, and
// building them is most of a large model's preparation, so a few threads share the list.
void BuildMeshes(PreparedModel& model, const std::vector<int>& meshes) {
    constexpr unsigned kMostThreads = 4;
    constexpr std::size_t kMeshesPerThread = 8;  // below this a thread costs more than it saves
    std::vector<PreparedModel::BuiltMesh> built(meshes.size());
    std::atomic<std::size_t> next{0};
    // What a mesh throws (a model too large for memory) leaves its thread here and is thrown
    // again below, as it would be without the helpers, instead of ending the process.
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < meshes.size();)
                built[i] = BuildMesh(model, meshes[i]);
        } catch (...) {
            next.store(meshes.size(), std::memory_order_relaxed);
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    const unsigned cores = std::thread::hardware_concurrency();
    const std::size_t helpers = std::min<std::size_t>({kMostThreads - 1, cores > 1 ? cores - 1 : 0, meshes.size() / kMeshesPerThread});
    std::vector<std::thread> threads;
    try {
        while (threads.size() < helpers) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads to spare: the ones that started and this one share the list.
    }
    work();
    for (auto& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
    for (std::size_t i = 0; i < meshes.size(); ++i) model.meshes.emplace(meshes[i], std::move(built[i]));
}

// The parser (RapidJSON's, and tinygltf's copy of extras and extensions) recurses once per level
// of nesting, so a hostile file would exhaust the stack of the thread that parses it; authored glTF
// nests a handful of levels. The content reader allows as many.
constexpr int kMaxJsonDepth = 64;

// The JSON text of a glTF file: the file itself, or a GLB's first chunk as the parser will see it
// (a GLB whose chunk does not fit is refused by the parser before it reads any JSON).
std::string_view JsonText(const std::vector<std::uint8_t>& bytes, bool binary) {
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    if (!binary) return {text, bytes.size()};
    if (bytes.size() < 20) return {};
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    return {text + 20, std::min<std::size_t>(length, bytes.size() - 20)};
}

// True when no point of `json` is inside more than kMaxJsonDepth arrays and objects. Brackets in
// strings do not count; text that is no JSON is left to the parser, which stops where it goes wrong.
bool NestingWithinBound(std::string_view json) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Parses the document and builds the materials and the meshes its scene draws.
void Prepare(PreparedModel& model, const std::vector<std::uint8_t>& bytes, const std::filesystem::path& baseDir) {
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    loader.SetImageLoader(&LoadImage, &model);
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    if (!NestingWithinBound(JsonText(bytes, binary))) {
        model.Fail("Model '" + model.name + "' does not load: its JSON is nested deeper than " +
                   std::to_string(kMaxJsonDepth) + " levels");
        return;
    }
    model.parsed = binary ? loader.LoadBinaryFromMemory(&model.gltf, &error, &warning, bytes.data(),
                                                        static_cast<unsigned>(bytes.size()), baseDir.string())
                          : loader.LoadASCIIFromString(&model.gltf, &error, &warning,
                                                       reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<unsigned>(bytes.size()), baseDir.string());
    const auto oneLine = [](std::string text) {
        for (auto& c : text)
            if (c == '\n') c = ' ';
        return text;
    };
    if (!model.parsed) {
        model.Fail("Model '" + model.name + "' does not load: " + (error.empty() ? "not glTF 2.0" : oneLine(error)));
        return;
    }
    if (!warning.empty()) model.Warn("Model '" + model.name + "': " + oneLine(warning));

    const tinygltf::Model& gltf = model.gltf;
    if (auto ext = gltf.extensions.find("KHR_materials_variants"); ext != gltf.extensions.end()) {
        const auto& list = ext->second.Get("variants");
        for (std::size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i)
            model.variants.push_back(list.Get(int(i)).Get("name").IsString() ? list.Get(int(i)).Get("name").Get<std::string>()
                                                                             : "Variant " + std::to_string(i));
    }
    for (std::size_t i = 0; i < gltf.materials.size(); ++i) model.materials.push_back(ToSetup(gltf, gltf.materials[i], i));

    std::vector<int> open = SceneRoots(gltf);
    std::set<int> seen, meshSet;
    std::vector<int> meshes;
    while (!open.empty()) {
        const int n = open.back();
        open.pop_back();
        if (n < 0 || n >= int(gltf.nodes.size()) || !seen.insert(n).second) continue;
        const auto& node = gltf.nodes[std::size_t(n)];
        if (node.mesh >= 0 && node.mesh < int(gltf.meshes.size()) && meshSet.insert(node.mesh).second)
            meshes.push_back(node.mesh);
        open.insert(open.end(), node.children.begin(), node.children.end());
    }
    BuildMeshes(model, meshes);
}

std::unique_ptr<PreparedModel> PrepareFile(const std::filesystem::path& path) {
    auto model = std::make_unique<PreparedModel>();
    model->name = path.stem().string();
    std::vector<std::uint8_t> bytes;
    if (!Engine::ReadWholeFile(path, bytes)) model->Fail("Model '" + path.string() + "' not found");
    else Prepare(*model, bytes, path.parent_path());
    return model;
}

// The lines of reading and parsing; false when the model did not parse.
bool Report(const PreparedModel& model) {
    for (const auto& line : model.lines) {
        if (line.error) Engine::Log::Error(line.text);
        else Engine::Log::Warning(line.text);
    }
    return model.parsed;
}

struct Builder {
    PreparedModel& model;
    ModelData& data;
    std::set<int> visiting;
    bool merge = false;                       // reuse authored children of the same name
    std::set<const Engine::GameObject*> claimed;  // authored children already matched to a node

    const tinygltf::Model& Gltf() const { return model.gltf; }

    std::shared_ptr<const MeshData> Mesh(int index) {
        auto it = model.meshes.find(index);
        if (it == model.meshes.end()) it = model.meshes.emplace(index, BuildMesh(model, index)).first;
        for (const auto& warning : it->second.warnings) Engine::Log::Warning(warning);
        it->second.warnings.clear();  // once per mesh, however many nodes draw it
        return it->second.data;
    }

    void Node(int index, Engine::GameObject& parent) {
        const auto& gltf = Gltf();
        if (index < 0 || index >= int(gltf.nodes.size()) || !visiting.insert(index).second) return;
        const auto& node = gltf.nodes[index];
        auto* go = ChildFor(parent, node.name.empty() ? "Node " + std::to_string(index) : node.name);
        glm::vec3 t(0.0f), s(1.0f);
        glm::quat r(1, 0, 0, 0);
        if (node.matrix.size() == 16) {
            glm::mat4 m;
            for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(node.matrix[i]);
            glm::vec3 skew;
            glm::vec4 persp;
            glm::decompose(m, s, r, t, skew, persp);
        } else {
            if (node.translation.size() == 3) t = {node.translation[0], node.translation[1], node.translation[2]};
            if (node.rotation.size() == 4)
                r = glm::quat(float(node.rotation[3]), float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]));
            if (node.scale.size() == 3) s = {node.scale[0], node.scale[1], node.scale[2]};
        }
        // glTF is right-handed and its assets face +Z; our space is left-handed with +Z forward,
        // so X is mirrored (the front stays in front, the left side on the left).
        auto& tr = go->GetTransform();
        tr.localPosition = {-t.x, t.y, t.z};
        tr.localRotation = glm::quat(r.w, r.x, -r.y, -r.z);
        tr.localScale = s;
        if (node.mesh >= 0 && node.mesh < int(gltf.meshes.size())) AddRenderer(*go, node.mesh);
        for (int child : node.children) Node(child, *go);
        visiting.erase(index);
    }

    Engine::GameObject* ChildFor(Engine::GameObject& parent, const std::string& name) {
        if (merge)
            for (const auto& child : parent.Children())
                if (child->Name() == name && claimed.insert(child.get()).second) return child.get();
        return parent.CreateChild(name);
    }

    void AddRenderer(Engine::GameObject& go, int meshIndex) {
        auto* r = go.GetComponent<MeshRenderer>();
        if (!r) r = go.AddComponent<MeshRenderer>();
        r->Mesh = Mesh(meshIndex);
        r->Materials.clear();
        const auto& prims = Gltf().meshes[meshIndex].primitives;
        std::size_t part = 0;
        for (const auto& prim : prims) {
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            const int mat = prim.material >= 0 && prim.material < int(data.materials.size()) ? prim.material : -1;
            r->Materials.push_back(mat >= 0 ? data.materials[std::size_t(mat)] : MaterialSlotSetup{});
            ModelData::Mapping mapping;
            mapping.renderer = r;
            mapping.part = part++;
            mapping.defaultMaterial = mat;
            mapping.current = mat;
            mapping.byVariant.assign(data.variants.size(), -1);
            if (auto ext = prim.extensions.find("KHR_materials_variants"); ext != prim.extensions.end()) {
                const auto& list = ext->second.Get("mappings");
                for (std::size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i) {
                    const auto& entry = list.Get(int(i));
                    const int material = entry.Get("material").IsInt() ? entry.Get("material").GetNumberAsInt() : -1;
                    const auto& vs = entry.Get("variants");
                    for (std::size_t k = 0; vs.IsArray() && k < vs.ArrayLen(); ++k) {
                        const int v = vs.Get(int(k)).GetNumberAsInt();
                        if (v >= 0 && v < int(data.variants.size()) && material >= 0 && material < int(data.materials.size()))
                            mapping.byVariant[std::size_t(v)] = material;
                    }
                }
            }
            data.mappings.push_back(std::move(mapping));
        }
    }
};


// Builds the objects of the default scene under `root`; with `merge`, a single root node
// stands for `root` and authored children are reused.
void Spawn(PreparedModel& model, Engine::GameObject& root, bool merge) {
    const tinygltf::Model& gltf = model.gltf;
    auto data = std::make_shared<ModelData>();
    data->name = model.name;
    data->variants = std::move(model.variants);
    data->materials = model.materials;  // the meshes still read them

    Builder builder{model, *data, {}, merge, {}};
    const std::vector<int> roots = SceneRoots(gltf);
    for (int n : roots) {
        const bool isRoot = merge && roots.size() == 1 && n >= 0 && n < int(gltf.nodes.size());
        if (!isRoot) {
            builder.Node(n, root);
            continue;
        }
        // The object keeps its own placement; the root node's mesh and children are its.
        const auto& node = gltf.nodes[n];
        if (node.mesh >= 0 && node.mesh < int(gltf.meshes.size())) builder.AddRenderer(root, node.mesh);
        for (int child : node.children) builder.Node(child, root);
    }
    Model* component = root.GetComponent<Model>();
    if (!component) component = root.AddComponent<Model>();
    component->Data = std::move(data);
}

// Model files being prepared away from the main thread, by path, from the moment content
// names them until the first spawn of the file takes its preparation. A worker starts by
// claiming its job; a spawn that finds the job unclaimed (the worker not yet scheduled) claims
// it and prepares the file itself rather than wait for the worker to get a core. Touched on
// the main thread only; a runtime's reset waits for the workers and drops what they made.
struct PrefetchJob {
    std::shared_ptr<std::atomic<bool>> claimed = std::make_shared<std::atomic<bool>>(false);
    std::future<std::unique_ptr<PreparedModel>> result;
};
struct PrefetchJobs {
    std::map<std::filesystem::path, PrefetchJob> pending;
    std::vector<PrefetchJob> overtaken;  // workers whose file a spawn prepared; joined at reset
};
PrefetchJobs& Prefetched() {
    static PrefetchJobs jobs;
    static const bool registered = (Engine::Statics::Register([] {
                                        jobs.pending.clear();
                                        jobs.overtaken.clear();
                                    }),
                                    true);
    (void)registered;
    return jobs;
}

// The file's preparation: the prefetched one when there is one (waiting for it once its worker
// runs), else made here.
std::unique_ptr<PreparedModel> TakePrepared(const std::filesystem::path& path) {
    auto& jobs = Prefetched();
    if (auto it = jobs.pending.find(path); it != jobs.pending.end()) {
        PrefetchJob job = std::move(it->second);
        jobs.pending.erase(it);
        if (job.claimed->exchange(true)) {
            if (auto model = job.result.get()) return model;
        } else {
            jobs.overtaken.push_back(std::move(job));
        }
    }
    return PrepareFile(path);
}

}  // namespace

void PrefetchModel(const std::filesystem::path& path) {
    auto& pending = Prefetched().pending;
    if (pending.count(path)) return;
    try {
        PrefetchJob job;
        job.result = std::async(std::launch::async, [path, claimed = job.claimed]() -> std::unique_ptr<PreparedModel> {
            return claimed->exchange(true) ? nullptr : PrepareFile(path);
        });
        pending.emplace(path, std::move(job));
    } catch (const std::system_error&) {
        // No thread to spare: the spawn prepares the file itself.
    }
}

void PrefetchProjectModels(const Engine::Runtime& runtime) {
    for (const std::string& model : runtime.Project().prefetchModels) {
        const auto path = runtime.ContentRoot() / model;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) PrefetchModel(path);
        else Engine::Log::Error("Project.json: prefetchModels names '" + model + "', which is not a file under the content root");
    }
}

Engine::GameObject* LoadModelFromMemory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                        const std::filesystem::path& baseDir, Engine::GameObject* parent) {
    PreparedModel model;
    model.name = name;
    Prepare(model, bytes, baseDir);
    if (!Report(model)) return nullptr;
    Engine::GameObject* root = parent ? parent->CreateChild(name) : Engine::CreateGameObject(name);
    Spawn(model, *root, false);
    return root;
}

bool LoadModelInto(const std::filesystem::path& path, Engine::GameObject& target) {
    const auto model = TakePrepared(path);
    if (!Report(*model)) return false;
    Spawn(*model, target, true);
    return true;
}

void ModelFile::Awake() {
    if (loaded_) return;
    const Engine::Runtime* runtime = Engine::Runtime::Current();
    if (Path.empty() || !runtime) {
        Engine::Log::Error("ModelFile on '" + GetGameObject()->Name() + "' names no model file");
        return;
    }
    loaded_ = LoadModelInto(runtime->ContentRoot() / Path, *GetGameObject());
}

void ModelFile::Prefetch() const {
    const Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!Path.empty() && runtime) PrefetchModel(runtime->ContentRoot() / Path);
}

Engine::GameObject* LoadModel(const std::filesystem::path& path, Engine::GameObject* parent) {
    const auto model = TakePrepared(path);
    if (!Report(*model)) return nullptr;
    Engine::GameObject* root = parent ? parent->CreateChild(model->name) : Engine::CreateGameObject(model->name);
    Spawn(*model, *root, false);
    return root;
}

}  // namespace Render
