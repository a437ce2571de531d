/*
 * Finds the text label on the same object, then waits for the start-up to end before looking the
 * key up.
 */
#include "animations/LocalizedTextLabel.h"

#include "Engine/GameObject.h"
#include "core/TalvexBootstrap.h"
#include "data/TalvexDataManager.h"

namespace Talvex::Animations {

void LocalizedTextLabel::Awake() {
    _text = GetGameObject()->GetComponent<TalvexTextLabel>();
    // The callback holds a handle, not this, because the component may be destroyed before the
    // start-up ends.
    const Engine::Handle<LocalizedTextLabel> self(this);
    TalvexBootstrap::PostInit([self] {
        if (auto* label = self.Get()) label->Localize();
    });
}

void LocalizedTextLabel::Localize() {
    auto* label = _text.Get();
    auto* data = Data::TalvexDataManager::Instance();
    if (!label || !data) return;
    std::string text;
    if (data->TryGetLocalizedString(_localizationKey, text)) label->text = std::move(text);
}

}  // namespace Talvex::Animations
