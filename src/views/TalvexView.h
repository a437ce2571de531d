#pragma once
// One screen of the configurator: a scene object carrying this component and the view
// components that assemble it. The view manager activates and deactivates it.
#include <vector>

#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Views {

class IViewComponent;

class TalvexView : public Engine::Component {
public:
    // (old view asset, new view asset); either may be null.
    using ViewEvent = Engine::Event<const TalvexViewSO*, const TalvexViewSO*>;

    ViewEvent Activated;
    ViewEvent Deactivated;
    Engine::Handle<TalvexViewSO> ViewSO;
    bool IsActive = false;

    // Collects the view components on this object and runs each one's Init to its end, in turn.
    Engine::Routine Init();
    // Through the camera component when the object has one: active once its camera is switched.
    void Activate(const TalvexViewSO* oldView, const TalvexViewSO* newView);
    void ActivateInternal(const TalvexViewSO* oldView, const TalvexViewSO* newView);
    void Deactivate(const TalvexViewSO* oldView, const TalvexViewSO* newView);

    const std::vector<IViewComponent*>& ViewComponents() const { return _viewComponents; }

    template <class V>
    void Visit(V& v) {
        v("ViewSO", ViewSO);
    }

private:
    std::vector<IViewComponent*> _viewComponents;
};

}  // namespace Talvex::Views
