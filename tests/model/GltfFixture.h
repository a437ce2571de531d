#pragma once
// Loads the generated glTF files once per test binary and answers the questions the
// model tests ask of them: node paths, the materials a node's mesh draws with.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace ModelTest {

struct Loaded {
    tinygltf::Model model;
    std::string error;
    std::string warning;
    bool ok = false;
};

inline std::string ContentPath(const std::string& rel) { return std::string(TALVEX_CONTENT_DIR) + "/" + rel; }

inline const Loaded& Load(const std::string& rel) {
    static std::map<std::string, std::unique_ptr<Loaded>> cache;
    auto& slot = cache[rel];
    if (!slot) {
        slot = std::make_unique<Loaded>();
        tinygltf::TinyGLTF loader;
        slot->ok = loader.LoadBinaryFromFile(&slot->model, &slot->error, &slot->warning, ContentPath(rel));
    }
    return *slot;
}

// Every node by its path below the scene root named rootName ("Body/DoorFrontLeft").
inline std::map<std::string, int> NodePaths(const tinygltf::Model& m, const std::string& rootName) {
    std::map<std::string, int> out;
    auto walk = [&](auto& self, int index, const std::string& path) -> void {
        out[path] = index;
        for (int c : m.nodes[index].children) self(self, c, path + "/" + m.nodes[c].name);
    };
    for (int root : m.scenes[m.defaultScene < 0 ? 0 : m.defaultScene].nodes)
        if (m.nodes[root].name == rootName)
            for (int c : m.nodes[root].children) walk(walk, c, m.nodes[c].name);
    return out;
}

inline std::vector<std::string> MeshMaterials(const tinygltf::Model& m, int node) {
    std::vector<std::string> out;
    if (m.nodes[node].mesh < 0) return out;
    for (const auto& p : m.meshes[m.nodes[node].mesh].primitives)
        if (p.material >= 0) out.push_back(m.materials[p.material].name);
    return out;
}

}  // namespace ModelTest
