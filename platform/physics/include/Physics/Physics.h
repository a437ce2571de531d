#pragma once
// Ray casts against the colliders of the current runtime. The world behind them
// is created on first use and goes away with the runtime.
//
// Points on curved shapes are exact to about a thousandth of the shape size.
// A ray starts at its origin and hits nothing behind it; a ray starting inside a
// box, sphere or capsule does not hit that shape. Mesh triangles are hit from
// both sides. A ray with a non-finite origin or direction, a zero direction, a
// non-positive length or an empty mask hits nothing.
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "Physics/Layers.h"

namespace Engine {
class GameObject;
}

namespace Physics {

class Collider;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // need not be normalised
};

// Collider and object stay valid for the frame of the query (destruction is
// deferred to the end of the frame).
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit length, facing the ray
    float distance = 0.0f;   // from the ray's origin, in scene units
    Collider* collider = nullptr;
    Engine::GameObject* gameObject = nullptr;
};

enum class TriggerInteraction { Collide, Ignore };

constexpr float Unbounded = std::numeric_limits<float>::infinity();

// The nearest hit along the ray within maxDistance.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Unbounded, LayerMask mask = DefaultRaycastLayers,
             TriggerInteraction triggers = TriggerInteraction::Collide);

// One hit per collider (its nearest), nearest first, at most hits.size() of them
// (the nearest ones); returns how many were written. Allocates nothing.
std::size_t RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> hits, float maxDistance = Unbounded,
                            LayerMask mask = DefaultRaycastLayers,
                            TriggerInteraction triggers = TriggerInteraction::Collide);

// Every collider the ray hits, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Unbounded, LayerMask mask = DefaultRaycastLayers,
                                   TriggerInteraction triggers = TriggerInteraction::Collide);

// Reads every collider's transform now, rather than at the next frame's first query.
void SyncTransforms();

// Colliders taking part in queries (enabled, on active objects, with a usable shape).
std::size_t ActiveColliderCount();

}  // namespace Physics
