#pragma once
// An immutable triangle mesh for mesh colliders, with its bounding-volume tree
// built once. Bad triangles are left out when the mesh is built: indices beyond
// the vertices, non-finite vertices, triangles without area, and a last triangle
// with fewer than three indices; one log line names the mesh and what was left out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <glm/vec3.hpp>

namespace Physics {

class TriangleMesh {
public:
    struct Impl;
    // Only Create makes meshes.
    class Key {
        friend class TriangleMesh;
        Key() = default;
    };

    static std::shared_ptr<const TriangleMesh> Create(std::string name, std::span<const glm::vec3> vertices,
                                                      std::span<const std::uint32_t> indices);
    TriangleMesh(Key, std::string name, std::unique_ptr<Impl> impl);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    const std::string& Name() const { return name_; }
    std::size_t TriangleCount() const;
    bool Empty() const { return TriangleCount() == 0; }

    const Impl& GetImpl() const { return *impl_; }

private:
    std::string name_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Physics
