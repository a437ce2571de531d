/*
 * Builds the vertices and indices of a cube, a sphere and a plane, and completes sub-meshes by
 * giving each vertex a tangent frame and the mesh its bounds. The makers fill positions, UVs and
 * indices with a parallel list of normals, then pass them to FinishSubMesh, which picks one of two
 * frame builders. BuiltinShape keeps the finished meshes and hands out references to them.
 */
#include <cmath>
#include <memory>

#include <geometry/SurfaceOrientation.h>
#include <glm/gtc/constants.hpp>

#include "MeshData.h"

namespace Render {

bool ReadsTangents(Shader shader) { return shader == Shader::Metal; }

namespace {

// The frame of a unit normal alone: the shortest-arc rotation taking +Z to the normal (so +X
// and +Y, carried along, are its tangent and bitangent, a frame without reflection). Packed as
// the renderer reads frames: w kept positive and off zero, where a 16-bit frame would lose it.
glm::vec4 FrameFromNormal(const glm::vec3& n) {
    constexpr float MinW = 1.0f / 32767.0f;
    // Normalised by its own length rather than by sqrt(2 (1 + n.z)), which cancels near -Z.
    glm::vec4 q(-n.y, n.x, 0.0f, 1.0f + n.z);
    const float length2 = glm::dot(q, q);
    // The limit is on the squared length, so only normals within rounding of -Z miss the division.
    // For +Y, q starts as (-1, 0, 0, 1) and becomes a quarter turn about X.
    if (length2 > 1e-24f) q /= std::sqrt(length2);
    else q = {1.0f, 0.0f, 0.0f, 0.0f};  // a normal along -Z: half a turn about X
    if (q.w < MinW) {
        // Shrinking x, y and z by this factor keeps the quaternion at unit length once w is raised
        // to MinW.
        const float scale = std::sqrt(1.0f - MinW * MinW);
        q = glm::vec4(q.x * scale, q.y * scale, q.z * scale, MinW);
    }
    return q;
}

void FramesFromNormals(SubMesh& mesh, const std::vector<glm::vec3>& normals) {
    // A vertex past the end of the normals takes +Y, so a short or empty list still gives every
    // vertex a frame.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        mesh.vertices[i].tangentFrame = FrameFromNormal(i < normals.size() ? normals[i] : glm::vec3(0, 1, 0));
}

void FramesFromUvs(SubMesh& mesh, const std::vector<glm::vec3>& normals) {
    const std::size_t n = mesh.vertices.size();
    std::vector<filament::math::float3> fn(n), fp(n);
    std::vector<filament::math::float2> fuv(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 nn = i < normals.size() ? normals[i] : glm::vec3(0, 1, 0);
        fn[i] = {nn.x, nn.y, nn.z};
        fp[i] = {mesh.vertices[i].position.x, mesh.vertices[i].position.y, mesh.vertices[i].position.z};
        fuv[i] = {mesh.vertices[i].uv.x, mesh.vertices[i].uv.y};
    }
    filament::geometry::SurfaceOrientation::Builder builder;
    builder.vertexCount(n).normals(fn.data());
    // Declared outside the block because the builder keeps pointers, not copies: fn, fp, fuv and
    // tris must all live until build().
    std::vector<filament::math::uint3> tris;
    if (mesh.indices.size() >= 3) {
        // Integer division drops a trailing incomplete triangle. With fewer than three indices the
        // frames come from the normals alone.
        tris.resize(mesh.indices.size() / 3);
        for (std::size_t t = 0; t < tris.size(); ++t)
            tris[t] = {mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]};
        builder.positions(fp.data()).uvs(fuv.data()).triangleCount(tris.size()).triangles(tris.data());
    }
    std::unique_ptr<filament::geometry::SurfaceOrientation> orientation(builder.build());
    std::vector<filament::math::quatf> quats(n);
    if (orientation) orientation->getQuats(quats.data(), n);
    for (std::size_t i = 0; i < n; ++i) mesh.vertices[i].tangentFrame = {quats[i].x, quats[i].y, quats[i].z, quats[i].w};
}

}  // namespace

void FinishSubMesh(SubMesh& mesh, const std::vector<glm::vec3>& normals, TangentSource source) {
    if (mesh.vertices.empty()) return;
    if (source == TangentSource::Uvs) FramesFromUvs(mesh, normals);
    else FramesFromNormals(mesh, normals);
    // Starting from a real vertex, not from zero, keeps the box tight for a mesh that does not
    // contain the origin.
    mesh.min = mesh.max = mesh.vertices[0].position;
    for (const Vertex& v : mesh.vertices) {
        mesh.min = glm::min(mesh.min, v.position);
        mesh.max = glm::max(mesh.max, v.position);
    }
}

namespace {

SubMesh MakeCube() {
    SubMesh m;
    std::vector<glm::vec3> normals;
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : axes) {
        // The Y faces need another up vector: with +Y the cross product would be zero and the face
        // would collapse to a line.
        const glm::vec3 up = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y > 0 ? -1 : 1) : glm::vec3(0, 1, 0);
        const glm::vec3 right = glm::cross(up, n);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            // On the +Z face, corner (-1, -1) gives position (-0.5, -0.5, 0.5) and UV (0, 1), so v
            // runs down from the top edge.
            m.vertices.push_back({0.5f * (n + c.x * right + c.y * up), {}, {(c.x + 1) / 2, (1 - c.y) / 2}});
            normals.push_back(n);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
    FinishSubMesh(m, normals);
    return m;
}

SubMesh MakeSphere() {
    SubMesh m;
    std::vector<glm::vec3> normals;
    constexpr int Rings = 24, Segments = 48;
    for (int r = 0; r <= Rings; ++r) {
        const float v = float(r) / Rings, phi = v * glm::pi<float>();
        // The last segment repeats the first one's positions with u = 1 instead of 0, so the
        // texture does not run backwards across the seam.
        for (int s = 0; s <= Segments; ++s) {
            const float u = float(s) / Segments, theta = u * glm::two_pi<float>();
            const glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({0.5f * n, {}, {u, v}});
            normals.push_back(n);
        }
    }
    for (int r = 0; r < Rings; ++r)
        for (int s = 0; s < Segments; ++s) {
            // A ring holds 49 vertices, so b lies directly below a: for r = 1 and s = 0, a is 49
            // and b is 98.
            const std::uint32_t a = r * (Segments + 1) + s, b = a + Segments + 1;
            for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
        }
    FinishSubMesh(m, normals);
    return m;
}

SubMesh MakePlane() {
    SubMesh m;
    m.vertices = {{{-5, 0, 5}, {}, {0, 1}}, {{5, 0, 5}, {}, {1, 1}}, {{5, 0, -5}, {}, {1, 0}}, {{-5, 0, -5}, {}, {0, 0}}};
    m.indices = {0, 1, 2, 0, 2, 3};
    FinishSubMesh(m, std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)));
    return m;
}

}  // namespace

const MeshData& BuiltinShape(Shape shape) {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const MeshData cube{{MakeCube()}}, sphere{{MakeSphere()}}, plane{{MakePlane()}}, none{};
    switch (shape) {
        case Shape::Cube: return cube;
        case Shape::Sphere: return sphere;
        case Shape::Plane: return plane;
        case Shape::None: break;
    }
    return none;
}

}  // namespace Render
