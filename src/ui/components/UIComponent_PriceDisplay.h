#pragma once
// The running prices: the configuration's total and the monthly price the host computes. A new
// price counts up or down from the one on screen, with the difference beside it, while the
// display is on screen; otherwise it is written at once. Both stay while the user moves between
// configurator steps, and keep their text between activations.
#include <functional>
#include <string>

#include "Tween/Manager.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

// The count from one price to another on a price text: the pricing culture's text of the running
// value at every step, over twice the global-interface slide's duration along its curve. The
// main element carries the update class while it runs.
class PriceCount {
public:
    void Play(::UI::Element* main, ::UI::Element* price, const std::string& updateClass, double from, double to,
              std::function<void()> onComplete);
    // Stops where it is: the text keeps the value it shows.
    void Stop();
    bool IsRunning() const { return _tween.IsActive(); }

private:
    Tween::Handle _tween;
};

// The difference text of a price change in the pricing culture's "N0": "+" before a rise.
std::string PriceDifferenceText(double difference);
// A text's width on one line, whatever box its parent gives it (the width fixed last time must
// not decide the next one); any other element's box; 0 for a hidden or missing element.
float ContentWidth(const ::UI::Element* element);
// Fixes `main`'s width to its price text and info button side by side, plus `margin`.
void FixPriceWidth(::UI::Element* main, ::UI::Element* price, ::UI::Element* infoButton, float margin);

class UIComponent_PriceDisplay : public UIComponent {
public:
    std::string _priceElementId = "price";
    std::string _priceUpdateClass = "price--update";
    std::string _priceDifferenceElementId = "price-difference";
    std::string _infoButtonElementId = "infos-button-total-price";
    std::string _labeltotalpriceId = "label-total-price";
    int _infoButtonMargin = 6;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnConfigurationChanged();

    bool IsActive() const { return _isActive; }
    bool IsCounting() const { return _animation.IsRunning(); }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_priceElementId", _priceElementId);
        v("_priceUpdateClass", _priceUpdateClass);
        v("_priceDifferenceElementId", _priceDifferenceElementId);
        v("_infoButtonElementId", _infoButtonElementId);
        v("_labeltotalpriceId", _labeltotalpriceId);
        v("_infoButtonMargin", _infoButtonMargin);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    void FixWidthAtEndOfFrame();

    ElementRef _labeltotalprice;
    bool _isActive = false;
    ElementRef _priceText;
    ElementRef _priceDifferenceElement;
    ElementRef _infoButtonElement;
    PriceCount _animation;
};

class UIComponent_MonthlyPriceDisplay : public UIComponent {
public:
    std::string _priceElementId = "price";
    std::string _priceDifferenceElementId = "price-difference";
    std::string _priceUpdateClass = "price--update";
    std::string _infoButtonElementId = "infos-button-monthly-price";
    std::string _labelmonthlypriceId = "label-monthly-price";
    int _infoButtonMargin = 6;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnConfigurationChanged();
    void OnMonthlyPriceChanged(double newPrice);

    bool IsActive() const { return _isActive; }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_priceElementId", _priceElementId);
        v("_priceDifferenceElementId", _priceDifferenceElementId);
        v("_priceUpdateClass", _priceUpdateClass);
        v("_infoButtonElementId", _infoButtonElementId);
        v("_labelmonthlypriceId", _labelmonthlypriceId);
        v("_infoButtonMargin", _infoButtonMargin);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    bool PriceTextEmpty() const;
    // The document hides the monthly price, or shows a link in its place.
    static bool IsHiddenByDocument();
    void FixWidthAtEndOfFrame();

    ElementRef _labelmonthlyprice;
    bool _isActive = false;
    double _previousPrice = 0;
    double _currentPrice = 0;
    ElementRef _priceText;
    ElementRef _priceDifferenceElement;
    ElementRef _infoButtonElement;
    PriceCount _animation;
};

}  // namespace Talvex::UIComponents
