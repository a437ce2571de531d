// The generated glTF files load cleanly and their data is what their accessors claim.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GltfFixture.h"

namespace {

using ModelTest::Load;

// The floats of a float accessor, however its view is laid out.
std::vector<float> Floats(const tinygltf::Model& m, int accessor, int components) {
    // Follows accessor to view to buffer. The caller vouches that the accessor holds floats and
    // that components fits its type, 3 for VEC3.
    const auto& a = m.accessors[accessor];
    const auto& v = m.bufferViews[a.bufferView];
    const auto& b = m.buffers[v.buffer];
    // A byteStride of 0 means tightly packed, so VEC3 floats are 12 bytes apart. In an interleaved
    // view with a stride of 24, element i starts at 24 * i instead, while the output is packed in
    // both cases.
    size_t stride = v.byteStride ? v.byteStride : sizeof(float) * components;
    std::vector<float> out(a.count * components);
    for (size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * components], b.data.data() + v.byteOffset + a.byteOffset + i * stride,
                    sizeof(float) * components);
    return out;
}

// Widens 16-bit indices to 32 bits so that callers deal with one type. A component type other than
// unsigned short is read as 4-byte values. Elements are taken as packed; byteStride is not
// consulted.
std::vector<uint32_t> Indices(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[accessor];
    const auto& v = m.bufferViews[a.bufferView];
    const unsigned char* p = m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
    std::vector<uint32_t> out(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            uint16_t x;
            std::memcpy(&x, p + 2 * i, 2);
            out[i] = x;
        } else {
            std::memcpy(&out[i], p + 4 * i, 4);
        }
    }
    return out;
}

class GeneratedGltf : public testing::TestWithParam<const char*> {};

TEST_P(GeneratedGltf, LoadsWithoutErrorsOrWarnings) {
    const auto& g = Load(GetParam());
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.error, "");
    EXPECT_EQ(g.warning, "");
    // Guards the loops over meshes in the other tests, which would pass without checking a thing
    // on an empty model.
    ASSERT_FALSE(g.model.meshes.empty());
}

TEST_P(GeneratedGltf, AccessorsFitTheirViewsAndBuffers) {
    const auto& m = Load(GetParam()).model;
    ASSERT_EQ(m.buffers.size(), 1u);
    for (const auto& a : m.accessors) {
        ASSERT_GE(a.bufferView, 0);
        const auto& v = m.bufferViews[a.bufferView];
        // Bytes per element: a VEC3 of floats is 4 * 3 = 12, so 100 of them need 1200 bytes after
        // byteOffset.
        size_t size = tinygltf::GetComponentSizeInBytes(a.componentType) * tinygltf::GetNumComponentsInType(a.type);
        EXPECT_LE(a.byteOffset + a.count * size, v.byteLength);
        EXPECT_LE(v.byteOffset + v.byteLength, m.buffers[v.buffer].data.size());
        EXPECT_EQ(v.byteOffset % 4, 0u) << "views start aligned";
    }
}

TEST_P(GeneratedGltf, PrimitivesAreIndexedTrianglesWithUnitNormalsAndTrueBounds) {
    const auto& m = Load(GetParam()).model;
    for (const auto& mesh : m.meshes) {
        for (const auto& p : mesh.primitives) {
            SCOPED_TRACE(mesh.name);
            EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
            // ASSERT rather than EXPECT, because attributes.at() further down throws when the key
            // is absent.
            ASSERT_TRUE(p.attributes.count("POSITION"));
            ASSERT_TRUE(p.attributes.count("NORMAL"));
            ASSERT_GE(p.indices, 0);
            ASSERT_GE(p.material, 0);
            const auto& pa = m.accessors[p.attributes.at("POSITION")];
            ASSERT_EQ(pa.type, TINYGLTF_TYPE_VEC3);
            auto pos = Floats(m, p.attributes.at("POSITION"), 3);
            ASSERT_EQ(pa.minValues.size(), 3u);
            ASSERT_EQ(pa.maxValues.size(), 3u);
            for (int k = 0; k < 3; ++k) {
                // lo and hi start at infinities, so the first value replaces both. i starts at k
                // and steps by 3, which keeps it on one axis: k = 1 visits 1, 4, 7, the y values.
                float lo = INFINITY, hi = -INFINITY;
                for (size_t i = k; i < pos.size(); i += 3) {
                    lo = std::min(lo, pos[i]);
                    hi = std::max(hi, pos[i]);
                }
                EXPECT_FLOAT_EQ(float(pa.minValues[k]), lo);
                EXPECT_FLOAT_EQ(float(pa.maxValues[k]), hi);
            }
            auto nrm = Floats(m, p.attributes.at("NORMAL"), 3);
            ASSERT_EQ(nrm.size(), pos.size());
            int bad = 0;
            for (size_t i = 0; i < nrm.size(); i += 3)
                if (std::abs(std::sqrt(nrm[i] * nrm[i] + nrm[i + 1] * nrm[i + 1] + nrm[i + 2] * nrm[i + 2]) - 1.0f) >
                    1e-4f)
                    ++bad;
            EXPECT_EQ(bad, 0) << "normals off unit length";
            auto idx = Indices(m, p.indices);
            ASSERT_EQ(idx.size() % 3, 0u);
            for (uint32_t i : idx) ASSERT_LT(i, pa.count);
        }
    }
}

