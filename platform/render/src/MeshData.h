#pragma once
// Geometry on the CPU, shared by built-in shapes and model nodes.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "Render/MeshRenderer.h"

namespace Render {

struct Vertex {
    glm::vec3 position;
    glm::vec4 tangentFrame;  // quaternion (x, y, z, w) of tangent, bitangent, normal
    glm::vec2 uv;
};

struct SubMesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec3 min{0.0f}, max{0.0f};
};

struct MeshData {
    std::vector<SubMesh> parts;
};

// Where a sub-mesh's tangent frames come from. Only a shader that reads the tangent (the metals'
// anisotropy) needs frames that follow the uvs; every other one reads the normal alone, and a
// frame built from the normal spares the per-triangle pass over the mesh.
enum class TangentSource : std::uint8_t { Normals, Uvs };

// True for the shaders whose lighting reads the tangent, not only the normal.
bool ReadsTangents(Shader shader);

// Fills tangent frames from normals (and, with Uvs, the triangles' uvs), and the bounds.
void FinishSubMesh(SubMesh& mesh, const std::vector<glm::vec3>& normals, TangentSource source = TangentSource::Uvs);
const MeshData& BuiltinShape(Shape shape);

}  // namespace Render
