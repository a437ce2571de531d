/*
 * Creates a plate object from a template at setup, fully transparent, and fades its material's
 * alpha as views are entered and left. Setup, the view callbacks and the fade share the object
 * handle and one tween, and a new fade stops the one before. The colour is set apart from the
 * alpha, from the theme of the current environment.
 */
#include "ui/components/UIComponent_BackgroundPlate.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Services.h"
#include "Kavra/MaterialSlot.h"
#include "Tween/Shared.h"
#include "core/RoutineRunner.h"
#include "data/TalvexDataManager.h"
#include "theme/TalvexThemeManager.h"
#include "ui/components/UIServices.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

// Looked up afresh on each call, so it gives null when the plate object is gone and no material
// pointer is kept.
Kavra::MaterialSlot* UIComponent_BackgroundPlate::Material() const {
    Engine::GameObject* background = _background.Get();
    return background ? background->GetComponentInChildren<Kavra::MaterialSlot>(true) : nullptr;
}

void UIComponent_BackgroundPlate::Setup(::UI::Element*) {
    // A repeated setup first stops the fade and lets go of the plate from the last one.
    _fadeTween.Kill();
    _background.Reset();
    auto* views = Views::TalvexViewManager::Instance();
    if (!_backgroundTemplate || !views) return;
    Engine::GameObject* background = Engine::Instantiate(*_backgroundTemplate.Get(), views->GetContainer("Instances"));
    if (!background) return;
    _background = background;
    // Inactive while the alpha is written, so the plate is not shown with the template's own
    // value.
    background->SetActive(false);
    if (Kavra::MaterialSlot* material = Material()) {
        material->SetFloat("_QueueOffset", -1.0f);
        material->SetFloat(_shaderAlphaName, 0.0f);
    } else {
        Engine::Log::Error("UIComponent_BackgroundPlate '" + Name() + "': its template has no material; the plate stays bare");
    }
    background->SetActive(true);
    Engine::Handle<UIComponent_BackgroundPlate> self(this);
    // The call below may come before the environment or theme is available and then changes
    // nothing; this one sets the colour again after loading.
    Data::TalvexDataManager::PostDataLoaded([self](const Data::TalvexData&) {
        if (self) self->ApplyThemeColor();
    });
    ApplyThemeColor();
}

void UIComponent_BackgroundPlate::ApplyThemeColor() {
    Kavra::MaterialSlot* material = Material();
    const auto* environment = Engine::Services::Find<IEnvironmentState>();
    const auto* themes = Theme::TalvexThemeManager::Instance();
    // If one of the three is missing, or the theme id is unknown, the material keeps the colour it
    // has.
    if (!material || !environment || !themes) return;
    Theme::Theme theme;
    if (themes->TryGetThemeFromId(environment->CurrentEnvironmentThemeId(), theme))
        material->SetColor(_BackgroundColorName, theme.contrastColor);
}

void UIComponent_BackgroundPlate::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    const auto* environment = Engine::Services::Get<IEnvironmentState>();
    // In the studio the plate is not faded in. The way out has no such test: there it fades from 0
    // to 0, which shows nothing.
    if (!environment || environment->CurrentEnvironmentId() == environment->StudioEnvironmentId()) return;
    if (auto* runner = RoutineRunner::Instance()) runner->StartRoutine(ToggleVisibilityRoutine(true));
    ApplyThemeColor();
}

void UIComponent_BackgroundPlate::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (auto* runner = RoutineRunner::Instance()) runner->StartRoutine(ToggleVisibilityRoutine(false));
}

Engine::Routine UIComponent_BackgroundPlate::ToggleVisibilityRoutine(bool isVisible) {
    _fadeTween.Kill();
    Engine::Handle<Engine::GameObject> background = _background;
    // The property name and object handle are copied into the closures, so the running tween does
    // not read this asset.
    const std::string property = _shaderAlphaName;
    auto material = [background]() -> Kavra::MaterialSlot* {
        return background ? background->GetComponentInChildren<Kavra::MaterialSlot>(true) : nullptr;
    };
    if (!material()) co_return;
    // Starts from the present alpha, not from an end value: a fade in stopped at 0.4 fades out
    // from 0.4 to 0, still over the full 0.5 seconds.
    _fadeTween = Tween::Shared()
                     .To<float>([material, property] { return material() ? material()->GetFloat(property).value_or(0.0f) : 0.0f; },
                                [material, property](float value) {
                                    if (auto* m = material()) m->SetFloat(property, value);
                                },
                                isVisible ? 1.0f : 0.0f, FadeDuration)
                     .SetEase(Tween::Ease::InOutCubic)
                     .SetLink(background.Get());
    // A copy, so the wait follows this tween even after a later toggle has put another in
    // _fadeTween.
    Tween::Handle tween = _fadeTween;
    co_await Engine::WaitWhile([tween] { return tween.IsActive(); });
}

}  // namespace Talvex::UIComponents
