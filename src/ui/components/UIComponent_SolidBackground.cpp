/*
 * Drives the coloured panel from two sources: view changes, which set its size and colour and fade
 * it, and the state manager's show and hide events, which reach ShowBg and HideBg. On phones the
 * panel fades in with the view and those events only change its height and colour; elsewhere the
 * events do the fading in. The landscape variant listens to view changes alone, sizes by width and
 * never moves.
 */
#include "ui/components/UIComponent_SolidBackground.h"

#include "animations/TalvexExtensions.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {
constexpr float PhotoExtent = 15.0f;     // percent of the parent: a strip under the photo menu
constexpr float ShareExtent = 100.0f;
constexpr float MobileHeight = 38.0f;    // behind the panels of a phone
constexpr float LandscapeWidth = 50.0f;

// The null test matters: without it a null view would match an entry that is not set.
bool Is(const TalvexViewSO* view, const ViewRef& entry) { return view && entry.Get() == view; }
}  // namespace

void UIComponent_SolidBackground::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    // The panel is visible, opaque and in its own place while the transition object is built; it
    // is hidden and displaced only afterwards. Keep this order, since Displace starts from the
    // DefaultPosition() of that object.
    TalvexExtensions::ToggleVisibility(main, true);
    TalvexExtensions::SetOpacity(main, 1.0f);
    const auto& presets = TransitionProperties();
    const auto position = presets.InstantiateGlobalInterfacePosition({0.0f, 1.0f, 0.0f}, 1.0f, 0.0f);
    _animationTransition = std::make_unique<Animations::UI_AnimationTransitionObject>(
        main, position, presets.InstantiateGlobalInterfaceOpacity(1.0f, 0.0f));
    TalvexExtensions::ToggleVisibility(main, false);
    TalvexExtensions::SetOpacity(main, 0.0f);
    // With direction (0, 1, 0) and distance 1, the offset is (0, 2, 0), twice the distance of the
    // preset.
    Displace(main, _animationTransition->DefaultPosition(), position.direction * (2.0f * position.distance));
    if (auto* state = TalvexStateManager::Instance()) {
        // The state manager keeps these callbacks, so they hold a handle and do nothing once the
        // component is gone.
        Engine::Handle<UIComponent_SolidBackground> self(this);
        state->ShowSolidBg.Add(Engine::EventKey::Of(this, &UIComponent_SolidBackground::ShowBg), [self] {
            if (self) self->ShowBg();
        });
        state->HideSolidBg.Add(Engine::EventKey::Of(this, &UIComponent_SolidBackground::HideBg), [self] {
            if (self) self->HideBg();
        });
    }
}

// Removes both classes before adding one, so the two colours never apply together.
void UIComponent_SolidBackground::SetColorClass(bool studio) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    main->RemoveFromClassList("studioColor");
    main->RemoveFromClassList("contrastColor");
    main->AddToClassList(studio ? "studioColor" : "contrastColor");
}

void UIComponent_SolidBackground::FadeIn() {
    if (!_animationTransition) return;
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    _animationTransition->PlayFadeInOpacity({}, {}, true);
    _animationTransition->PlayFadeInPosition();
}

void UIComponent_SolidBackground::FadeOut() {
    if (!_animationTransition) return;
    _animationTransition->PlayFadeOutOpacity({}, {}, true);
    _animationTransition->PlayFadeOutPosition();
}

void UIComponent_SolidBackground::OnViewActivated(const TalvexViewSO*, const TalvexViewSO* newView) {
    ::UI::Element* main = MainElement();
    const auto* c = TalvexConstants::Constants();
    if (!main || !c) return;
    // Photo and Share come before the phone test, so a phone in the photo view gets 15 percent,
    // not 38. Away from phones, other views leave the height as it was last set.
    if (Is(newView, c->Views.Photo)) main->Style().SetHeight(::UI::Length::Percent(PhotoExtent));
    else if (Is(newView, c->Views.Share)) main->Style().SetHeight(::UI::Length::Percent(ShareExtent));
    else if (IsMobile()) main->Style().SetHeight(::UI::Length::Percent(MobileHeight));
    if (IsMobile()) FadeIn();
    SetColorClass(Is(newView, c->Views.ConfigPackages));
}

void UIComponent_SolidBackground::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    const auto* c = TalvexConstants::Constants();
    // The panel stays up on the way into and out of the interior step; any other change of view
    // fades it out, as does a lack of constants.
    if (c && (Is(oldView, c->Views.ConfigInterior) || Is(newView, c->Views.ConfigInterior))) return;
    FadeOut();
}

// On a phone the panel is already up from the view's activation, so only its height and colour
// change, here to full height. Elsewhere this call is what fades it in. HideBg mirrors both cases.
void UIComponent_SolidBackground::ShowBg() {
    ::UI::Element* main = MainElement();
    if (!main) return;
    main->Style().SetHeight(::UI::Length::Percent(ShareExtent));
    if (IsMobile()) SetColorClass(true);
    else FadeIn();
}

void UIComponent_SolidBackground::HideBg() {
    ::UI::Element* main = MainElement();
    if (!main) return;
    main->Style().SetHeight(::UI::Length::Percent(MobileHeight));
    if (IsMobile()) SetColorClass(false);
    else FadeOut();
}

// ---- landscape ------------------------------------------------------------------------------

void UIComponent_SolidBackground_Landscape::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    TalvexExtensions::ToggleVisibility(main, true);
    TalvexExtensions::SetOpacity(main, 1.0f);
    _animationTransition = std::make_unique<Animations::UI_AnimationTransitionObject>(
        main, TransitionProperties().InstantiateSplashScreenItemOpacity(1.0f, 0.0f));
    TalvexExtensions::ToggleVisibility(main, false);
    TalvexExtensions::SetOpacity(main, 0.0f);
}

void UIComponent_SolidBackground_Landscape::OnViewActivated(const TalvexViewSO*, const TalvexViewSO* newView) {
    ::UI::Element* main = MainElement();
    const auto* c = TalvexConstants::Constants();
    if (!main || !c || !_animationTransition) return;
    float width = LandscapeWidth;
    if (Is(newView, c->Views.Photo)) width = PhotoExtent;
    else if (Is(newView, c->Views.Share)) width = ShareExtent;
    else if (!c->Views.LandscapeModeViews.empty() && Is(newView, c->Views.LandscapeModeViews.front())) width = PhotoExtent;
    main->Style().SetWidth(::UI::Length::Percent(width));
    _animationTransition->PlayFadeInOpacity({}, {}, true);
}

void UIComponent_SolidBackground_Landscape::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (_animationTransition) _animationTransition->PlayFadeOutOpacity({}, {}, true);
}

}  // namespace Talvex::UIComponents
