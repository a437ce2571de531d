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

// Fills tangent frames from normals (and uvs), and the bounds.
void FinishSubMesh(SubMesh& mesh, const std::vector<glm::vec3>& normals);
const MeshData& BuiltinShape(Shape shape);

}  // namespace Render
