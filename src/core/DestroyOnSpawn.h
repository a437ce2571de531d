#pragma once
#include "Engine/Component.h"

namespace Talvex {
// Removes authoring-only objects at creation: destroys its own object, or only
// deactivates its direct children when _disableChildrenInstead is set.
class DestroyOnSpawn : public Engine::Component {
public:
    bool _disableChildrenInstead = false;
    void Awake() override;
    template <class V>
    void Visit(V& v) {
        v("_disableChildrenInstead", _disableChildrenInstead);
    }
};
}  // namespace Talvex
