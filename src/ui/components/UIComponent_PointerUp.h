#pragma once
// A synthetic pointer-up on the document root in each frame the primary button or the first
// touch is released, while a view that lists it is active: elements waiting for a release get
// one even when it happened outside them.
#include "Engine/Routine.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_PointerUp : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    bool IsWatching() const;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    Engine::Routine DetectPointerUpRoutine();
    void Stop();

    ElementRef _mainRoot;
    Engine::RoutineHandle _routine;
};

}  // namespace Talvex::UIComponents
