/*
 * Switches the screen manager's two blur layers on when a view is entered and off when it is left.
 * The components keep no on/off state of their own and look the manager up each time, doing
 * nothing when there is none.
 */
#include "ui/components/UIComponent_Blur.h"

#include "screen/TalvexOverlayLayer.h"
#include "screen/TalvexScreenManager.h"

namespace Talvex::UIComponents {

void RadialBlurSettingsSO::ApplySettings(Screen::TalvexOverlayLayer* material) const {
    // The caller passes RadialBlurLayer() unchecked, so a null layer is handled here.
    if (!material) return;
    material->SetFloat("_VignettingRadius", VignettingRadius);
    material->SetFloat("_BlurRadius", BlurRadius);
    material->SetFloat("_ScaleX", ScaleX);
    material->SetFloat("_ScaleY", ScaleY);
    material->SetFloat("_CenterX", CenterX);
    material->SetFloat("_CenterY", CenterY);
}

void UIComponent_FullscreenBlur::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (auto* screen = Screen::TalvexScreenManager::Instance()) screen->ToggleFullscreenBlur(true);
}

void UIComponent_FullscreenBlur::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (auto* screen = Screen::TalvexScreenManager::Instance()) screen->ToggleFullscreenBlur(false);
}

void UIComponent_RadialBlur::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    auto* screen = Screen::TalvexScreenManager::Instance();
    if (!screen) return;
    // Written before the layer is switched on, so it appears with this component's values. With no
    // settings asset the layer keeps the values it had.
    if (const RadialBlurSettingsSO* settings = _blurSettings.Get()) settings->ApplySettings(screen->RadialBlurLayer());
    screen->ToggleRadialBlur(true);
}

void UIComponent_RadialBlur::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (auto* screen = Screen::TalvexScreenManager::Instance()) screen->ToggleRadialBlur(false);
}

}  // namespace Talvex::UIComponents
