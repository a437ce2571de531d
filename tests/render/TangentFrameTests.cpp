// Tangent frames of model geometry: every frame carries the vertex normal, and only surfaces a
// tangent-reading shader (metal, for its anisotropy) may draw, and that have uvs, get frames that
// follow the uvs. No drawing: the frames are read from the loaded mesh.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "Engine/Runtime.h"
#include "GlbBuilder.h"
#include "MeshData.h"
#include "Render/MeshRenderer.h"
#include "Render/Model.h"

namespace {

// The frame's axes as the shaders unpack them: tangent, then normal.
glm::vec3 Tangent(const glm::vec4& q) { return glm::quat(q.w, q.x, q.y, q.z) * glm::vec3(1, 0, 0); }
glm::vec3 Normal(const glm::vec4& q) { return glm::quat(q.w, q.x, q.y, q.z) * glm::vec3(0, 0, 1); }

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-3f; }

TEST(TangentFrames, FromNormalsCarryTheNormalAndAPerpendicularTangent) {
    // +Z (no turn), -Z (half a turn), next to -Z, and directions in between.
    const std::vector<glm::vec3> normals = {{0, 0, 1}, {0, 0, -1}, glm::normalize(glm::vec3(1e-3f, 0, -1)), {0, 1, 0},
                                            {-1, 0, 0}, glm::normalize(glm::vec3(1, -1, 2)), glm::normalize(glm::vec3(-0.2f, -0.999f, 0.01f))};
    Render::SubMesh mesh;
    mesh.vertices.resize(normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) mesh.vertices[i].position = glm::vec3(float(i), -float(i), 1);
    Render::FinishSubMesh(mesh, normals, Render::TangentSource::Normals);
    for (std::size_t i = 0; i < normals.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec4& q = mesh.vertices[i].tangentFrame;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
        EXPECT_GT(q.w, 0.0f) << "a frame without reflection";
        EXPECT_TRUE(Near(Normal(q), normals[i]));
        EXPECT_NEAR(glm::dot(Tangent(q), normals[i]), 0.0f, 1e-3f);
    }
    EXPECT_EQ(mesh.min, glm::vec3(0, -6, 1));
    EXPECT_EQ(mesh.max, glm::vec3(6, 0, 1));
}

TEST(TangentFrames, FollowTheUvsOnlyWhereATangentReadingShaderMayDrawThem) {
    Engine::Runtime runtime;
    RenderTest::GlbBuilder glb;
    const int metal = glb.AddMaterial("Chrome", {1, 1, 1, 1}, false);
    const int leather = glb.AddMaterial("Seat", {1, 1, 1, 1}, false, 0.0f);
    glb.AddVariant("Chromed");
    glb.AddQuad("MetalWithUvs", {0, 0, 0}, metal, {}, true);
    glb.AddQuad("LeatherWithUvs", {1, 0, 0}, leather, {}, true);
    glb.AddQuad("LeatherChromedByAVariant", {2, 0, 0}, leather, {{metal, {0}}}, true);
    glb.AddQuad("MetalWithoutUvs", {3, 0, 0}, metal);
    auto* root = Render::LoadModelFromMemory(glb.Build(), "Frames", {});
    ASSERT_NE(root, nullptr);

    // The quad faces -Z in the file, +Z in mesh space, with u along the file's +X (mesh -X).
    // A frame from the normal alone is the identity there: its tangent is +X.
    const glm::vec3 normal(0, 0, 1), alongU(-1, 0, 0), fromNormal(1, 0, 0);
    struct Case {
        const char* node;
        glm::vec3 tangent;
    };
    for (const Case& c : {Case{"MetalWithUvs", alongU}, Case{"LeatherWithUvs", fromNormal},
                          Case{"LeatherChromedByAVariant", alongU}, Case{"MetalWithoutUvs", fromNormal}}) {
        SCOPED_TRACE(c.node);
        auto* node = root->Find(c.node);
        ASSERT_NE(node, nullptr);
        auto* renderer = node->GetComponent<Render::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->Mesh && renderer->Mesh->parts.size() == 1);
        for (const Render::Vertex& v : renderer->Mesh->parts[0].vertices) {
            EXPECT_TRUE(Near(Normal(v.tangentFrame), normal));
            EXPECT_TRUE(Near(Tangent(v.tangentFrame), c.tangent));
        }
    }
}

}  // namespace
