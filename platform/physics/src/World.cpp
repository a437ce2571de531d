/*
 * Answers ray casts against the added colliders through a Bullet collision world that belongs to
 * the current runtime. Add gives a collider a slot and an Entry; Sync turns its transform into a
 * Bullet pose and calls BuildShape when the scale has changed. Cast syncs at most once per frame,
 * clips the ray to the bounds of the objects in the world and lets Bullet walk its tree while
 * RayCollector filters and gathers the hits. Whatever moves, adds or removes an object must set
 * boundsDirty_, or Cast clips against old bounds.
 */
#include "World.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/geometric.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Statics.h"
#include "Engine/Time.h"
#include "MeshImpl.h"

namespace Physics::Detail {
namespace {

struct Shared {
    std::unique_ptr<WorldImpl> world;
    Engine::Runtime* runtime = nullptr;
    std::uint64_t worldId = 0;  // id of `world`
    // Not reset with the rest, so an id is not used again and one kept from an earlier world
    // cannot match a later one. It starts at 1 because 0 means no world.
    std::uint64_t nextId = 1;
};

Shared& State() {
    static Shared s;
    static const bool registered = (Engine::Statics::Register([] {
                                        // The runtime that owned the world is going away or was replaced.
                                        s.world.reset();
                                        s.runtime = nullptr;
                                        s.worldId = 0;
                                    }),
                                    true);
    (void)registered;
    return s;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::mat4& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m[i][j])) return false;
    return true;
}
btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Scales below this make a shape without extent; such colliders sit out.
constexpr float MinScale = 1e-6f;
// Boxes keep a sliver of thickness so that a flat box is still a surface.
constexpr float MinHalfExtent = 1e-5f;
constexpr float BoxMarginShare = 1e-3f;
// Room between the colliders' bounds and where a ray's cast starts.
constexpr float BoundsPad = 0.05f;
constexpr float BoundsPadShare = 0.01f;

// Nearest hit, or the nearest hit per collider, while Bullet walks the tree.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    LayerMask mask = 0;
    bool triggers = true;
    bool nearestOnly = true;
    RaycastHit* out = nullptr;
    std::size_t capacity = 0;
    std::size_t count = 0;
    btVector3 from, to;
    glm::vec3 direction{0.0f};
    float start = 0.0f;   // distance from the ray's origin to `from`
    float length = 0.0f;  // from `from` to `to`

    // The layer and trigger flag are read from the collider during the cast, so changing them
    // needs no rebuild. Objects are added with an all-pass filter, which leaves the choice to this
    // method.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* e = static_cast<const WorldImpl::Entry*>(object->getUserPointer());
        return (MaskOf(e->collider->Layer()) & mask) != 0 && (triggers || !e->collider->IsTrigger());
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        auto* e = static_cast<const WorldImpl::Entry*>(r.m_collisionObject->getUserPointer());
        // Bullet reports a ray that starts inside a solid shape as a hit where it starts;
        // such a shape is not in the ray's way.
        if (r.m_hitFraction <= 0.0f && e->collider->Kind() != ShapeKind::Mesh) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        // Fractions run over the clipped segment only: with start 9, length 2 and fraction 0.25
        // the distance is 9.5.
        hit.distance = start + r.m_hitFraction * length;
        hit.point = Glm(from.lerp(to, r.m_hitFraction));
        glm::vec3 normal = Glm(n);
        float len = glm::length(normal);
        // A normal that cannot be normalised is replaced by one pointing back along the ray; the
        // next line turns the others to face the ray as well.
        normal = (len > 0.0f && std::isfinite(len)) ? normal / len : -direction;
        if (glm::dot(normal, direction) > 0.0f) normal = -normal;
        hit.normal = normal;
        hit.collider = e->collider;
        hit.gameObject = e->collider->GetGameObject();

        if (nearestOnly) {
            // Overwriting is enough: Bullet reports only hits below m_closestHitFraction, which
            // shrinks with each one, so a later hit is nearer.
            out[0] = hit;
            count = 1;
            m_collisionObject = r.m_collisionObject;
            m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
        // A mesh reports every triangle it crosses: keep each collider's nearest.
        for (std::size_t i = 0; i < count; ++i)
            if (out[i].collider == hit.collider) {
                if (hit.distance < out[i].distance) out[i] = hit;
                return m_closestHitFraction;
            }
        // Once the buffer is full, a nearer hit replaces the farthest one, so the nearest
        // `capacity` colliders remain in whatever order the tree yields them.
        if (count < capacity) {
            out[count++] = hit;
        } else {
            auto farthest = std::max_element(out, out + count, [](auto& a, auto& b) { return a.distance < b.distance; });
            if (hit.distance < farthest->distance) *farthest = hit;
        }
        if (count == capacity) {
            // Full: nothing beyond the farthest kept hit matters any more.
            float far = std::max_element(out, out + count, [](auto& a, auto& b) { return a.distance < b.distance; })->distance;
            // Converts the distance back to a fraction of the segment: with start 2, length 10 and
            // farthest hit 7 it is 0.5, and Bullet skips the rest.
            m_closestHitFraction = std::min(m_closestHitFraction, length > 0.0f ? (far - start) / length : 0.0f);
        }
        return m_closestHitFraction;
    }
};

}  // namespace

