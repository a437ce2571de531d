#pragma once
// Text links beside the prices: they fade in with their view and stay while the user moves
// between configurator steps. What a press does belongs to the element they sit on.
#include <memory>

#include "animations/UI_AnimationTransitionObject.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_LinkButton : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _animation;
};

class UIComponent_MonthlyPriceLinkButton : public UIComponent_LinkButton {
public:
    template <class V>
    void Visit(V& v) {
        UIComponent_LinkButton::Visit(v);
    }
};

}  // namespace Talvex::UIComponents
