/*
 * Holds the splash at full opacity, then hands its exit to a routine on the shared runner when the
 * view is left. That routine waits, starts the fade, waits again and notifies the host.
 */
#include "ui/components/UIComponent_Splashscreen.h"

#include "animations/TalvexExtensions.h"
#include "bridges/TalvexBridge.h"
#include "core/RoutineRunner.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {
// From the start of the fade to telling the host, whatever the fade's own length.
constexpr float DisplayDelay = 1.0f;
}  // namespace

void UIComponent_Splashscreen::ShowAtFullOpacity() {
    ::UI::Element* main = MainElement();
    TalvexExtensions::ToggleVisibility(main, true);
    TalvexExtensions::SetOpacity(main, 1.0f);
}

void UIComponent_Splashscreen::Setup(::UI::Element*) {
    if (!MainElement()) return;
    ShowAtFullOpacity();
    _animationTransition = std::make_unique<Animations::UI_AnimationTransitionObject>(
        MainElement(), TransitionProperties().InstantiateSplashScreenItemOpacity(1.0f, 0.0f));
}

void UIComponent_Splashscreen::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) { ShowAtFullOpacity(); }

void UIComponent_Splashscreen::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (auto* runner = RoutineRunner::Instance()) runner->StartRoutine(HideRoutine());
}

// With the default delay of 0.3, the fade starts 0.3 seconds after the view is left and the host
// is told at 1.3. The second wait does not depend on the fade, so the host is told even when there
// is no transition to play.
Engine::Routine UIComponent_Splashscreen::HideRoutine() {
    co_await Engine::WaitForSeconds(transitionDelay);
    if (_animationTransition) _animationTransition->PlayFadeOutOpacity({}, {}, true);
    co_await Engine::WaitForSeconds(DisplayDelay);
    Bridges::TalvexBridge::OnOrbixDisplay();
}

}  // namespace Talvex::UIComponents
