/*
 * Keeps the total and monthly prices on screen up to date, counting from the old amount to the new
 * one while the display is active and writing the text at once otherwise. The total is computed
 * locally on each configuration change. The monthly price takes two steps: the change handler
 * remembers the old amount and sends a request, and OnMonthlyPriceChanged applies the answer. Both
 * displays share PriceCount for the count and FixPriceWidth to fit the element to its text, which
 * is run again whenever the text has settled.
 */
#include "ui/components/UIComponent_PriceDisplay.h"

#include <cmath>
#include <limits>

#include "UI/Panel.h"
#include "animations/TalvexExtensions.h"
#include "animations/UI_Animation.h"
#include "bridges/TalvexBridge.h"
#include "core/TalvexConstants.h"
#include "core/TalvexUtils.h"
#include "data/TalvexDataManager.h"
#include "pricing/TalvexPricingManager.h"
#include "ui/components/ComponentSubscriptions.h"
#include "ui/components/LocalizedText.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {

Pricing::TalvexPricingManager* PricingManager() { return Pricing::TalvexPricingManager::Instance(); }

// Gives an empty string without a pricing manager.
std::string LocalizedPrice(double price) {
    auto* pricing = PricingManager();
    return pricing ? pricing->GetLocalizedPrice(price) : std::string();
}


}  // namespace

// ---- shared ---------------------------------------------------------------------------------

void PriceCount::Play(::UI::Element* main, ::UI::Element* price, const std::string& updateClass, double from,
                      double to, std::function<void()> onComplete) {
    // Ends a count still running, so that two tweens never write to the same label.
    Stop();
    const auto* constants = TalvexConstants::Constants();
    const UI_AnimationTransitionProperties::Position preset =
        constants ? constants->UI.AnimationTransitionProperties.globalInterfacePosition
                  : UI_AnimationTransitionProperties::Position{};
    // The callbacks run later, so they hold references and look the elements up on each call,
    // skipping one that is gone.
    ElementRef mainRef(main), priceRef(price);
    // The count runs on the tween's progress and the amounts stay doubles: a float would not
    // hold every whole amount of a total.
    _tween = Animations::UI_Animation::FadeNumber(
        [priceRef, from, to](float t) {
            // From 50000 to 52000, a progress of 0.25 shows 50500.
            if (::UI::Element* text = priceRef.Get()) text->SetText(LocalizedPrice(from + (to - from) * t));
        },
        0.0f, 1.0f, 2.0f * preset.duration, 0.0f, preset.easing,
        [mainRef, updateClass] {
            if (::UI::Element* m = mainRef.Get()) m->AddToClassList(updateClass);
        },
        [mainRef, priceRef, updateClass, to, done = std::move(onComplete)] {
            // The last step shows the new price exactly, whatever the curve's end.
            if (::UI::Element* text = priceRef.Get()) text->SetText(LocalizedPrice(to));
            if (::UI::Element* m = mainRef.Get()) m->RemoveFromClassList(updateClass);
            // Called after the final text is set, so the caller can measure the width of the
            // settled price.
            if (done) done();
        });
}

void PriceCount::Stop() {
    _tween.Kill();
    _tween.Reset();
}

std::string PriceDifferenceText(double difference) {
    auto* pricing = PricingManager();
    if (!pricing) return {};
    // A rounded difference of -0 reads as no difference.
    const std::string text = pricing->CultureInfo().Format(difference + 0.0, "N0");
    // The plus sign is added by hand for a gain: 250 reads "+250". A loss keeps the sign the
    // culture's format gives it, and zero has none.
    return difference > 0 ? "+" + text : text;
}

