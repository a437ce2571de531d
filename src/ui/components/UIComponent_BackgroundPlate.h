#pragma once
// A 3D plate behind the car, in the theme's contrast colour, faded in on the views that list it
// while an outdoor environment is shown (the studio has its own backdrop).
#include <string>

#include "Engine/GameObject.h"
#include "Engine/Routine.h"
#include "Tween/Ease.h"
#include "Tween/Manager.h"
#include "ui/components/UIComponent.h"

namespace Kavra {
class MaterialSlot;
}

namespace Talvex::UIComponents {

class UIComponent_BackgroundPlate : public UIComponent {
public:
    static constexpr float FadeDuration = 0.5f;

    Engine::Handle<Engine::GameObject> _backgroundTemplate;
    std::string _shaderAlphaName = "_Alpha";
    std::string _BackgroundColorName = "_BackgroundColor";
    // Authored, but the fade keeps its own duration and easing.
    float _fadeAnimationDuration = 0.0f;
    Tween::Ease _fadeAnimationEase = Tween::Ease::Linear;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    Engine::GameObject* Background() const { return _background.Get(); }
    Kavra::MaterialSlot* Material() const;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_backgroundTemplate", _backgroundTemplate);
        v("_shaderAlphaName", _shaderAlphaName);
        v("_BackgroundColorName", _BackgroundColorName);
        v("_fadeAnimationDuration", _fadeAnimationDuration);
        v("_fadeAnimationEase", _fadeAnimationEase);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    void ApplyThemeColor();
    Engine::Routine ToggleVisibilityRoutine(bool isVisible);

    Engine::Handle<Engine::GameObject> _background;
    Tween::Handle _fadeTween;
};

}  // namespace Talvex::UIComponents
