#pragma once
// The coloured panel behind the configurator panels: portrait and desktop (height by view, slid
// and faded in), and landscape (width by view, faded). Its colour class follows the view: the
// studio colour behind the packages, the contrast colour elsewhere.
#include <memory>

#include "animations/UI_AnimationTransitionObject.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_SolidBackground : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    // Raised by the package and accessory panels through the platform state.
    void ShowBg();
    void HideBg();

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    void SetColorClass(bool studio);
    void FadeIn();
    void FadeOut();
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _animationTransition;
};

class UIComponent_SolidBackground_Landscape : public UIComponent {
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
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _animationTransition;
};

}  // namespace Talvex::UIComponents