float ContentWidth(const ::UI::Element* e) {
    // A missing or undisplayed element takes no room, so a price without its info button is not
    // padded for it.
    if (!e || e->ResolvedStyle().display == ::UI::Display::None) return 0.0f;
    // With no text to measure, as for an icon, the laid-out width is used.
    if (e->GetText().empty()) return e->WorldBound().width;
    const auto& s = e->ResolvedStyle();
    // Padding in a unit other than pixels counts as 0.
    auto px = [](const ::UI::Length& l) { return l.unit == ::UI::Length::Unit::Pixel ? l.value : 0.0f; };
    // Text measuring 80 with paddings of 4 and borders of 1 on both sides gives 80 + 8 + 2 = 90.
    return e->MeasureContent(std::numeric_limits<float>::quiet_NaN()).x + px(s.paddingLeft) + px(s.paddingRight) +
           s.borderLeftWidth + s.borderRightWidth;
}

void FixPriceWidth(::UI::Element* main, ::UI::Element* price, ::UI::Element* infoButton, float margin) {
    if (!main) return;
    // The layout is brought up to date first, because ContentWidth reads resolved styles and
    // bounds.
    if (::UI::Panel* panel = main->GetPanel()) panel->ValidateLayout();
    // A price of 90, an info button of 20 and a margin of 6 give 116 px.
    main->Style().SetWidth(::UI::Length::Px(ContentWidth(price) + ContentWidth(infoButton) + margin));
}

// ---- total price ----------------------------------------------------------------------------

void UIComponent_PriceDisplay::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    // Starts inactive with no count running, so a repeated Setup does not carry over the earlier
    // state.
    _isActive = false;
    _animation.Stop();
    _infoButtonElement = Find(_infoButtonElementId, main);
    _priceText = Find(_priceElementId, main);
    _priceDifferenceElement = Find(_priceDifferenceElementId, main);
    _labeltotalprice = Find(_labeltotalpriceId, main);
    SubscribeConfigurationChanged(this, &UIComponent_PriceDisplay::OnConfigurationChanged);
    BuildStandardSlideTransition();
}

void UIComponent_PriceDisplay::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (!MainElement()) return;
    const auto* data = Data::TalvexDataManager::Instance();
    // Returning before _isActive is set means later price changes are written directly, without a
    // count.
    if (data && data->IsHideTotalPrice()) return;
    _isActive = true;
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    FixWidthAtEndOfFrame();
    ShowStandardSlide();
}

void UIComponent_PriceDisplay::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    if (!MainElement() || IsPersistentAcrossSteps(oldView, newView)) return;
    _isActive = false;
    HideStandardSlide();
}

void UIComponent_PriceDisplay::OnConfigurationChanged() {
    ::UI::Element* main = MainElement();
    auto* pricing = PricingManager();
    if (!main || !pricing) return;
    SetLocalizedText(_labeltotalprice.Get(), "label-total-price");
    const double newPrice = pricing->GetCurrentConfigurationPrice();
    ::UI::Element* price = _priceText.Get();
    // There is nothing to count from, or the display is not active: the price is written at once.
    // The count is stopped first, or its next step would overwrite the new text.
    if (!_isActive || !price || price->GetText().empty()) {
        _animation.Stop();
        if (price) price->SetText(pricing->GetLocalizedPrice(newPrice));
        FixWidthAtEndOfFrame();
        return;
    }
    double oldPrice = 0;
    // The old price is read back from the label, so a change that arrives during a count continues
    // from the amount on display.
    pricing->TryGetUnlocalizedPrice(price->GetText(), oldPrice);
    // Rounds up: 2000.4 becomes 2001 and -2000.6 becomes -2000. A result of -0, as from -0.4, is
    // handled in PriceDifferenceText.
    if (::UI::Element* difference = _priceDifferenceElement.Get())
        difference->SetText(PriceDifferenceText(std::ceil(newPrice - oldPrice)));
    Engine::Handle<UIComponent_PriceDisplay> self(this);
    _animation.Play(main, price, _priceUpdateClass, oldPrice, newPrice, [self] {
        if (self) self->FixWidthAtEndOfFrame();
    });
}

void UIComponent_PriceDisplay::FixWidthAtEndOfFrame() {
    Engine::Handle<UIComponent_PriceDisplay> self(this);
    TalvexUtils::EOFAction([self] {
        if (self)
            FixPriceWidth(self->MainElement(), self->_priceText.Get(), self->_infoButtonElement.Get(),
                          static_cast<float>(self->_infoButtonMargin));
    });
}