WorldImpl& WorldImpl::Get() {
    Shared& s = State();
    Engine::Runtime* rt = Engine::Runtime::Current();
    // A change of runtime replaces the world, and colliders of the old one are not carried over.
    if (!s.world || s.runtime != rt) {
        s.world = std::make_unique<WorldImpl>();
        s.runtime = rt;
        // The constructor has just taken nextId and advanced it: the first world gets id 1, nextId
        // becomes 2, and 1 is stored here.
        s.worldId = s.nextId - 1;
    }
    return *s.world;
}

// Never creates a world, unlike Get, so a collider can look for its old one during teardown.
WorldImpl* WorldImpl::Find(std::uint64_t id) {
    Shared& s = State();
    return (id != 0 && s.world && s.worldId == id) ? s.world.get() : nullptr;
}

WorldImpl::WorldImpl() : id_(State().nextId++) {}

WorldImpl::~WorldImpl() {
    for (auto& e : entries_)
        if (e) {
            // The objects must leave before the entries are freed: entries_ is destroyed ahead of
            // world_, which would be left with dangling pointers.
            TakeOut(*e);
            e->collider->world_ = 0;
        }
}

void WorldImpl::Add(Collider& c) {
    if (c.world_ == id_) return;
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    auto e = std::make_unique<Entry>();
    e->collider = &c;
    // Casts get from the Bullet object back to the collider through this pointer. Entries live on
    // the heap, so it stays valid when entries_ grows.
    e->object.setUserPointer(e.get());
    c.world_ = id_;
    c.slot_ = slot;
    entries_[slot] = std::move(e);
    // Syncing at once makes the collider hittable in this frame, even if the frame's sync has
    // already run.
    Sync(*entries_[slot]);
}

void WorldImpl::Remove(Collider& c) {
    // A second Remove, or one for a collider of another world, does nothing.
    if (c.world_ != id_ || c.slot_ >= entries_.size() || !entries_[c.slot_]) return;
    TakeOut(*entries_[c.slot_]);
    entries_[c.slot_].reset();
    free_.push_back(c.slot_);
    c.world_ = 0;
}

void WorldImpl::Rebuild(Collider& c) {
    if (c.world_ != id_ || c.slot_ >= entries_.size() || !entries_[c.slot_]) return;
    Entry& e = *entries_[c.slot_];
    TakeOut(e);
    // The shape goes before the mesh because a scaled mesh shape points into the mesh's tree.
    e.shape.reset();
    e.mesh.reset();
    // Without this, Sync would return early on an unchanged matrix and build no shape.
    e.synced = false;
    Sync(e);
}

void WorldImpl::SyncIfDue() {
    std::uint64_t frame = Engine::Time::FrameCount();
    // syncedFrame_ starts at the largest value, so the first call syncs. A transform moved later
    // in the same frame is seen only after SyncAll or in the next frame.
    if (frame != syncedFrame_) SyncAll();
}

void WorldImpl::SyncAll() {
    syncedFrame_ = Engine::Time::FrameCount();
    for (auto& e : entries_)
        if (e) Sync(*e);
}

void WorldImpl::TakeOut(Entry& e) {
    if (!e.inWorld) return;
    world_.removeCollisionObject(&e.object);
    e.inWorld = false;
    --inWorld_;
    boundsDirty_ = true;
}

