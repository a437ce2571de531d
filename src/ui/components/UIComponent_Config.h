#pragma once
// The configurator panel of one feature set: one variant button and one tooltip per feature in a
// variant carousel, kept in step with the configuration and the rules (selected, not available,
// hidden), the feature's price and availability message in its tooltip, and the details and
// description of the feature on display. A click (desktop) or the strip settling on an item
// (mobile) picks the feature through the configuration's one pick query, so a feature that needs
// another brings it along and a refused one says why.
//
// The panel is built in Setup and is ready at the end of that frame; from then on every
// configuration change and every language change is applied, also while the panel is hidden, so
// it is current whenever it is shown.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Tween/Manager.h"
#include "configuration/FeatureInfos.h"
#include "configuration/FeaturePick.h"
#include "configuration/TalvexFeature.h"
#include "events/TalvexEvents.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIControls {
class VariantsCarousel;
}

namespace Talvex::UIComponents {

using Configuration::FeatureInfos;
using Configuration::FeatureInfosSet;
using Configuration::FeatureSetInfos;

class UIComponent_Config : public UIComponent {
public:
    using Status = Rules::FeatureAvailability::Status;

    UIComponent_Config();
    ~UIComponent_Config() override;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    // What a host tool shows of the panel.
    bool IsReady() const { return _setupDone; }
    bool IsActive() const { return _isActive; }
    const FeatureInfos& DisplayedFeature() const { return _currentDisplayedFeature; }
    const std::string& FeatureSetId() const;
    // The variant element of a feature, or null when it has none.
    ::UI::Element* VariantElement(const std::string& featureId) const;
    ::UI::Element* TooltipElement(const std::string& featureId) const;
    UIControls::VariantsCarousel* Carousel() const;
    // The features that got a variant, in build order.
    const std::vector<FeatureInfos>& Features() const { return _featureList; }

    // Element name of a feature's variant button: stable, so tools and tests can press it.
    static std::string VariantName(const std::string& featureId) { return featureId; }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_autoSelect", _autoSelect);
        v("_variantTemplate", _variantTemplate);
        v("_variantTooltipTemplate", _variantTooltipTemplate);
        v("_featureSet", _featureSet);
        v("_configuratorRowClass", _configuratorRowClass);
        v("_notAvailableClass", _notAvailableClass);
        v("_hiddenClass", _hiddenClass);
        v("_selectedClass", _selectedClass);
        v("_hoverClass", _hoverClass);
        v("_firstChildClass", _firstChildClass);
        v("_lastChildClass", _lastChildClass);
        v("_variantCarouselWrapperElementId", _variantCarouselWrapperElementId);
        v("_variantsRoot", _variantsRoot);
        v("_variantElement", _variantElement);
        v("_detailsElementId", _detailsElementId);
        v("_detailsClass", _detailsClass);
        v("_descriptionElementId", _descriptionElementId);
        v("_thumbnailElementId", _thumbnailElementId);
        v("_labelElementId", _labelElementId);
        v("_variantButtonIcon", _variantButtonIcon);
        v("_infosButtonContainerId", _infosButtonContainerId);
        v("_tooltipsRoot", _tooltipsRoot);
        v("_tooltipElement", _tooltipElement);
        v("_tooltipClass", _tooltipClass);
        v("_tooltipPriceElement", _tooltipPriceElement);
        v("_tooltipMessageElement", _tooltipMessageElement);
        v("_requiresLabelId", _requiresLabelId);
        v("_contentChangedEvent", _contentChangedEvent);
        v("_featureDisplayedEvent", _featureDisplayedEvent);
        v("_mouseDownEvent", _mouseDownEvent);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

