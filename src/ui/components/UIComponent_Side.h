#pragma once
// The base of the controls at the side of the screen (step navigation, summary and package
// links, reset and hotspot buttons, ...). On a desktop they slide along their own direction and
// fade; on a phone they only appear, and stay. They stay while the user moves between
// configurator steps.
#include <memory>

#include <glm/vec3.hpp>

#include "animations/UI_AnimationTransitionObject.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_Side : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    // With a main element: the subclass's own set-up, then the slide. Unlike the standard slide
    // the element starts at its rest place, so the first activation only shows it.
    void Setup(::UI::Element* mainRoot) override;
    // Which way the control leaves the screen.
    virtual glm::vec3 PositionAnimationDirection() const;
    virtual void SetupAdditional();

    Animations::UI_AnimationTransitionObject* Animation() const { return _animationTransitionMainElement.get(); }

private:
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _animationTransitionMainElement;
};

}  // namespace Talvex::UIComponents