TEST_P(GeneratedGltf, NodesReferToWhatExistsAndSiblingsHaveDistinctNames) {
    const auto& m = Load(GetParam()).model;
    std::vector<int> parents(m.nodes.size(), -1);
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& n = m.nodes[i];
        EXPECT_FALSE(n.name.empty());
        EXPECT_LT(n.mesh, int(m.meshes.size()));
        // Names have to differ among siblings because ModelTest::NodePaths keys nodes by name
        // path, where a duplicate would overwrite the first.
        std::set<std::string> names;
        for (int c : n.children) {
            ASSERT_LT(c, int(m.nodes.size()));
            EXPECT_EQ(parents[c], -1) << "a node has one parent";
            parents[c] = int(i);
            EXPECT_TRUE(names.insert(m.nodes[c].name).second) << "two children named " << m.nodes[c].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Content, GeneratedGltf,
                         testing::Values("Models/TalvexE.glb", "Environments/Studio.glb", "Environments/River.glb",
                                         "Environments/Nature.glb"));

// Counts an index accessor once however many primitives share it: two primitives on one accessor
// of 300 indices add 100 triangles, not 200. This measures stored geometry, not what is drawn.
int Triangles(const tinygltf::Model& m) {
    int n = 0;
    std::set<int> seen;
    for (const auto& mesh : m.meshes)
        for (const auto& p : mesh.primitives)
            if (seen.insert(p.indices).second) n += int(m.accessors[p.indices].count / 3);
    return n;
}

TEST(CarModel, StaysWithinItsSizeBudget) {
    const auto& m = Load("Models/TalvexE.glb").model;
    EXPECT_LT(Triangles(m), 150000);
    EXPECT_LT(std::filesystem::file_size(ModelTest::ContentPath("Models/TalvexE.glb")), 8u * 1024 * 1024);
}

const tinygltf::Material* FindMaterial(const tinygltf::Model& m, const std::string& name) {
    for (const auto& mat : m.materials)
        if (mat.name == name) return &mat;
    return nullptr;
}

// The sRGB transfer function, needed because the product file gives sRGB hex colours while glTF
// base colour factors are linear. 0x80 is 128 / 255 = 0.502 and becomes about 0.216.
double SrgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The paint feature set: code, display name, the colour its action sets.
struct Paint {
    std::string code, name, hex;
};

// Yields an entry per SetMaterialColor action of the color set, in file order. A feature with two
// such actions would appear twice and upset the count checked by the caller.
std::vector<Paint> ProductPaints() {
    std::ifstream in(ModelTest::ContentPath("Products/talvex-e.json"));
    auto product = nlohmann::json::parse(in);
    std::vector<Paint> out;
    for (const auto& set : product["featureSets"])
        if (set["code"] == "color")
            for (const auto& f : set["features"])
                for (const auto& a : f["actions"])
                    if (a["$type"] == "SetMaterialColor") out.push_back({f["code"], f["name"], a["value"]});
    return out;
}

TEST(CarModel, EveryPaintOfTheProductIsAVariantOfThePaintedPartsWithItsColourAndFinish) {
    const auto& m = Load("Models/TalvexE.glb").model;
    auto paints = ProductPaints();
    ASSERT_EQ(paints.size(), 14u);
    ASSERT_TRUE(m.extensions.count("KHR_materials_variants"));
    const auto& variants = m.extensions.at("KHR_materials_variants").Get("variants");
    ASSERT_EQ(variants.ArrayLen(), paints.size());

    const int paint = [&] {
        for (size_t i = 0; i < m.materials.size(); ++i)
            if (m.materials[i].name == "Paint") return int(i);
        return -1;
    }();
    ASSERT_GE(paint, 0);
    int painted = 0;
    for (const auto& mesh : m.meshes) {
        for (const auto& p : mesh.primitives) {
            if (p.material != paint) continue;
            ++painted;
            SCOPED_TRACE(mesh.name);
            ASSERT_TRUE(p.extensions.count("KHR_materials_variants"));
            const auto& mappings = p.extensions.at("KHR_materials_variants").Get("mappings");
            std::map<std::string, int> byVariant;
            // Turns the mappings round into variant name to material index. A mapping with
            // material 5 and variants [0, 2] adds two entries with value 5, under the names of
            // variants 0 and 2 in the model's list.
            for (size_t k = 0; k < mappings.ArrayLen(); ++k) {
                const auto& mapping = mappings.Get(int(k));
                const auto& vs = mapping.Get("variants");
                for (size_t j = 0; j < vs.ArrayLen(); ++j)
                    byVariant[variants.Get(vs.Get(int(j)).GetNumberAsInt()).Get("name").Get<std::string>()] =
                        mapping.Get("material").GetNumberAsInt();
            }
            for (const auto& paintCase : paints) {
                SCOPED_TRACE(paintCase.code);
                // Must precede the lookup below: operator[] would insert 0 for a missing code and
                // the checks would run against material 0.
                ASSERT_TRUE(byVariant.count(paintCase.code));
                const auto& mat = m.materials[byVariant[paintCase.code]];
                for (int c = 0; c < 3; ++c) {
                    // Skips the leading character, then takes two digits per channel: for a value
                    // like '#c81020', c = 0 reads 'c8', which is 200 / 255 = 0.784, and c = 1
                    // reads '10'.
                    double srgb = std::stoi(paintCase.hex.substr(1 + 2 * c, 2), nullptr, 16) / 255.0;
                    EXPECT_NEAR(mat.pbrMetallicRoughness.baseColorFactor[c], SrgbToLinear(srgb), 1e-5);
                }
                // Matte has to open the name, Metallic may stand anywhere in it. A matte paint
                // must have no clearcoat; a name with both words must meet the metallic and the
                // roughness limits.
                bool matte = paintCase.name.rfind("Matte", 0) == 0;
                bool metallic = paintCase.name.find("Metallic") != std::string::npos;
                EXPECT_EQ(mat.extensions.count("KHR_materials_clearcoat"), matte ? 0u : 1u);
                if (metallic) EXPECT_GE(mat.pbrMetallicRoughness.metallicFactor, 0.7);
                if (!metallic && !matte) EXPECT_LE(mat.pbrMetallicRoughness.metallicFactor, 0.1);
                if (matte) EXPECT_GE(mat.pbrMetallicRoughness.roughnessFactor, 0.5);
            }
        }
    }
    // the body, four doors, the tailgate, the flap and both mirror housings
    EXPECT_GE(painted, 8);
    const auto* def = FindMaterial(m, "Paint");
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(def->extensions.count("KHR_materials_clearcoat"));
}

// The opening parts' nodes sit at their hinges, so turning the node opens the part.
TEST(CarModel, DoorsAndTailgateTurnAboutTheirHinges) {
    const auto& m = Load("Models/TalvexE.glb").model;
    auto paths = ModelTest::NodePaths(m, "TalvexE");
    struct Case {
        const char* path;
        int axis;      // the part lies on the negative side of its hinge along this axis
        float extent;  // and reaches at least this far from it
    };
    const Case cases[] = {
        {"Body/DoorFrontLeft", 2, 0.9f}, {"Body/DoorFrontRight", 2, 0.9f}, {"Body/DoorRearLeft", 2, 0.7f},
        {"Body/DoorRearRight", 2, 0.7f}, {"Body/Trunk", 1, 0.6f},          {"Body/ChargingFlap", 2, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(paths.count(c.path));
        const auto& node = m.nodes[paths[c.path]];
        // The translation is the hinge position in the parent's space; tinygltf leaves the vector
        // empty when the node has none.
        ASSERT_EQ(node.translation.size(), 3u);
        ASSERT_GE(node.mesh, 0);
        float lo = INFINITY, hi = -INFINITY;
        for (const auto& p : m.meshes[node.mesh].primitives) {
            const auto& a = m.accessors[p.attributes.at("POSITION")];
            // Bounds are in the node's own space, where the hinge is 0, and are merged over the
            // primitives. That they match the vertices is checked in the GeneratedGltf tests.
            lo = std::min(lo, float(a.minValues[c.axis]));
            hi = std::max(hi, float(a.maxValues[c.axis]));
        }
        // the hinge is at the edge (door handles and card trims may stand a little proud)
        EXPECT_NEAR(hi, 0.0f, 0.03f);
        // For a front door, axis 2 with extent 0.9: hi must lie within 0.03 of 0 and lo below
        // -0.9, so the mesh hangs off one side of the hinge.
        EXPECT_LT(lo, -c.extent);
    }
}

}  // namespace
