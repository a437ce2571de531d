#pragma once
// Lets scene data and bound events ask for a view change without a reference to the manager.
#include "Engine/Asset.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Views {

class TalvexViewManagerSO : public Engine::Asset {
public:
    // The view manager's change with its default delay; nothing without a view manager.
    void ChangeView(TalvexViewSO* view);

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
    }
};

}  // namespace Talvex::Views
