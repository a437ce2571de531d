#pragma once
// The phone's title bar: the localised title of each view ("<view name>-title"), faded in a
// fixed time after the view change, whatever the preset's own delay.
#include <memory>
#include <string>

#include "animations/UI_AnimationTransitionObject.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_MobileTitle : public UIComponent {
public:
    float _animationInDelay = 0.3f;
    std::string _helperElementId = "mobile-header-display";
    std::string _titleSuffix = "-title";

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    ::UI::Element* HelperText() const { return _helperText.Get(); }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_animationInDelay", _animationInDelay);
        v("_helperElementId", _helperElementId);
        v("_titleSuffix", _titleSuffix);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    ElementRef _helperText;
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _animationTransition;
};

// Shifts the active camera's lens so that the car stays centred in the part of the screen the
// panels leave free, and back when the view is left.
class UIComponent_LensShift : public UIComponent {
public:
    float _xShift = 0.0f;
    float _yShift = 0.0f;
    float _duration = 0.0f;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_xShift", _xShift);
        v("_yShift", _yShift);
        v("_duration", _duration);
    }

private:
    void ShiftTo(float x, float y) const;
};

}  // namespace Talvex::UIComponents
