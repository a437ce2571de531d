#pragma once
// Show, hide and fade UI elements. Each ignores a missing element, and a fade whose element is
// taken out of its document stops writing to it.
#include <functional>

#include "Tween/Manager.h"

namespace UI {
class Element;
}

namespace Talvex::Animations {

class TalvexExtensions {
public:
    static constexpr float FadeDuration = 0.3f;
    static constexpr float VisibleThreshold = 0.01f;

    static void SetOpacity(UI::Element* element, float opacity);
    static void ToggleVisibility(UI::Element* element, bool isVisible);
    // From the element's resolved opacity to 1 or 0 with in-out-sine; shown while at least barely
    // visible, hidden below. Two fades of one element may overlap; the caller keeps the tween.
    static Tween::Handle Fade(UI::Element* element, bool isFadeIn, std::function<void()> onComplete = {});
};

}  // namespace Talvex::Animations
