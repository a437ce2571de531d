#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace RenderTest {

// Writes the small glTF a test needs: unit quads facing the camera (-Z, toward a camera
// at negative Z in our space), materials, and material variants.
class GlbBuilder {
public:
    // A lit material is metal unless `metallic` says otherwise (glTF's default factor is 1).
    int AddMaterial(const std::string& name, glm::vec4 color, bool unlit = true, float metallic = 1.0f) {
        nlohmann::json m{{"name", name}, {"pbrMetallicRoughness", {{"baseColorFactor", {color.r, color.g, color.b, color.a}}}}};
        if (metallic != 1.0f) m["pbrMetallicRoughness"]["metallicFactor"] = metallic;
        if (unlit) m["extensions"]["KHR_materials_unlit"] = nlohmann::json::object();
        materials_.push_back(m);
        return int(materials_.size()) - 1;
    }
    int AddVariant(const std::string& name) {
        variants_.push_back({{"name", name}});
        return int(variants_.size()) - 1;
    }
    // A quad node at `position` whose primitive uses `material`, and other materials per variant.
    // With `uvs`, u runs along the quad's X and v down its Y.
    void AddQuad(const std::string& node, glm::vec3 position, int material,
                 std::vector<std::pair<int, std::vector<int>>> variantMappings = {}, bool uvs = false) {
        if (quadMesh_ < 0) quadMesh_ = AddQuadBuffers();
        nlohmann::json prim{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", material}};
        if (uvs) {
            if (quadUvs_ < 0) {
                const float uv[] = {0, 1, 1, 1, 1, 0, 0, 0};
                AddView(uv, sizeof uv, {{"componentType", 5126}, {"count", 4}, {"type", "VEC2"}});
                quadUvs_ = int(accessors_.size()) - 1;
            }
            prim["attributes"]["TEXCOORD_0"] = quadUvs_;
        }
        if (!variantMappings.empty()) {
            nlohmann::json list = nlohmann::json::array();
            for (auto& [mat, vs] : variantMappings) list.push_back({{"material", mat}, {"variants", vs}});
            prim["extensions"]["KHR_materials_variants"]["mappings"] = list;
        }
        meshes_.push_back({{"name", node}, {"primitives", {prim}}});
        nodes_.push_back({{"name", node}, {"mesh", int(meshes_.size()) - 1}, {"translation", {position.x, position.y, position.z}}});
    }
    // A base colour texture on a material, read from `uri` (a file beside the .gltf).
    void AddTexture(int material, const std::string& uri) {
        images_.push_back({{"uri", uri}});
        textures_.push_back({{"source", int(images_.size()) - 1}});
        materials_[std::size_t(material)]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", int(textures_.size()) - 1}};
    }
    // The text form with the buffer in a file of its own: returns the .gltf text and the buffer bytes.
    std::pair<std::string, std::vector<std::uint8_t>> BuildGltf(const std::string& bufferUri) const {
        nlohmann::json doc = Document();
        doc["buffers"][0]["uri"] = bufferUri;
        return {doc.dump(), bin_};
    }
    std::vector<std::uint8_t> Build() const {
        std::string json = Document().dump();
        while (json.size() % 4) json += ' ';
        std::vector<std::uint8_t> bin = bin_;
        while (bin.size() % 4) bin.push_back(0);
        std::vector<std::uint8_t> out;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        u32(std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
        u32(std::uint32_t(json.size()));
        u32(0x4E4F534A);  // JSON
        out.insert(out.end(), json.begin(), json.end());
        u32(std::uint32_t(bin.size()));
        u32(0x004E4942);  // BIN
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }

private:
    nlohmann::json Document() const {
        nlohmann::json doc{{"asset", {{"version", "2.0"}}},
                           {"scene", 0},
                           {"buffers", {{{"byteLength", bin_.size()}}}},
                           {"bufferViews", views_},
                           {"accessors", accessors_},
                           {"materials", materials_},
                           {"meshes", meshes_},
                           {"nodes", nodes_}};
        if (!images_.empty()) {
            doc["images"] = images_;
            doc["textures"] = textures_;
        }
        nlohmann::json roots = nlohmann::json::array();
        for (std::size_t i = 0; i < nodes_.size(); ++i) roots.push_back(i);
        doc["scenes"] = {{{"nodes", roots}}};
        if (!variants_.empty()) {
            doc["extensions"]["KHR_materials_variants"]["variants"] = variants_;
            doc["extensionsUsed"] = {"KHR_materials_variants", "KHR_materials_unlit"};
        } else {
            doc["extensionsUsed"] = {"KHR_materials_unlit"};
        }
        return doc;
    }
    int AddQuadBuffers() {
        // The quad faces -Z in glTF space and in ours (the loader keeps the front of an asset in front).
        const float pos[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
        const float nor[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
        const std::uint16_t idx[] = {0, 2, 1, 0, 3, 2};
        AddView(pos, sizeof pos, {{"componentType", 5126}, {"count", 4}, {"type", "VEC3"}, {"min", {-0.5, -0.5, 0}}, {"max", {0.5, 0.5, 0}}});
        AddView(nor, sizeof nor, {{"componentType", 5126}, {"count", 4}, {"type", "VEC3"}});
        AddView(idx, sizeof idx, {{"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}});
        return 0;
    }
    void AddView(const void* data, std::size_t size, nlohmann::json accessor) {
        while (bin_.size() % 4) bin_.push_back(0);
        views_.push_back({{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", size}});
        auto* p = static_cast<const std::uint8_t*>(data);
        bin_.insert(bin_.end(), p, p + size);
        accessor["bufferView"] = int(views_.size()) - 1;
        accessors_.push_back(accessor);
    }
    std::vector<std::uint8_t> bin_;
    nlohmann::json views_ = nlohmann::json::array(), accessors_ = nlohmann::json::array(),
                   materials_ = nlohmann::json::array(), meshes_ = nlohmann::json::array(),
                   nodes_ = nlohmann::json::array(), variants_ = nlohmann::json::array(),
                   images_ = nlohmann::json::array(), textures_ = nlohmann::json::array();
    int quadMesh_ = -1;
    int quadUvs_ = -1;
};

}  // namespace RenderTest
