/*
 * Puts the version string from the constants into two kinds of label. The first is settled once in
 * Setup; the second starts transparent and is switched by pointer releases on a button, while view
 * changes show and hide the element around it.
 */
#include "ui/components/UIComponent_VersionDisplay.h"

#include "UI/Controls.h"
#include "animations/TalvexExtensions.h"
#include "core/TalvexConstants.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {
// Empty when the constants are not available, so the labels are then given empty text.
std::string Version() {
    const auto* c = TalvexConstants::Constants();
    return c ? c->Debug.Version : std::string();
}
}  // namespace

void UIComponent_VersionDisplay::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    if (auto* label = main->Q<::UI::Label>()) label->SetText(Version());
    const auto* c = TalvexConstants::Constants();
    if (c && c->Debug.DisplayVersion) TalvexExtensions::ToggleVisibility(main, true);
}

void UIComponent_DisplayVersionButton::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    // The flag and the label's opacity must start out matching: false goes with 0. The first
    // release then sets true and 1, the second false and 0. View changes touch neither, so a
    // revealed label is still revealed when the view returns.
    OpactiyToggle = false;
    _labelpaymentbutton = Find(_labelpaymentbuttonId, main);
    if (::UI::Element* label = _labelpaymentbutton.Get()) {
        label->SetText(Version());
        TalvexExtensions::SetOpacity(label, 0.0f);
    }
    ::UI::Button* button = main->Q<::UI::Button>();
    if (!button) return;
    Engine::Handle<UIComponent_DisplayVersionButton> self(this);
    button->RegisterCallback<::UI::PointerUpEvent>([self](::UI::PointerUpEvent& e) {
        if (!self || e.button != 0) return;
        self->OpactiyToggle = !self->OpactiyToggle;
        TalvexExtensions::SetOpacity(self->Label(), self->OpactiyToggle ? 1.0f : 0.0f);
    });
}

void UIComponent_DisplayVersionButton::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    TalvexExtensions::ToggleVisibility(MainElement(), true);
}

void UIComponent_DisplayVersionButton::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    TalvexExtensions::ToggleVisibility(MainElement(), false);
}

}  // namespace Talvex::UIComponents