    virtual void SetupDetails();
    virtual void SetupFeatures();
    virtual void SetupMobileActiveFeatureUpdate();
    virtual void SetupTooltipInstance(::UI::Element* tooltip, const FeatureInfos& feature);
    virtual void SetupTooltipPrice(::UI::Element* tooltip, const FeatureInfos& feature);
    virtual void SetupTooltipMessage(::UI::Element* tooltip, const FeatureInfos& feature);
    virtual void SetupFeatureInstance(::UI::Element* variant, const FeatureInfos& feature);
    virtual void Mobile_OnItemHovered(int index);
    virtual void Mobile_OnActiveItemChanged(int index);
    virtual void OnConfigurationChanged(const FeatureInfosSet& selectedFeatures, const FeatureInfosSet& deselectedFeatures);
    virtual void OnFeatureClicked(::UI::PointerUpEvent& pointerUp, const FeatureInfos& feature);
    virtual void OnFeaturePlusButtonClicked(::UI::PointerUpEvent& pointerUp, const FeatureInfos& feature);
    virtual void SelectFeatureInCarousel(const FeatureInfos& feature);
    virtual void SelectFeatureUI(const FeatureInfos& feature);
    virtual void DeselectFeatureUI(const FeatureInfos& feature);
    virtual void DisplayInfosUI(const FeatureInfos& feature, bool force, bool onViewActivated);
    virtual void OnPointerEnterFeature(::UI::PointerEnterEvent& pointerEnter, const FeatureInfos& feature);

    void PostInitNewAction();
    void SetupAnimationTransitions();
    void UpdateInAnimation(std::function<void()> onComplete, bool animateVariantsRow);
    void UpdateOutAnimation(std::function<void()> onComplete, bool animateVariantsRow);
    std::vector<FeatureInfos> GetAllDisplayedFeatures() const;
    std::vector<std::pair<FeatureInfos, ::UI::Element*>> GetFeaturesNotHidden() const;
    FeatureInfos GetFeatureAtIndex(int index) const;
    int GetIndexOfFeature(const FeatureInfos& feature) const;
    void SelectFeature(const FeatureInfos& feature);
    void UpdateDetails();
    void OnInfosButtonClicked(::UI::Element* button);
    void OnMouseDown();
    void UpdateVisualElementAvailabilityStatus(::UI::Element* element, Status status);
    void OnPointerLeaveFeature(const FeatureInfos&) {}

    static Rules::FeatureAvailability AvailabilityOf(const std::string& featureId);
    static void UpdateTextElementValue(::UI::Element* element, const std::string& text);
    static void UpdateImageElementValue(::UI::Element* element, const FeatureInfos& feature);

    bool IsExclusive() const;
    // The feature's price text alone, as the trim's and the paints' captions show it.
    void SetupTooltipPriceAlone(::UI::Element* tooltip, const FeatureInfos& feature);
    // The base selection, then on a desktop the details of the feature on display.
    void SelectFeatureUIWithDetails(const FeatureInfos& feature);
    bool IsOnDesktop() const { return !IsMobile(); }

    // Editor-set.
    bool _autoSelect = true;
    std::string _variantTemplate;          // UI document resource of one variant button
    std::string _variantTooltipTemplate;   // UI document resource of one tooltip
    Engine::Handle<Configuration::TalvexFeatureSet> _featureSet;
    std::string _configuratorRowClass = "configurator--row";
    std::string _notAvailableClass = "not-available";
    std::string _hiddenClass = "hidden";
    std::string _selectedClass = "selected";
    std::string _hoverClass = "hover";
    std::string _firstChildClass = "first-child";
    std::string _lastChildClass = "last-child";
    std::string _variantCarouselWrapperElementId = "variants-carousel-wrapper";
    std::string _variantsRoot = "variants";
    std::string _variantElement = "variant";
    std::string _detailsElementId = "details";
    std::string _detailsClass = "details__item";
    std::string _descriptionElementId = "description";
    std::string _thumbnailElementId = "thumbnail";
    std::string _labelElementId = "variant-name-label";
    std::string _variantButtonIcon = "variant-button-icon";
    std::string _infosButtonContainerId = "infos-button__container";
    std::string _tooltipsRoot = "tooltips";
    std::string _tooltipElement = "variant-tooltip";
    std::string _tooltipClass = "variant__tooltip";
    std::string _tooltipPriceElement = "variant-tooltip-price";
    std::string _tooltipMessageElement = "variant-tooltip-message";
    // The document's label put before the names of what a pick brings along ("Requires").
    std::string _requiresLabelId = "label-requires";
    Engine::Handle<Events::TalvexEventString> _contentChangedEvent;
    Engine::Handle<Events::TalvexEventFeature> _featureDisplayedEvent;
    Engine::Handle<Events::TalvexEvent> _mouseDownEvent;

