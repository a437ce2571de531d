/*
 * Shows a link in place of the monthly price when the data document asks for it, and passes a
 * primary-button release on it to the bridge. Entering a view makes the element visible, queues a
 * width fix for the end of the frame and starts the slide. Configuration changes refresh the label
 * and may hide the element, but do not bring it back.
 */
#include "ui/components/UIComponent_MonthlyPriceLink.h"

#include "UI/Panel.h"
#include "animations/TalvexExtensions.h"
#include "bridges/TalvexBridge.h"
#include "core/TalvexUtils.h"
#include "data/TalvexDataManager.h"
#include "ui/components/ComponentSubscriptions.h"
#include "ui/components/LocalizedText.h"
#include "ui/components/UIComponent_PriceDisplay.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {
constexpr float ButtonPadding = 20.0f;  // room around the link's button

// Without a data manager the link counts as not wanted.
bool ShowsLink() {
    const auto* data = Data::TalvexDataManager::Instance();
    return data && data->showMonthlyPaymentAsLink();
}
}  // namespace

void UIComponent_MonthlyPriceLink::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    BuildStandardSlideTransition(SlideDirection());
    _infoButtonElement = Find(_infoButtonElementId, main);
    _labelmonthlypricelink = Find(_labelmonthlypricelinkId, main);
    SubscribeConfigurationChanged(this, &UIComponent_MonthlyPriceLink::OnConfigurationChanged);
    main->RegisterCallback<::UI::PointerUpEvent>([](::UI::PointerUpEvent& e) {
        if (e.button == 0) Bridges::TalvexBridge::OpenMonthlyPriceDisclaimerPopup();
    });
}

void UIComponent_MonthlyPriceLink::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (!MainElement() || !ShowsLink()) return;
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    Engine::Handle<UIComponent_MonthlyPriceLink> self(this);
    // The width waits for the end of the frame, when the layout is validated before measuring. The
    // component may be gone by then, hence the handle.
    TalvexUtils::EOFAction([self] {
        ::UI::Element* main = self ? self->MainElement() : nullptr;
        if (!main) return;
        if (::UI::Panel* panel = main->GetPanel()) panel->ValidateLayout();
        const float buttonWidth = ContentWidth(self->_infoButtonElement.Get());
        // A button measuring 120 px with a margin of 6 gives 120 + 20 + 6 = 146 px.
        main->Style().SetWidth(::UI::Length::Px(buttonWidth + ButtonPadding + static_cast<float>(self->_infoButtonMargin)));
    });
    ShowStandardSlide();
}

void UIComponent_MonthlyPriceLink::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    if (IsPersistentAcrossSteps(oldView, newView)) return;
    HideStandardSlide();
}

void UIComponent_MonthlyPriceLink::OnConfigurationChanged() {
    // The summary's link overrides HidesWithoutLink to false, so it keeps its visibility here.
    if (HidesWithoutLink() && !ShowsLink()) TalvexExtensions::ToggleVisibility(MainElement(), false);
    SetLocalizedText(_labelmonthlypricelink.Get(), "prompt-monthly-price-link");
}

}  // namespace Talvex::UIComponents
