/*
 * Public ray queries that forward to the current runtime's WorldImpl, which checks the arguments,
 * reads the transforms and casts; a miss or an unusable ray comes back as false or a zero count.
 */
#include <algorithm>

#include "Physics/Physics.h"
#include "World.h"

namespace Physics {

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, TriggerInteraction triggers) {
    // Cast writes into a local, so the caller's `hit` keeps its old value on a miss.
    RaycastHit found;
    if (Detail::WorldImpl::Get().Cast(ray, maxDistance, mask, triggers, &found, 1, true) == 0) return false;
    hit = found;
    return true;
}

std::size_t RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> hits, float maxDistance, LayerMask mask,
                            TriggerInteraction triggers) {
    return Detail::WorldImpl::Get().Cast(ray, maxDistance, mask, triggers, hits.data(), hits.size(), false);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, TriggerInteraction triggers) {
    auto& world = Detail::WorldImpl::Get();
    world.SyncIfDue();
    // Cast keeps one hit per collider, so one slot per active collider is enough. The sync comes
    // first because it can change that count.
    std::vector<RaycastHit> hits(std::max<std::size_t>(world.ActiveCount(), 1));
    hits.resize(world.Cast(ray, maxDistance, mask, triggers, hits.data(), hits.size(), false));
    return hits;
}

void SyncTransforms() { Detail::WorldImpl::Get().SyncAll(); }

std::size_t ActiveColliderCount() {
    auto& world = Detail::WorldImpl::Get();
    world.SyncIfDue();
    return world.ActiveCount();
}

}  // namespace Physics
