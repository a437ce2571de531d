#pragma once
// The splash screen: shown from set-up until the view that lists it is left, then faded out;
// a second after the fade began the host is told the configurator is on screen.
#include <memory>

#include "Engine/Routine.h"
#include "animations/UI_AnimationTransitionObject.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_Splashscreen : public UIComponent {
public:
    float transitionDelay = 0.3f;  // seconds from the deactivation to the fade

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("transitionDelay", transitionDelay);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    Engine::Routine HideRoutine();
    void ShowAtFullOpacity();
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _animationTransition;
};

}  // namespace Talvex::UIComponents
