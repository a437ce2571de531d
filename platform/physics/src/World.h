#pragma once
// The collision world of one runtime: a Bullet collision world (broadphase tree,
// no dynamics) with one collision object per enabled collider.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <glm/mat4x4.hpp>

#include "Physics/Collider.h"
#include "Physics/Physics.h"

namespace Physics::Detail {

class WorldImpl {
public:
    // The current runtime's world, created on first use.
    static WorldImpl& Get();
    // The world with this id if it still exists.
    static WorldImpl* Find(std::uint64_t id);

    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Rebuild(Collider& c);

    // Reads transforms once per frame; SyncAll reads them now.
    void SyncIfDue();
    void SyncAll();

    // Writes up to `capacity` hits (one when `nearestOnly`), nearest first; returns the count.
    std::size_t Cast(const Ray& ray, float maxDistance, LayerMask mask, TriggerInteraction triggers, RaycastHit* out,
                     std::size_t capacity, bool nearestOnly);

    std::size_t ActiveCount() const { return inWorld_; }

    struct Entry {
        Collider* collider = nullptr;
        btCollisionObject object;
        std::unique_ptr<btCollisionShape> shape;
        std::shared_ptr<const TriangleMesh> mesh;  // keeps the shared tree alive
        glm::mat4 matrix{0.0f};                    // the transform last read
        glm::vec3 shapeScale{0.0f};                // the scale the shape was built for
        bool synced = false;
        bool inWorld = false;
        bool warned = false;
    };

private:
    void Sync(Entry& e);
    bool BuildShape(Entry& e, const glm::vec3& scale);
    void TakeOut(Entry& e);
    void UpdateBounds();

    std::uint64_t id_;
    // The world answers ray casts and keeps no contacts, so the contact and algorithm pools stay
    // small: Bullet's default 4,096 of each fills megabytes at start-up that nothing uses (a pool
    // that runs out falls back to the heap).
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 32;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
        return info;
    }
    btDefaultCollisionConfiguration config_{SmallPools()};
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    std::vector<std::unique_ptr<Entry>> entries_;  // by slot; null slots are free
    std::vector<std::uint32_t> free_;
    std::size_t inWorld_ = 0;
    std::uint64_t syncedFrame_ = ~std::uint64_t(0);
    bool boundsDirty_ = true;
    btVector3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
};

}  // namespace Physics::Detail
