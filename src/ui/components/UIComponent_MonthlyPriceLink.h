#pragma once
// The link that stands in for the monthly price when the document asks for one: a press asks the
// host to open its financing disclaimer. The configurator's link slides up, the summary's from
// the side; both stay while the user moves between configurator steps.
#include <string>

#include <glm/vec3.hpp>

#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_MonthlyPriceLink : public UIComponent {
public:
    std::string _infoButtonElementId = "button-monthly-price-link";
    std::string _labelmonthlypricelinkId = "prompt-monthly-price-link";
    int _infoButtonMargin = 6;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnConfigurationChanged();

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_infoButtonElementId", _infoButtonElementId);
        v("_labelmonthlypricelinkId", _labelmonthlypricelinkId);
        v("_infoButtonMargin", _infoButtonMargin);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;
    virtual glm::vec3 SlideDirection() const { return {0.0f, 1.0f, 0.0f}; }
    // The configurator's link leaves the screen when the document shows no link.
    virtual bool HidesWithoutLink() const { return true; }

private:
    ElementRef _labelmonthlypricelink;
    ElementRef _infoButtonElement;
};

class UIComponent_SummaryMonthlyPriceLink : public UIComponent_MonthlyPriceLink {
public:
    template <class V>
    void Visit(V& v) {
        UIComponent_MonthlyPriceLink::Visit(v);
    }

protected:
    glm::vec3 SlideDirection() const override { return {1.0f, 0.0f, 0.0f}; }
    bool HidesWithoutLink() const override { return false; }
};

}  // namespace Talvex::UIComponents