    // Run time.
    FeatureSetInfos _featureSetInfos;
    FeatureInfos _currentDisplayedFeature;
    int _currentDisplayedFeatureIndex = 0;
    std::vector<FeatureInfos> _currentDisplayedFeatureList;
    std::vector<std::pair<FeatureInfos, ElementRef>> _currentVisibleFeatureList;
    std::vector<ElementRef> _detailsList;
    ElementRef _descriptionElement;
    std::map<std::string, ElementRef> _currentSelectedFeatureElements;
    std::vector<FeatureInfos> _featureList;
    std::map<std::string, ElementRef> _featureElements;
    std::map<std::string, ElementRef> _tooltipElements;
    bool _setupDone = false;
    std::vector<std::unique_ptr<Animations::UI_AnimationTransitionObject>> _rowAnimationTransitions;
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _carouselAnimationTransition;
    ElementRef _variantsCarousel;
    ElementRef _variantsContainer, _tooltipsContainer;
    bool _isActive = false;
    Tween::Sequence _animationTween;
    bool InfoOpen = false;

private:
    // Builds one feature's variant and tooltip, with their classes, and maps them.
    void BuildFeature(const FeatureInfos& feature, const FeatureInfos& first, const FeatureInfos& last);
    void RefreshFeatures();
    void RefreshFeature(const FeatureInfos& feature);
    // What follows every refresh: the carousel's geometry on a desktop, a hidden feature off
    // display, and the index space of the visible variants.
    void AfterRefresh();
    void BindClicks(::UI::Element* variant, const FeatureInfos& feature, Status status);
    void ClearBuilt();
    // A feature whose pick the configuration refuses: nothing changes, the tooltip says why.
    void RefusePick(const Configuration::FeaturePick& pick);
    std::string RequiresText(const Configuration::FeaturePick& pick) const;
    std::string FeatureName(const FeatureInfos& feature) const;
    std::string Localized(const std::string& key) const;
    FeatureInfos FirstSelectedFeature() const;
    void ClearTooltipHovers();
};

// The trim, colour, wheels and interior panels: on a desktop the details follow every selection.
class UIComponent_ConfigTrim : public UIComponent_Config {
public:
    // Stays while the trim view follows itself (its variants and their details).
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

protected:
    // The trim's tooltip shows its price text alone.
    void SetupTooltipPrice(::UI::Element* tooltip, const FeatureInfos& feature) override;
    void SelectFeatureUI(const FeatureInfos& feature) override;
};

class UIComponent_ConfigColor : public UIComponent_Config {
protected:
    // A paint's swatch is narrower than its label and price together: its caption is the price.
    void SetupTooltipPrice(::UI::Element* tooltip, const FeatureInfos& feature) override;
    void SelectFeatureUI(const FeatureInfos& feature) override;
};

class UIComponent_ConfigWheels : public UIComponent_Config {
protected:
    void SelectFeatureUI(const FeatureInfos& feature) override;
};

class UIComponent_ConfigInterior : public UIComponent_Config {
protected:
    void SelectFeatureUI(const FeatureInfos& feature) override;
};

}  // namespace Talvex::UIComponents
