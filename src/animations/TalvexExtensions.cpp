/*
 * Writes opacity and display straight to an element's style, and builds a fade from those two
 * writes on top of UI_Animation.
 */
#include "animations/TalvexExtensions.h"

#include <cmath>
#include <memory>

#include "UI/Element.h"
#include "animations/UI_Animation.h"

namespace Talvex::Animations {

void TalvexExtensions::SetOpacity(UI::Element* element, float opacity) {
    if (element && std::isfinite(opacity)) element->Style().SetOpacity(opacity);
}

void TalvexExtensions::ToggleVisibility(UI::Element* element, bool isVisible) {
    if (element) element->Style().SetDisplay(isVisible ? UI::Display::Flex : UI::Display::None);
}

Tween::Handle TalvexExtensions::Fade(UI::Element* element, bool isFadeIn, std::function<void()> onComplete) {
    if (!element) return {};
    const float from = element->ResolvedStyle().opacity;
    // The life token is tested before each write, because the tween can outlast the element.
    // Display follows the value: 0.005 hides the element, 0.02 shows it.
    auto step = [element, life = element->Life()](float value) {
        if (life.expired()) return;
        SetOpacity(element, value);
        ToggleVisibility(element, value >= VisibleThreshold);
    };
    return UI_Animation::FadeOpacity(std::move(step), from, isFadeIn ? 1.0f : 0.0f, FadeDuration, 0.0f,
                                     Tween::Ease::InOutSine, UI_Animation::Callback{}, std::move(onComplete));
}

}  // namespace Talvex::Animations
