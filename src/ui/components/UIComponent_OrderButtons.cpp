/*
 * Turns a primary-button release into either a hand-over of the configuration to the host or a
 * change to the summary view. The base class wires the button and the slide, and leaves the action
 * to OnPressed, which subclasses supply. SendConfigurationToHost is a free function, so the
 * payment footer sends through it too.
 */
#include "ui/components/UIComponent_OrderButtons.h"

#include "Engine/Log.h"
#include "UI/Controls.h"
#include "bridges/TalvexBridge.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "save/TalvexSaveManager.h"
#include "ui/components/ComponentSubscriptions.h"
#include "ui/components/LocalizedText.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

namespace {
constexpr const char* ReserveLabelKey = "label-reserve-button";
}  // namespace

void SendConfigurationToHost(const std::string& id) {
    const auto* save = Save::TalvexSaveManager::Instance();
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    // Both managers are needed, one for the current configuration and one to serialise it; a press
    // without them is logged and dropped.
    if (!save || !configuration) {
        Engine::Log::Error("'" + id + "' pressed before the configuration is loaded; nothing is sent to the host");
        return;
    }
    Bridges::TalvexBridge::OnClickID(id, save->SerializeConfiguration(configuration->CurrentConfiguration()));
}

void UIComponent_OrderButton::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    // An element without a button inside still gets its slide, just no press handler.
    if (auto* button = main->Q<::UI::Button>()) {
        Engine::Handle<UIComponent_OrderButton> self(this);
        button->RegisterCallback<::UI::PointerUpEvent>([self](::UI::PointerUpEvent& e) {
            if (self && e.button == 0) self->OnPressed();
        });
    }
    BuildStandardSlideTransition();
}

void UIComponent_OrderButton::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) { ShowStandardSlide(); }

void UIComponent_OrderButton::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    if (!IsPersistentAcrossSteps(oldView, newView)) HideStandardSlide();
}

void UIComponent_ShowSummaryButton::Setup(::UI::Element* mainRoot) {
    // The base set-up comes first, as it wires the press and the slide; this class adds its label
    // and the subscription.
    UIComponent_OrderButton::Setup(mainRoot);
    ::UI::Element* main = MainElement();
    if (!main) return;
    _labelpaymentbutton = Find(_labelpaymentbuttonId, main);
    SubscribeConfigurationChanged(this, &UIComponent_ShowSummaryButton::OnConfigurationChanged);
}

void UIComponent_ShowSummaryButton::OnPressed() {
    const auto* c = TalvexConstants::Constants();
    auto* views = Views::TalvexViewManager::Instance();
    // With no view manager, constants or summary view the press has no effect.
    if (views && c && c->Views.Summary) views->ChangeView(c->Views.Summary.Get());
}

void UIComponent_ShowSummaryButton::OnConfigurationChanged() {
    SetLocalizedText(_labelpaymentbutton.Get(), ReserveLabelKey);
}

}  // namespace Talvex::UIComponents
