#pragma once
// glTF 2.0 models (.glb, .gltf) as scene objects: one object per node (named after it),
// mesh renderers whose material slots carry the glTF material names, and the model's
// material variants (KHR_materials_variants).
#include <filesystem>
#include <memory>
#include <string>
#include <cstdint>
#include <vector>

#include "Engine/Component.h"

namespace Engine {
class GameObject;
class Runtime;
}

namespace Render {

struct ModelData;

// On the root object of a loaded model.
class Model : public Engine::Component {
public:
    Model();
    ~Model() override;
    const std::vector<std::string>& Variants() const;
    // Switches every primitive to the material its mapping gives for the variant (the default
    // material where it has none). False and one log line for an unknown name.
    bool SelectVariant(const std::string& variant);
    const std::string& SelectedVariant() const { return selected_; }

    std::shared_ptr<ModelData> Data;

private:
    std::string selected_;
};

// Loads a model under `parent` (or as a root of the active scene when null). Returns the
// model's root object, or null with one log line when the file does not parse; a missing
// buffer or texture is one log line and the model loads without that piece.
Engine::GameObject* LoadModel(const std::filesystem::path& path, Engine::GameObject* parent = nullptr);
Engine::GameObject* LoadModelFromMemory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                        const std::filesystem::path& baseDir, Engine::GameObject* parent = nullptr);

// Spawns a model's node tree into an object that content already authored: the file's single
// root node is `target` itself (a file with several roots spawns them as children), and a node whose parent object already has a child of its
// name reuses that child, so authored components (material slots, colliders) and active flags
// stay while the node's transform and mesh come from the file. Nodes the content lacks are
// created. The Model component goes on `target`. False, with one log line, when the file does
// not load; `target` is then left as it was.
bool LoadModelInto(const std::filesystem::path& path, Engine::GameObject& target);

// Starts reading, parsing and building the meshes of a model file on a worker thread; the
// first LoadModelInto or LoadModel of the same path waits for that work and spawns from it.
// Objects, components and the log are touched on the calling thread only, when the model is
// spawned, so what a spawn does and logs is the same with or without the prefetch.
void PrefetchModel(const std::filesystem::path& path);
// PrefetchModel for each of the project's "prefetchModels" of the runtime's content root; a path
// that names no file is one log line.
void PrefetchProjectModels(const Engine::Runtime& runtime);

// Content: {"$type": "ModelFile", "path": "Models/TalvexE.glb"} on the object the model's root
// node stands for. The file (under the content root) is spawned into the object when it wakes,
// before the other components of the object's children wake. Reading the component from content
// prefetches the file, so a template's model is prepared while the rest of the scene loads.
class ModelFile : public Engine::Component {
public:
    std::string Path;
    bool Loaded() const { return loaded_; }

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("path", Path);
        if constexpr (requires { V::IsReading; }) {
            if constexpr (V::IsReading) Prefetch();
        }
    }
    void Prefetch() const;

private:
    bool loaded_ = false;
};

}  // namespace Render
