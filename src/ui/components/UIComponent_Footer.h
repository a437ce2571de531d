#pragma once
// The base of the bars at the bottom of the screen: the standard slide up into place when a view
// that lists it is entered, and out again when it is left.
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_Footer : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    // With a main element: the standard slide, then the subclass's own set-up.
    void Setup(::UI::Element* mainRoot) override;
    virtual void SetupAdditional();
};

}  // namespace Talvex::UIComponents
