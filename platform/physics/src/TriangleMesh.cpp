/*
 * Turns raw vertices and indices into an immutable mesh that colliders can share, with a Bullet
 * triangle tree built once. Create copies the vertices, drops triangles that Bullet could not use,
 * reports all the drops in one warning and still returns a mesh when nothing is left. In that case
 * the shape stays null, which World.cpp checks before using it.
 */
#include "Physics/TriangleMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "Engine/Log.h"
#include "MeshImpl.h"

namespace Physics {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Below this area (relative to the longest edge squared) a triangle has no usable normal.
constexpr float MinRelativeArea = 1e-12f;
}  // namespace

TriangleMesh::TriangleMesh(Key, std::string name, std::unique_ptr<Impl> impl)
    : name_(std::move(name)), impl_(std::move(impl)) {}
TriangleMesh::~TriangleMesh() = default;

std::size_t TriangleMesh::TriangleCount() const { return impl_->indices.size() / 3; }

std::shared_ptr<const TriangleMesh> TriangleMesh::Create(std::string name, std::span<const glm::vec3> vertices,
                                                         std::span<const std::uint32_t> indices) {
    auto impl = std::make_unique<Impl>();
    std::size_t outOfRange = 0, nonFinite = 0, flat = 0;
    // With 8 indices, leftover is 2: two triangles are read and the last two indices ignored.
    const std::size_t leftover = indices.size() % 3;
    // Bullet indexes with int.
    const bool tooMany = vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max());
    if (!tooMany) {
        // Vertices are copied unfiltered, even non-finite ones, so that the indices keep their
        // meaning; only triangles are dropped.
        impl->vertices.reserve(vertices.size() * 3);
        for (const glm::vec3& v : vertices) {
            impl->vertices.push_back(v.x);
            impl->vertices.push_back(v.y);
            impl->vertices.push_back(v.z);
        }
        impl->indices.reserve(indices.size() - leftover);
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // Must come before the vertex lookups below, which are unchecked.
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
                ++outOfRange;
                continue;
            }
            const glm::vec3 &pa = vertices[a], &pb = vertices[b], &pc = vertices[c];
            if (!Finite(pa) || !Finite(pb) || !Finite(pc)) {
                ++nonFinite;
                continue;
            }
            glm::vec3 e1 = pb - pa, e2 = pc - pa, e3 = pc - pb;
            float longest = std::max({glm::dot(e1, e1), glm::dot(e2, e2), glm::dot(e3, e3)});
            glm::vec3 n = glm::cross(e1, e2);
            // Both sides are lengths to the fourth power, so the test does not depend on the
            // mesh's size. Right-angled unit edges give 1 against 1e-12 * 2 * 2. The negated form
            // also drops a NaN result.
            if (!(glm::dot(n, n) > MinRelativeArea * longest * longest)) {
                ++flat;
                continue;
            }
            impl->indices.push_back(static_cast<int>(a));
            impl->indices.push_back(static_cast<int>(b));
            impl->indices.push_back(static_cast<int>(c));
        }
    }
    std::size_t kept = impl->indices.size() / 3;
    if (tooMany || outOfRange || nonFinite || flat || leftover || kept == 0) {
        std::string msg = "Physics: mesh \"" + name + "\": ";
        if (tooMany) msg += "too many vertices for a collider; ";
        if (outOfRange) msg += std::to_string(outOfRange) + " triangle(s) index past the " +
                               std::to_string(vertices.size()) + " vertices; ";
        if (nonFinite) msg += std::to_string(nonFinite) + " triangle(s) with non-finite vertices; ";
        if (flat) msg += std::to_string(flat) + " triangle(s) without area; ";
        if (leftover) msg += std::to_string(leftover) + " index(es) left after the last triangle; ";
        msg += std::to_string(kept) + " triangle(s) kept";
        if (kept == 0) msg += ": the mesh is never hit";
        Engine::Log::Warning(msg);
    }
    if (kept > 0) {
        // Bullet keeps pointers into these two vectors instead of copying them, so they must not
        // change or be freed while the shape exists.
        impl->arrays = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(kept), impl->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices.size()), impl->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        // The flags ask for quantized tree bounds and for the tree to be built now.
        impl->shape = std::make_unique<btBvhTriangleMeshShape>(impl->arrays.get(), true, true);
    }
    return std::make_shared<const TriangleMesh>(Key{}, std::move(name), std::move(impl));
}

}  // namespace Physics
