/*
 * Shows or hides the loading indicator from one flag, ShowAnimation, which UpdateLook applies.
 * Start applies it once and subscribes to Ready; OnReady clears it and applies it again.
 */
#include "core/TalvexLoadingCircleManager.h"

#include "Engine/Serialization.h"
#include "core/TalvexBootstrap.h"

namespace Talvex {

UI::Element* UIElementRef::Resolve() const {
    auto* doc = document.Get();
    // Looked up on each call, so a destroyed document or one without a root gives null.
    auto* root = doc ? doc->RootVisualElement() : nullptr;
    return root ? root->Q(element) : nullptr;
}

std::function<std::optional<glm::vec4>(const std::string&)>& TalvexLoadingCircleManager::ThemeMainColor() {
    // One lookup shared by all instances and built on first use, so it can be provided before any
    // indicator exists.
    static std::function<std::optional<glm::vec4>(const std::string&)> lookup;
    return lookup;
}

void TalvexLoadingCircleManager::Start() {
    UpdateLook();
    TalvexBootstrap::Ready.Add(this, &TalvexLoadingCircleManager::OnReady);
}

// Without this, Ready would still call into the destroyed component.
void TalvexLoadingCircleManager::OnDestroy() { TalvexBootstrap::Ready.Remove(this, &TalvexLoadingCircleManager::OnReady); }

void TalvexLoadingCircleManager::OnReady() {
    ShowAnimation = false;
    UpdateLook();
}

void TalvexLoadingCircleManager::UpdateLook() {
    UI::Element* text = TextObj.Resolve();
    if (ShowAnimation) {
        if (auto& lookup = ThemeMainColor(); lookup && text)
            if (auto c = lookup(CurrentTheme))
                text->Style().SetColor(UI::PropertyId::Color, UI::Color::Rgba(c->r, c->g, c->b, c->a));
        if (auto* anim = DarkAnimationOBJ.Get()) anim->SetActive(true);
    } else {
        if (auto* anim = DarkAnimationOBJ.Get()) anim->SetActive(false);
        if (text) text->Style().SetDisplay(UI::Display::None);
    }
}

}  // namespace Talvex