void WorldImpl::Sync(Entry& e) {
    glm::mat4 m = e.collider->GetTransform().LocalToWorld();
    // Only the matrix is compared, so a changed size, radius or mesh has to come through Rebuild.
    if (e.synced && m == e.matrix) return;
    e.synced = true;
    e.matrix = m;
    boundsDirty_ = true;

    glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    glm::vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    // The negated comparison also catches NaN. The shape is kept, so a collider that returns to
    // its former scale needs no new one.
    if (!Finite(m) || !(std::min({scale.x, scale.y, scale.z}) > MinScale)) {
        TakeOut(e);
        return;
    }
    // A mirroring transform: fold the reflection into the x scale so the basis is a rotation.
    if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f) scale.x = -scale.x;
    glm::vec3 c0 = axes[0] / scale.x, c1 = axes[1] / scale.y, c2 = axes[2] / scale.z;

    if (!e.shape || e.shapeScale != scale) {
        if (!BuildShape(e, scale)) {
            // synced stays true, so a failed build is tried again only when the matrix changes or
            // Rebuild is called.
            TakeOut(e);
            e.shape.reset();
            return;
        }
        e.shapeScale = scale;
    }
    glm::vec3 center(0.0f);
    switch (e.collider->Kind()) {
        case ShapeKind::Box: center = static_cast<BoxCollider*>(e.collider)->Center(); break;
        case ShapeKind::Sphere: center = static_cast<SphereCollider*>(e.collider)->Center(); break;
        case ShapeKind::Capsule: center = static_cast<CapsuleCollider*>(e.collider)->Center(); break;
        case ShapeKind::Mesh: break;
    }
    // The full matrix is applied, so the centre offset is scaled and mirrored with the object.
    glm::vec3 origin = glm::vec3(m * glm::vec4(Finite(center) ? center : glm::vec3(0.0f), 1.0f));
    // btMatrix3x3 takes its values row by row, while c0, c1 and c2 are columns.
    btMatrix3x3 basis(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
    e.object.setWorldTransform(btTransform(basis, Bt(origin)));
    if (!e.inWorld) {
        world_.addCollisionObject(&e.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        e.inWorld = true;
        ++inWorld_;
    } else {
        // Ray tests use the stored box in the broadphase, so a moved object must refresh it. An
        // object with a new shape takes the other branch, as BuildShape took it out.
        world_.updateSingleAabb(&e.object);
    }
}

bool WorldImpl::BuildShape(Entry& e, const glm::vec3& signedScale) {
    glm::vec3 scale = glm::abs(signedScale);
    Collider& c = *e.collider;
    auto bad = [&](const char* what) {
        // One warning per entry; Rebuild leaves the flag set, so repeated edits do not flood the
        // log.
        if (!e.warned) {
            Engine::Log::Warning("Physics: collider on \"" + (c.GetGameObject() ? c.GetGameObject()->Name() : "") +
                                 "\" has " + what + "; it is never hit");
            e.warned = true;
        }
        return false;
    };
    std::unique_ptr<btCollisionShape> shape;
    switch (c.Kind()) {
        case ShapeKind::Box: {
            auto& box = static_cast<BoxCollider&>(c);
            if (!Finite(box.Size()) || !Finite(box.Center())) return bad("a non-finite size or center");
            // Size (1, 0, 1) at scale 1 gives half extents (0.5, 0.00001, 0.5).
            glm::vec3 half = glm::max(glm::abs(box.Size()) * scale * 0.5f, glm::vec3(MinHalfExtent));
            auto b = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            // Bullet rounds a box's edges by its margin; keep it small against the box
            // (though not 0, which the ray test cannot handle).
            b->setMargin(std::max(BoxMarginShare * std::min({half.x, half.y, half.z}), MinHalfExtent * 0.1f));
            shape = std::move(b);
            break;
        }
        case ShapeKind::Sphere: {
            auto& sphere = static_cast<SphereCollider&>(c);
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            float r = std::abs(sphere.Radius()) * std::max({scale.x, scale.y, scale.z});
            if (!std::isfinite(r) || !Finite(sphere.Center())) return bad("a non-finite radius or center");
            // A zero radius gives no shape and no warning.
            if (!(r > 0.0f)) return false;
            shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ShapeKind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = cap.Direction();
            if (axis < 0 || axis > 2) axis = 1;
            // The height follows the scale along the axis, the radius the larger of the other two.
            // Radius 0.5 and height 2 on y at scale (2, 3, 1) give r = 1 and h = 6.
            float along = scale[axis];
            float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float r = std::abs(cap.Radius()) * across;
            float h = std::abs(cap.Height()) * along;
            if (!std::isfinite(r) || !std::isfinite(h) || !Finite(cap.Center()))
                return bad("a non-finite radius, height or center");
            if (!(r > 0.0f)) return false;
            // Bullet's capsule height leaves out the round caps, so they are subtracted: 6 - 2 =
            // 4. A height below the diameter leaves a sphere.
            float cylinder = std::max(0.0f, h - 2.0f * r);
            if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ShapeKind::Mesh: {
            auto& mc = static_cast<MeshCollider&>(c);
            if (!mc.Mesh() || !mc.Mesh()->GetImpl().shape) return false;
            e.mesh = mc.Mesh();
            // The signed scale matters here: a mirrored mesh differs from the original, while the
            // other shapes are symmetric.
            shape = std::make_unique<btScaledBvhTriangleMeshShape>(e.mesh->GetImpl().shape.get(), Bt(signedScale));
            break;
        }
    }
    TakeOut(e);  // the object must leave the broadphase before its shape changes
    e.shape = std::move(shape);
    e.object.setCollisionShape(e.shape.get());
    return true;
}

void WorldImpl::UpdateBounds() {
    boundsDirty_ = false;
    bool first = true;
    for (auto& e : entries_) {
        if (!e || !e->inWorld) continue;
        btBroadphaseProxy* proxy = e->object.getBroadphaseHandle();
        // Starting from the first real box keeps the world origin out of the bounds.
        if (first) {
            boundsMin_ = proxy->m_aabbMin;
            boundsMax_ = proxy->m_aabbMax;
            first = false;
        } else {
            boundsMin_.setMin(proxy->m_aabbMin);
            boundsMax_.setMax(proxy->m_aabbMax);
        }
    }
}

std::size_t WorldImpl::Cast(const Ray& ray, float maxDistance, LayerMask mask, TriggerInteraction triggers,
                            RaycastHit* out, std::size_t capacity, bool nearestOnly) {
    // An infinite maxDistance is allowed, since the bounds cut the ray to a finite length; NaN
    // fails the comparison.
    if (capacity == 0 || mask == 0 || !(maxDistance > 0.0f)) return 0;
    if (!Finite(ray.origin) || !Finite(ray.direction)) return 0;
    float dirLength = glm::length(ray.direction);
    if (!(dirLength > 0.0f) || !std::isfinite(dirLength)) return 0;
    // Must precede the reads of inWorld_ and the bounds, as syncing can change both.
    SyncIfDue();
    if (inWorld_ == 0) return 0;
    if (boundsDirty_) UpdateBounds();

    // Bullet needs an end point, and stays precise only near the shapes: cast just the
    // part of the ray inside the colliders' bounds.
    glm::vec3 o = ray.origin, d = ray.direction / dirLength;
    // Started well clear of every shape, so that a hit where the cast starts can only
    // mean a ray that starts inside one.
    float pad = BoundsPad + BoundsPadShare * glm::length(Glm(boundsMax_ - boundsMin_));
    // Bounds with a diagonal of 10 are widened by 0.05 + 0.1 = 0.15 on each side.
    glm::vec3 lo = Glm(boundsMin_) - pad, hi = Glm(boundsMax_) + pad;
    float enter = 0.0f, leave = maxDistance;
    // Each axis narrows the stretch of ray between its two planes. From z = -10 along +z, planes
    // at -1 and 1 give enter 9 and leave 11; with maxDistance 5, leave is 5 and the ray misses.
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to the planes never crosses them, so it is either between them all along
        // or misses; dividing by zero could give NaN.
        if (d[a] == 0.0f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return 0;
            continue;
        }
        float t0 = (lo[a] - o[a]) / d[a], t1 = (hi[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (!(enter <= leave)) return 0;

    RayCollector cb;
    cb.mask = mask;
    cb.triggers = triggers == TriggerInteraction::Collide;
    cb.nearestOnly = nearestOnly;
    cb.out = out;
    cb.capacity = nearestOnly ? 1 : capacity;
    // The normalised direction makes reported distances world units, whatever the length of
    // ray.direction.
    cb.direction = d;
    cb.start = enter;
    cb.length = leave - enter;
    cb.from = Bt(o + d * enter);
    cb.to = Bt(o + d * leave);
    // Selects Bullet's GJK cast for convex shapes. Back-face filtering stays off, so mesh
    // triangles are hit from both sides.
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(cb.from, cb.to, cb);
    if (!nearestOnly)
        std::sort(out, out + cb.count, [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.count;
}

}  // namespace Physics::Detail