// ---- monthly price --------------------------------------------------------------------------

void UIComponent_MonthlyPriceDisplay::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    _isActive = false;
    _previousPrice = 0;
    _currentPrice = 0;
    _animation.Stop();
    _infoButtonElement = Find(_infoButtonElementId, main);
    _priceText = Find(_priceElementId, main);
    _priceDifferenceElement = Find(_priceDifferenceElementId, main);
    _labelmonthlyprice = Find(_labelmonthlypriceId, main);
    SubscribeConfigurationChanged(this, &UIComponent_MonthlyPriceDisplay::OnConfigurationChanged);
    SubscribeMonthlyPriceChanged(this, &UIComponent_MonthlyPriceDisplay::OnMonthlyPriceChanged);
    BuildStandardSlideTransition();
}

bool UIComponent_MonthlyPriceDisplay::PriceTextEmpty() const {
    const ::UI::Element* price = _priceText.Get();
    return !price || price->GetText().empty();
}

// Tests the same link flag as the monthly price link, so on entering a view the price gives way
// when the link is wanted. Without a data manager the price is not held back.
bool UIComponent_MonthlyPriceDisplay::IsHiddenByDocument() {
    const auto* data = Data::TalvexDataManager::Instance();
    return data && (data->IsHideMonthlyPrice() || data->showMonthlyPaymentAsLink());
}

void UIComponent_MonthlyPriceDisplay::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    // With no price text yet the display stays inactive, and the first amount to arrive is then
    // written without a count.
    if (!MainElement() || PriceTextEmpty() || IsHiddenByDocument()) return;
    _isActive = true;
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    FixWidthAtEndOfFrame();
    ShowStandardSlide();
}

void UIComponent_MonthlyPriceDisplay::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    if (!MainElement() || PriceTextEmpty() || IsPersistentAcrossSteps(oldView, newView)) return;
    _isActive = false;
    HideStandardSlide();
}

void UIComponent_MonthlyPriceDisplay::OnConfigurationChanged() {
    if (!MainElement()) return;
    // This handler only hides; OnViewActivated makes the element visible again.
    if (PriceTextEmpty() || IsHiddenByDocument()) TalvexExtensions::ToggleVisibility(MainElement(), false);
    SetLocalizedText(_labelmonthlyprice.Get(), "label-monthly-price");
    // Saved before the request, so that the answer finds the old amount however soon it comes.
    _previousPrice = _currentPrice;
    Bridges::TalvexBridge::RequestMonthlyPrice();
}

void UIComponent_MonthlyPriceDisplay::OnMonthlyPriceChanged(double newPrice) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    _currentPrice = newPrice;
    ::UI::Element* price = _priceText.Get();
    // As for the total price, an inactive or empty display takes the amount directly, after any
    // running count is stopped.
    if (!_isActive || PriceTextEmpty()) {
        _animation.Stop();
        if (price) price->SetText(LocalizedPrice(newPrice));
        FixWidthAtEndOfFrame();
        return;
    }
    // The amounts come from the stored fields, not the label: after 499, an answer of 520 shows a
    // difference of 21 and counts from 499 to 520.
    if (::UI::Element* difference = _priceDifferenceElement.Get())
        difference->SetText(PriceDifferenceText(_currentPrice - _previousPrice));
    Engine::Handle<UIComponent_MonthlyPriceDisplay> self(this);
    _animation.Play(main, price, _priceUpdateClass, _previousPrice, _currentPrice, [self] {
        if (self) self->FixWidthAtEndOfFrame();
    });
}

void UIComponent_MonthlyPriceDisplay::FixWidthAtEndOfFrame() {
    Engine::Handle<UIComponent_MonthlyPriceDisplay> self(this);
    // The handle is tested when the action runs, as the component may be gone by the end of the
    // frame.
    TalvexUtils::EOFAction([self] {
        if (self)
            FixPriceWidth(self->MainElement(), self->_priceText.Get(), self->_infoButtonElement.Get(),
                          static_cast<float>(self->_infoButtonMargin));
    });
}

}  // namespace Talvex::UIComponents
