/*
 * Assembles a view from the components on its object at start-up, then passes each activation and
 * deactivation on to whoever subscribed to its two events, with activation waiting for a camera
 * component if there is one.
 */
#include "views/TalvexView.h"

#include "Engine/GameObject.h"
#include "views/IViewComponent.h"

namespace Talvex::Views {

Engine::Routine TalvexView::Init() {
    _viewComponents.clear();
    for (const auto& component : GetGameObject()->Components())
        if (auto* viewComponent = dynamic_cast<IViewComponent*>(component.get())) _viewComponents.push_back(viewComponent);
    // Components live as long as their view object; the list is read once, here.
    for (IViewComponent* viewComponent : _viewComponents) co_await viewComponent->Init(*this);
}

void TalvexView::Activate(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    IViewCamera* camera = nullptr;
    for (const auto& component : GetGameObject()->Components())
        if ((camera = dynamic_cast<IViewCamera*>(component.get()))) break;
    if (!camera) {
        ActivateInternal(oldView, newView);
        return;
    }
    // The callback may come after this view or either asset is destroyed, so it holds handles
    // instead of raw pointers. A vanished asset reaches the handlers as null.
    Engine::Handle<TalvexView> self(this);
    Engine::Handle<const TalvexViewSO> from(oldView), to(newView);
    camera->Activate([self, from, to] {
        if (self) self->ActivateInternal(from.Get(), to.Get());
    });
}

void TalvexView::ActivateInternal(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    // Set before the event, so that handlers reading IsActive see the new state.
    IsActive = true;
    Activated.Raise(oldView, newView);
}

void TalvexView::Deactivate(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    IsActive = false;
    Deactivated.Raise(oldView, newView);
}

}  // namespace Talvex::Views
