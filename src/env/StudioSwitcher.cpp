/*
 * Recolours one material slot, either when a theme asks through the tint service or once at start
 * from the document's theme. Both paths end in switchDayNight, which keeps at most one fade
 * running per switcher. The service is provided in Awake and withdrawn in OnDestroy.
 */
#include "env/StudioSwitcher.h"

#include <memory>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Services.h"
#include "Kavra/MaterialSlot.h"
#include "Tween/Shared.h"
#include "data/TalvexDataManager.h"
#include "theme/TalvexThemeManager.h"

namespace Talvex::Env {

namespace {
constexpr const char* ColorProperty = "_BaseColor";

// The first slot with exactly this material name wins; null when none matches.
Kavra::MaterialSlot* SlotOf(const Engine::GameObject& object, const std::string& material) {
    for (auto* slot : object.GetComponents<Kavra::MaterialSlot>())
        if (slot->Material == material) return slot;
    return nullptr;
}
}  // namespace

void StudioSwitcher::Awake() { Engine::Services::Provide<Theme::IStudioTint>(*this, *this); }

void StudioSwitcher::OnDestroy() { Engine::Services::Withdraw<Theme::IStudioTint>(*this); }

void StudioSwitcher::Start() {
    // A missing slot only warns: the callback is still posted, and switchDayNight looks the slot
    // up again and does nothing without one.
    if (!SlotOf(*GetGameObject(), material))
        Engine::Log::Warning("StudioSwitcher on '" + GetGameObject()->Name() + "' has no material slot '" + material +
                             "'; the backdrop keeps its colour");
    // The callback may run after this component is gone, so it holds a handle and checks it
    // instead of capturing this.
    Engine::Handle<StudioSwitcher> self(this);
    Data::TalvexDataManager::PostDataLoaded([self](const Data::TalvexData&) {
        StudioSwitcher* switcher = self.Get();
        auto* themes = Theme::TalvexThemeManager::Instance();
        auto* data = Data::TalvexDataManager::Instance();
        if (!switcher || !themes || !data) return;
        Theme::Theme theme;
        if (themes->TryGetThemeFromId(data->GetThemeId(), theme)) switcher->switchDayNight(theme.studioColor, StartTintDuration);
    });
}

std::optional<glm::vec4> StudioSwitcher::DomeColor() const {
    const auto* slot = SlotOf(*GetGameObject(), material);
    return slot ? slot->GetColor(ColorProperty) : std::nullopt;
}

void StudioSwitcher::switchDayNight(const glm::vec4& col, float fadeAnimationDuration) {
    Kavra::MaterialSlot* slot = SlotOf(*GetGameObject(), material);
    if (!slot) return;
    // Must come before the immediate branch too, or a running fade would overwrite the colour set
    // there.
    Tween::Shared().Kill(this);
    if (fadeAnimationDuration <= 0.0f) {
        slot->SetColor(ColorProperty, col);
        return;
    }
    Engine::Handle<Kavra::MaterialSlot> target(slot);
    // A slot without a colour starts at the target, so it shows col from the start with no visible
    // fade.
    const glm::vec4 from = slot->GetColor(ColorProperty).value_or(col);
    Tween::Shared()
        .FromTo<glm::vec4>(
            [target](glm::vec4 c) {
                if (auto* s = target.Get()) s->SetColor(ColorProperty, c);
            },
            from, col, fadeAnimationDuration)
        .SetEase(fadeAnimationEase)
        .SetTarget(static_cast<const void*>(this))
        .SetLink(this);
}

}  // namespace Talvex::Env
