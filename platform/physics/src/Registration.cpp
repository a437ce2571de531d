/*
 * Registers the collider types and the pointer raycaster with the engine's type registry, each
 * with its base class, once per process.
 */
#include "Physics/Registration.h"

#include "Physics/Collider.h"
#include "Physics/PointerRaycaster.h"
#include "Engine/Serialization.h"

namespace Physics {

void RegisterTypes() {
    // The lambda runs as the initialiser of a function-local static, so later calls do nothing.
    static const bool done = [] {
        using Engine::Types::Register;
        Register<Physics::Collider, Engine::Component>();
        Register<Physics::BoxCollider, Physics::Collider>();
        Register<Physics::SphereCollider, Physics::Collider>();
        Register<Physics::CapsuleCollider, Physics::Collider>();
        Register<Physics::MeshCollider, Physics::Collider>();
        Register<Physics::PointerRaycaster, Engine::Component>();
        return true;
    }();
    (void)done;
}

}  // namespace Physics
