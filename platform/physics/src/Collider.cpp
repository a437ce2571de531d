/*
 * Connects colliders to the physics world: enabling adds an entry, disabling or destroying removes
 * it, and shape setters store their value and then have the entry rebuilt. The collider keeps only
 * the world's id and looks the world up each time, skipping the call when none is found. Setters
 * therefore also work on a collider that is in no world.
 */
#include "Physics/Collider.h"

#include <string>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "Physics/TriangleMesh.h"
#include "World.h"

namespace Physics {

// The derived part is already destroyed here, so Remove must not call Kind() or read shape
// settings.
Collider::~Collider() {
    if (auto* w = Detail::WorldImpl::Find(world_)) w->Remove(*this);
}

// A layer set before the first enable is replaced if layerName_ then resolves.
void Collider::SetLayer(int layer) {
    if (!IsValidLayer(layer)) {
        Engine::Log::Error("Physics: layer " + std::to_string(layer) + " for a collider on \"" +
                           (GetGameObject() ? GetGameObject()->Name() : std::string()) + "\" is outside 0-31; kept " +
                           std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

void Collider::OnEnable() {
    if (!layerNameResolved_ && !layerName_.empty()) {
        // Set before the lookup, so an unknown name is logged once and enabling again does not
        // undo a later SetLayer.
        layerNameResolved_ = true;
        const int named = Layers::NameToLayer(layerName_);
        if (named >= 0) layer_ = named;
        else
            Engine::Log::Error("Physics: no layer is named \"" + layerName_ + "\" for the collider on \"" +
                               GetGameObject()->Name() + "\"; it stays on layer " + std::to_string(layer_));
    }
    // Comes after the name lookup, so the collider enters the world with its final layer.
    Detail::WorldImpl::Get().Add(*this);
}

void Collider::OnDisable() {
    if (auto* w = Detail::WorldImpl::Find(world_)) w->Remove(*this);
}

void Collider::ShapeChanged() {
    if (auto* w = Detail::WorldImpl::Find(world_)) w->Rebuild(*this);
}

void BoxCollider::SetCenter(const glm::vec3& center) {
    // Stored before ShapeChanged, because Rebuild is handed only the collider and has to find the
    // new value in it; the other setters keep this order.
    center_ = center;
    ShapeChanged();
}
void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    ShapeChanged();
}

void SphereCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}
void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // A refused axis returns before ShapeChanged, so the existing shape is left alone.
    if (axis < 0 || axis > 2) {
        Engine::Log::Error("Physics: capsule direction " + std::to_string(axis) + " on \"" +
                           (GetGameObject() ? GetGameObject()->Name() : std::string()) +
                           "\" is not 0 (x), 1 (y) or 2 (z); kept " + std::to_string(direction_));
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetMesh(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) {
    // Each call builds a new mesh, named after the object or, without one, the component. To share
    // a mesh, create it once and pass it to the other overload.
    SetMesh(TriangleMesh::Create(GetGameObject() ? GetGameObject()->Name() : Name(), vertices, indices));
}

}  // namespace Physics
