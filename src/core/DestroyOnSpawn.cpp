/*
 * Strips an object as it awakes: either the whole object goes, or its direct children are merely
 * deactivated.
 */
#include "core/DestroyOnSpawn.h"

#include "Engine/GameObject.h"
#include "Engine/Serialization.h"

namespace Talvex {
void DestroyOnSpawn::Awake() {
    auto* go = GetGameObject();
    if (!_disableChildrenInstead) {
        Engine::Destroy(go);
        return;
    }
    for (std::size_t i = 0; i < go->ChildCount(); ++i) go->Child(i)->SetActive(false);
}
}  // namespace Talvex
