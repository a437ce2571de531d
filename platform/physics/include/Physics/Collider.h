#pragma once
// Colliders: shapes on scene objects that ray casts hit. A collider takes part
// while it is enabled on an active object; it follows its object's transform
// (position, rotation and scale) as read when the world synchronises, which is
// at the first query of each frame and on SyncTransforms(). Shape settings take
// effect at once.
//
// Scale: a box scales on each axis; a sphere's radius scales by the largest axis
// scale; a capsule's height by its axis' scale and its radius by the larger of
// the other two; a mesh scales on each axis.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "Engine/Component.h"
#include "Physics/Layers.h"

namespace Physics {

class TriangleMesh;
namespace Detail {
class WorldImpl;
}

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

class Collider : public Engine::Component {
public:
    ~Collider() override;

    virtual ShapeKind Kind() const = 0;

    int Layer() const { return layer_; }
    // An index outside 0-31 is refused with one log line.
    void SetLayer(int layer);
    // Content names the layer ("layerName": "Car"); the name is looked up when the collider is
    // first enabled, and an unknown name keeps the index, with one log line.
    const std::string& LayerName() const { return layerName_; }
    // Triggers are hit unless a query ignores them.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) { isTrigger_ = trigger; }

    template <class V>
    void Visit(V& v) {
        Component::Visit(v);
        v("layer", layer_);
        v("layerName", layerName_);
        v("isTrigger", isTrigger_);
    }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Rebuilds the shape in the world, if the collider is in one.
    void ShapeChanged();

private:
    friend class Detail::WorldImpl;
    int layer_ = DefaultLayer;
    std::string layerName_;
    bool layerNameResolved_ = false;
    bool isTrigger_ = false;
    std::uint64_t world_ = 0;  // the world holding this collider's entry; 0: none
    std::uint32_t slot_ = 0;
};

class BoxCollider final : public Collider {
public:
    ShapeKind Kind() const override { return ShapeKind::Box; }
    const glm::vec3& Center() const { return center_; }
    const glm::vec3& Size() const { return size_; }
    void SetCenter(const glm::vec3& center);
    // Negative or non-finite extents count as 0 (such a box is never hit).
    void SetSize(const glm::vec3& size);

    template <class V>
    void Visit(V& v) {
        Collider::Visit(v);
        v("center", center_);
        v("size", size_);
    }

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
public:
    ShapeKind Kind() const override { return ShapeKind::Sphere; }
    const glm::vec3& Center() const { return center_; }
    float Radius() const { return radius_; }
    void SetCenter(const glm::vec3& center);
    void SetRadius(float radius);

    template <class V>
    void Visit(V& v) {
        Collider::Visit(v);
        v("center", center_);
        v("radius", radius_);
    }

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    ShapeKind Kind() const override { return ShapeKind::Capsule; }
    const glm::vec3& Center() const { return center_; }
    float Radius() const { return radius_; }
    // End to end, caps included; never less than twice the radius.
    float Height() const { return height_; }
    // The axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int Direction() const { return direction_; }
    void SetCenter(const glm::vec3& center);
    void SetRadius(float radius);
    void SetHeight(float height);
    // Anything but 0, 1 or 2 is refused with one log line.
    void SetDirection(int axis);

    template <class V>
    void Visit(V& v) {
        Collider::Visit(v);
        v("center", center_);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Triangles from a mesh; several colliders may share one mesh.
class MeshCollider final : public Collider {
public:
    ShapeKind Kind() const override { return ShapeKind::Mesh; }
    const std::shared_ptr<const TriangleMesh>& Mesh() const { return mesh_; }
    // Null or a mesh without usable triangles: the collider is never hit.
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    // Builds a mesh of its own from vertex and index arrays (three indices per triangle).
    void SetMesh(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices);

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace Physics
