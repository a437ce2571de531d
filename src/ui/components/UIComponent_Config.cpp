/*
 * Builds a tile and an optional tooltip for the features of one feature set, and keeps them in
 * step with the rules, the prices and the configuration. Setup creates the tiles; an end-of-frame
 * action then measures the carousel, sets _setupDone and does the first refresh, and configuration
 * changes heard earlier are ignored. A press runs from the handler bound in BindClicks to
 * SelectFeature, which asks the configuration manager for the pick. Tiles are marked on the way
 * back, when ConfigurationChanged leads to RefreshFeatures. The view callbacks show and hide the
 * panel, and the four derived panels at the end adjust prices and details.
 */
#include "ui/components/UIComponent_Config.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Render/Texture2D.h"
#include "UI/Controls.h"
#include "UI/Document.h"
#include "UI/Panel.h"
#include "animations/TalvexExtensions.h"
#include "bridges/TalvexBridge.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "core/TalvexUtils.h"
#include "data/TalvexDataManager.h"
#include "pricing/TalvexPricingManager.h"
#include "rules/TalvexRulesManager.h"
#include "ui/controls/VariantsCarousel.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;
using Configuration::FeaturePick;
using Configuration::TalvexConfigurationManager;

namespace {

const char* const kLog = "UIComponent_Config: ";

// Mobile: how long after the next frame the details of the settled item appear.
constexpr float kMobileDetailsDelay = 0.3f;

// An ALWAYS_SELECTED feature does not count as clickable: a press on it goes to RefusePick instead
// of SelectFeature.
bool Clickable(UIComponent_Config::Status s) {
    return s == UIComponent_Config::Status::AVAILABLE || s == UIComponent_Config::Status::SELECTED;
}

}  // namespace

UIComponent_Config::UIComponent_Config() = default;
// The tween may still be running when the component goes away, so it is stopped here.
UIComponent_Config::~UIComponent_Config() { _animationTween.Kill(); }

// ---- queries ----------------------------------------------------------------------------------

const std::string& UIComponent_Config::FeatureSetId() const { return _featureSetInfos.uid; }

::UI::Element* UIComponent_Config::VariantElement(const std::string& featureId) const {
    auto it = _featureElements.find(featureId);
    return it == _featureElements.end() ? nullptr : it->second.Get();
}

::UI::Element* UIComponent_Config::TooltipElement(const std::string& featureId) const {
    auto it = _tooltipElements.find(featureId);
    return it == _tooltipElements.end() ? nullptr : it->second.Get();
}

// The unchecked cast holds because SetupFeatures fills _variantsCarousel from a query for that
// very type. The result is null before Setup or when the panel has no carousel, so callers test
// it.
UIControls::VariantsCarousel* UIComponent_Config::Carousel() const {
    return static_cast<UIControls::VariantsCarousel*>(_variantsCarousel.Get());
}

// Without a rules manager the answer is a default FeatureAvailability, so callers need no null
// check of their own.
Rules::FeatureAvailability UIComponent_Config::AvailabilityOf(const std::string& featureId) {
    const auto* rules = Rules::TalvexRulesManager::Instance();
    return rules ? rules->GetFeatureAvailability(featureId) : Rules::FeatureAvailability{};
}

bool UIComponent_Config::IsExclusive() const {
    const auto* configuration = TalvexConfigurationManager::Instance();
    return configuration && configuration->IsFeatureSetExclusive(_featureSetInfos);
}

// Gives an empty string for an empty key, a missing data manager or a key without a text. Callers
// take empty to mean "nothing to show".
std::string UIComponent_Config::Localized(const std::string& key) const {
    std::string text;
    const auto* data = Data::TalvexDataManager::Instance();
    if (key.empty() || !data || !data->TryGetLocalizedString(key, text)) return {};
    return text;
}

std::string UIComponent_Config::FeatureName(const FeatureInfos& feature) const {
    if (feature.featureData && !feature.featureData->displayName.value.empty())
        return feature.featureData->displayName.value.str();
    return feature.uid;
}

// Asks the rules directly, unlike GetFeaturesNotHidden, which reads the hidden class from the
// tiles and so reflects the last refresh.
std::vector<FeatureInfos> UIComponent_Config::GetAllDisplayedFeatures() const {
    std::vector<FeatureInfos> shown;
    for (const FeatureInfos& feature : _featureList)
        if (AvailabilityOf(feature.uid).status != Status::HIDDEN) shown.push_back(feature);
    return shown;
}

std::vector<std::pair<FeatureInfos, ::UI::Element*>> UIComponent_Config::GetFeaturesNotHidden() const {
    std::vector<std::pair<FeatureInfos, ::UI::Element*>> visible;
    for (const FeatureInfos& feature : _featureList) {
        ::UI::Element* variant = VariantElement(feature.uid);
        if (variant && !variant->ClassListContains(_hiddenClass)) visible.emplace_back(feature, variant);
    }
    return visible;
}

// The index counts visible tiles, not entries of _featureList: with features A, B and C and B
// hidden, index 1 is C. An index out of range gives an empty FeatureInfos, whose uid is empty.
FeatureInfos UIComponent_Config::GetFeatureAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_currentVisibleFeatureList.size())) return {};
    return _currentVisibleFeatureList[static_cast<std::size_t>(index)].first;
}

// The reverse of GetFeatureAtIndex, over the same visible list. It returns -1 for a hidden or
// unknown feature, which callers must handle before using it as a carousel position.
int UIComponent_Config::GetIndexOfFeature(const FeatureInfos& feature) const {
    for (std::size_t i = 0; i < _currentVisibleFeatureList.size(); ++i)
        if (_currentVisibleFeatureList[i].first == feature) return static_cast<int>(i);
    return -1;
}

FeatureInfos UIComponent_Config::FirstSelectedFeature() const {
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (!configuration) return {};
    const FeatureInfosSet& selected = configuration->GetSelectedFeatures(_featureSetInfos);
    // "First" means first in the set's own iteration order. An empty selection gives an empty
    // FeatureInfos.
    return selected.begin() == selected.end() ? FeatureInfos{} : *selected.begin();
}

// ---- set-up -----------------------------------------------------------------------------------

void UIComponent_Config::Setup(::UI::Element*) {
    // Setup can run again after a reload, so everything kept from an earlier run is reset before
    // anything is built.
    _isActive = false;
    _setupDone = false;
    _featureSetInfos = _featureSet ? _featureSet->FeatureSetInfos : FeatureSetInfos{};
    _featureList.clear();
    _featureElements.clear();
    _tooltipElements.clear();
    _currentSelectedFeatureElements.clear();
    _currentDisplayedFeature = {};
    _currentDisplayedFeatureIndex = 0;
    if (!_featureSet) Engine::Log::Warning(std::string(kLog) + "'" + Name() + "' names no feature set; it stays empty");
    // Shown until the end of the frame, so that the variants get a size before the carousel
    // measures them.
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    SetupDetails();
    // Has to come before SetupMobileActiveFeatureUpdate, which subscribes to the carousel that is
    // looked up in here.
    SetupFeatures();
    SetupMobileActiveFeatureUpdate();
    SetupAnimationTransitions();

    Engine::Handle<UIComponent_Config> self(this);
    // Set up again after a reload: each registration replaces the last, so one change is heard once.
    if (_mouseDownEvent) {
        _mouseDownEvent->Unregister(Engine::EventKey::Of(this, &UIComponent_Config::OnMouseDown));
        _mouseDownEvent->Register(Engine::EventKey::Of(this, &UIComponent_Config::OnMouseDown), [self] {
            if (self) self->OnMouseDown();
        });
    }
    // This event is static and can outlive the component. Removing the key first avoids a second
    // subscription, and the handle test in the callback covers a component that is gone.
    Data::TalvexDataManager::_PostInitNewAction.Remove(Engine::EventKey::Of(this, &UIComponent_Config::PostInitNewAction));
    Data::TalvexDataManager::_PostInitNewAction.Add(Engine::EventKey::Of(this, &UIComponent_Config::PostInitNewAction), [self] {
        if (self) self->PostInitNewAction();
    });
}

void UIComponent_Config::SetupDetails() {
    _detailsList.clear();
    if (::UI::Element* details = Find(_detailsElementId, MainElement()))
        for (::UI::Element* item : details->Query({}, _detailsClass)) _detailsList.emplace_back(item);
    _descriptionElement = Find(_descriptionElementId, MainElement());
    // One handler per more-info button; what it opens follows the feature on display.
    Engine::Handle<UIComponent_Config> self(this);
    // An item without a more-info button is skipped but stays in _detailsList. The buttons start
    // hidden.
    for (const ElementRef& item : _detailsList) {
        ::UI::Element* button = item ? item->Q(_infosButtonContainerId) : nullptr;
        if (!button) continue;
        TalvexExtensions::ToggleVisibility(button, false);
        button->RegisterCallback<::UI::PointerUpEvent>([self, button](::UI::PointerUpEvent& e) {
            if (self && e.button == 0) self->OnInfosButtonClicked(button);
        });
    }
}

// Looks up the containers, builds the tiles and subscribes to configuration changes, then leaves
// measuring and the first refresh to the end of the frame. Without a configuration manager the
// list is empty and no tile is built.
void UIComponent_Config::SetupFeatures() {
    _currentVisibleFeatureList.clear();
    ::UI::Element* main = MainElement();
    _variantsCarousel = main ? main->Q<UIControls::VariantsCarousel>() : nullptr;
    _variantsContainer = Find(_variantsRoot, main);
    _tooltipsContainer = Find(_tooltipsRoot, main);
    const auto* configuration = TalvexConfigurationManager::Instance();
    const std::vector<FeatureInfos> all =
        configuration ? configuration->GetAllFeatureInfos(_featureSetInfos.uid) : std::vector<FeatureInfos>{};
    // The ends are taken from the complete list, before BuildFeature leaves out features flagged
    // as hidden in their data.
    const FeatureInfos first = all.empty() ? FeatureInfos{} : all.front();
    const FeatureInfos last = all.empty() ? FeatureInfos{} : all.back();
    for (const FeatureInfos& feature : all) BuildFeature(feature, first, last);

    Engine::Handle<UIComponent_Config> self(this);
    TalvexConfigurationManager::ConfigurationChanged.Remove(Engine::EventKey::Of(this, &UIComponent_Config::OnConfigurationChanged));
    TalvexConfigurationManager::ConfigurationChanged.Add(
        Engine::EventKey::Of(this, &UIComponent_Config::OnConfigurationChanged),
        [self](const FeatureInfosSet& selected, const FeatureInfosSet& deselected) {
            if (self) self->OnConfigurationChanged(selected, deselected);
        });
    // The steps depend on each other: the carousel is measured while the panel is still visible,
    // the refresh then sets the classes and the visible list, and the panel is hidden last.
    // OnViewActivated shows it again.
    TalvexUtils::EOFAction([self] {
        if (!self) return;
        if (auto* carousel = self->Carousel()) {
            // The carousel measures its items: lay the panel out first, whether or not a frame
            // has been drawn since the variants were added.
            if (::UI::Panel* panel = carousel->GetPanel()) panel->ValidateLayout();
            carousel->Init();
            carousel->UpdateGeometry();
        }
        // From here on OnConfigurationChanged and PostInitNewAction act on their events; until now
        // both returned at once.
        self->_setupDone = true;
        // The panel is current from the start: the configuration may have changed before it was ready.
        self->RefreshFeatures();
        TalvexExtensions::ToggleVisibility(self->MainElement(), false);
    });
}

// Adds one tile, and a tooltip if there is a template and a container for it, and records them
// under the feature's uid. A feature flagged hide gets no entry at all, so VariantElement returns
// null for it and RefreshFeature passes it over. A feature whose status is HIDDEN does get a tile,
// which a later refresh can reveal. PostInitNewAction uses the same method to rebuild.
void UIComponent_Config::BuildFeature(const FeatureInfos& feature, const FeatureInfos& first, const FeatureInfos& last) {
    if (feature.featureData && feature.featureData->hide) return;
    ::UI::Element* variants = _variantsContainer.Get();
    ::UI::Element* tooltips = _tooltipsContainer.Get();
    const auto variantTemplate = _variantTemplate.empty() ? nullptr : ::UI::UIResources::LoadDocument(_variantTemplate);
    const auto tooltipTemplate =
        _variantTooltipTemplate.empty() ? nullptr : ::UI::UIResources::LoadDocument(_variantTooltipTemplate);
    if (!variants || !variantTemplate) return;

    ::UI::Element& instance = variants->Add(variantTemplate->Instantiate());
    // A stable name per feature, so that a tool or a test can press the tile.
    instance.SetName(VariantName(feature.uid));
    ::UI::Element* variant = instance.Q(_variantElement);
    // A template without an element of that name serves as the tile itself. The classes, the click
    // handler and the recorded reference go on this element, while the name, the hover callbacks
    // and the first and last classes go on the instance.
    if (!variant) variant = &instance;
    SetupFeatureInstance(variant, feature);
    const Status status = AvailabilityOf(feature.uid).status;
    UpdateVisualElementAvailabilityStatus(variant, status);
    _featureList.push_back(feature);
    _featureElements[feature.uid] = variant;

    // The callbacks capture their own copy of the feature, so they do not depend on _featureList,
    // which is cleared on a rebuild.
    if (IsOnDesktop()) {
        Engine::Handle<UIComponent_Config> self(this);
        instance.RegisterCallback<::UI::PointerEnterEvent>([self, feature](::UI::PointerEnterEvent& e) {
            if (self) self->OnPointerEnterFeature(e, feature);
        });
        instance.RegisterCallback<::UI::PointerLeaveEvent>([self, feature](::UI::PointerLeaveEvent&) {
            if (self) self->OnPointerLeaveFeature(feature);
        });
    }

    ::UI::Element* tooltip = nullptr;
    if (tooltips && tooltipTemplate) {
        std::unique_ptr<::UI::Element> tooltipInstance = tooltipTemplate->Instantiate();
        tooltipInstance->SetName(_tooltipElement);
        // Tooltips take no pointer events, so one lying over a tile does not swallow its hover or
        // press.
        tooltipInstance->SetPickingMode(::UI::PickingMode::Ignore);
        tooltipInstance->AddToClassList(_tooltipClass);
        // Ownership moves to the container here; the raw pointer comes from the reference that Add
        // returns, since tooltipInstance is empty afterwards.
        tooltip = &tooltips->Add(std::move(tooltipInstance));
        SetupTooltipInstance(tooltip, feature);
        UpdateVisualElementAvailabilityStatus(tooltip, status);
        _tooltipElements[feature.uid] = tooltip;
    }
    // In a set of one feature, first and last are the same and the tile gets the first class
    // alone.
    if (feature == first) {
        instance.AddToClassList(_firstChildClass);
        if (tooltip) tooltip->AddToClassList(_firstChildClass);
    } else if (feature == last) {
        instance.AddToClassList(_lastChildClass);
        if (tooltip) tooltip->AddToClassList(_lastChildClass);
    }
}

// On a phone the strip drives the panel: the item it settles on is passed on for picking, and the
// item it passes over shows its details. On desktop, or without a carousel, nothing is subscribed.
void UIComponent_Config::SetupMobileActiveFeatureUpdate() {
    auto* carousel = Carousel();
    if (!carousel || !IsMobile()) return;
    Engine::Handle<UIComponent_Config> self(this);
    carousel->ActiveItemChangedEvent.Add(Engine::EventKey::Of(this, &UIComponent_Config::Mobile_OnActiveItemChanged),
                                         [self](int index) {
                                             if (self) self->Mobile_OnActiveItemChanged(index);
                                         });
    carousel->ItemHoveredEvent.Add(Engine::EventKey::Of(this, &UIComponent_Config::Mobile_OnItemHovered), [self](int index) {
        if (self) self->Mobile_OnItemHovered(index);
    });
}

void UIComponent_Config::SetupFeatureInstance(::UI::Element* variant, const FeatureInfos& feature) {
    if (!variant || feature.uid.empty() || !feature.featureData) return;
    // An empty display name leaves the text that the template came with.
    if (!feature.featureData->displayName.value.empty())
        UpdateTextElementValue(variant->Q(_labelElementId), feature.featureData->displayName.value.str());
    UpdateImageElementValue(variant->Q(_thumbnailElementId), feature);
}

void UIComponent_Config::UpdateTextElementValue(::UI::Element* element, const std::string& text) {
    if (element) element->SetText(text);
}

void UIComponent_Config::UpdateImageElementValue(::UI::Element* element, const FeatureInfos& feature) {
    // The framework's thumbnail is named after the content file it was read from, which is what
    // the UI draws a background image from.
    const Render::Texture2D* thumbnail = feature.thumbnail.Get();
    // A missing or unnamed thumbnail leaves the current background untouched.
    if (element && thumbnail && !thumbnail->Name().empty()) element->Style().SetBackgroundImage(thumbnail->Name());
}

// Sets or clears both classes on each call, so a status other than NOT_AVAILABLE and HIDDEN
// removes whatever an earlier one left. GetFeaturesNotHidden relies on the hidden class written
// here.
void UIComponent_Config::UpdateVisualElementAvailabilityStatus(::UI::Element* element, Status status) {
    if (!element) return;
    element->EnableInClassList(_notAvailableClass, status == Status::NOT_AVAILABLE);
    element->EnableInClassList(_hiddenClass, status == Status::HIDDEN);
}

// ---- tooltips ---------------------------------------------------------------------------------

void UIComponent_Config::SetupTooltipInstance(::UI::Element* tooltip, const FeatureInfos& feature) {
    SetupTooltipPrice(tooltip, feature);
    SetupTooltipMessage(tooltip, feature);
}

// Joins the button label and the price: "Add" and "$500" give "Add - $500", and "Add" without a
// price stays "Add". The trim and color panels replace this with the price alone.
void UIComponent_Config::SetupTooltipPrice(::UI::Element* tooltip, const FeatureInfos& feature) {
    if (!tooltip) return;
    const auto* pricing = Pricing::TalvexPricingManager::Instance();
    const std::string price = pricing ? pricing->GetCurrentPrice(feature.uid).localized.value_or("") : "";
    const std::string label = feature.featureData ? feature.featureData->buttonLabel.value.str() : "";
    // A feature the price list leaves out shows its label alone, not a dangling separator.
    UpdateTextElementValue(tooltip->Q(_tooltipPriceElement), price.empty() ? label : label + " - " + price);
}

// Lists what a pick brings along, followed by the feature that blocks it, if one does. With the
// label "Requires" and the features Roof and Rack the result is "Requires Roof, Rack"; without a
// localized label it is "+ Roof, Rack". Nothing needed gives an empty string, which hides the
// message in the tooltip.
std::string UIComponent_Config::RequiresText(const FeaturePick& pick) const {
    std::vector<FeatureInfos> needs = pick.brings;
    // The blocking feature goes last, so the reason that SetupTooltipMessage appends stands right
    // after its name.
    if (pick.verdict == FeaturePick::Verdict::NeedsRefused) needs.push_back(pick.blocking);
    if (needs.empty()) return {};
    std::string text = Localized(_requiresLabelId);
    if (text.empty()) text = "+";
    for (std::size_t i = 0; i < needs.size(); ++i) text += (i == 0 ? " " : ", ") + FeatureName(needs[i]);
    return text;
}

// Fills the message from the rules' reason for an unavailable feature, or from the needs of an
// available one. Any other status leaves the text empty, and an empty message is hidden rather
// than shown as a blank line.
void UIComponent_Config::SetupTooltipMessage(::UI::Element* tooltip, const FeatureInfos& feature) {
    ::UI::Element* message = tooltip ? tooltip->Q(_tooltipMessageElement) : nullptr;
    if (!message) return;
    const Rules::FeatureAvailability availability = AvailabilityOf(feature.uid);
    std::string text;
    if (availability.status == Status::NOT_AVAILABLE) {
        text = Localized(availability.reasonId);
    } else if (availability.status == Status::AVAILABLE) {
        // What a pick of it brings along, or the dependency that stands in its way, so that a
        // pick is never refused in silence.
        if (const auto* configuration = TalvexConfigurationManager::Instance()) {
            // CanPickFeature is asked here for its verdict, and the pick itself is left to
            // SelectFeature. With a need "Roof" refused for the reason "Sold out", the text ends
            // in "Roof · Sold out".
            const FeaturePick pick = configuration->CanPickFeature(feature.uid);
            text = RequiresText(pick);
            if (pick.verdict == FeaturePick::Verdict::NeedsRefused) {
                const std::string reason = Localized(pick.blockingAvailability.reasonId);
                if (!reason.empty()) text += " · " + reason;
            }
        }
    }
    UpdateTextElementValue(message, text);
    TalvexExtensions::ToggleVisibility(message, !text.empty());
}

// ---- configuration changes --------------------------------------------------------------------

void UIComponent_Config::OnConfigurationChanged(const FeatureInfosSet&, const FeatureInfosSet&) {
    // Before the carousel is ready there is nothing to update; the end-of-frame action in
    // SetupFeatures refreshes from the configuration as it stands by then.
    if (!_setupDone) return;
    // The two sets in the event are not used: the whole feature set is read afresh, including the
    // tooltips' prices and messages.
    RefreshFeatures();
}

void UIComponent_Config::RefreshFeatures() {
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (!configuration) return;
    // Goes through the complete list, and RefreshFeature skips the entries that have no tile.
    // AfterRefresh must follow the loop, because it reads the classes the loop has written.
    for (const FeatureInfos& listed : configuration->GetAllFeatureInfos(_featureSetInfos.uid)) RefreshFeature(listed);
    AfterRefresh();
}

// Brings the state shared by the whole panel up to date once the tiles are done: carousel geometry
// on desktop, the feature on display and the visible list. PostInitNewAction ends with it as well.
void UIComponent_Config::AfterRefresh() {
    if (IsOnDesktop())
        if (auto* carousel = Carousel()) carousel->UpdateGeometry();
    // A feature that has just become hidden must not stay on display. The uid test spares a lookup
    // for the empty feature.
    if (!_currentDisplayedFeature.uid.empty() && AvailabilityOf(_currentDisplayedFeature.uid).status == Status::HIDDEN)
        _currentDisplayedFeature = {};
    // GetFeatureAtIndex and GetIndexOfFeature work on this list, so it has to be rebuilt whenever
    // a tile appears, disappears or is replaced.
    _currentVisibleFeatureList.clear();
    for (auto& [feature, element] : GetFeaturesNotHidden()) _currentVisibleFeatureList.emplace_back(feature, element);
}

// Redraws one tile and its tooltip from the current rules, prices and configuration, then binds
// the press handler to match the new status.
void UIComponent_Config::RefreshFeature(const FeatureInfos& feature) {
    ::UI::Element* variant = VariantElement(feature.uid);
    if (!variant) return;
    const auto* configuration = TalvexConfigurationManager::Instance();
    const Status status = AvailabilityOf(feature.uid).status;
    // ALWAYS_SELECTED counts as selected by itself, whether or not the configuration lists the
    // feature.
    if (status == Status::ALWAYS_SELECTED || (configuration && configuration->IsSelected(feature))) SelectFeatureUI(feature);
    else DeselectFeatureUI(feature);
    variant->RemoveFromClassList(_notAvailableClass);
    variant->RemoveFromClassList(_hiddenClass);
    SetupFeatureInstance(variant, feature);
    ::UI::Element* tooltip = TooltipElement(feature.uid);
    SetupTooltipInstance(tooltip, feature);
    UpdateVisualElementAvailabilityStatus(variant, status);
    UpdateVisualElementAvailabilityStatus(tooltip, status);
    BindClicks(variant, feature, status);
}

void UIComponent_Config::BindClicks(::UI::Element* variant, const FeatureInfos& feature, Status status) {
    // One handler per variant, replaced on every refresh: it picks when the feature may be
    // clicked, and otherwise says why nothing happens.
    if (auto* old = std::any_cast<::UI::CallbackId>(&variant->userData)) variant->UnregisterCallback(*old);
    Engine::Handle<UIComponent_Config> self(this);
    const bool clickable = Clickable(status);
    // The handler keeps the value of clickable from this refresh, so a changed status takes effect
    // for presses when the tile is refreshed again.
    variant->userData = variant->RegisterCallback<::UI::PointerUpEvent>([self, feature, clickable](::UI::PointerUpEvent& e) {
        if (!self || e.button != 0) return;
        if (clickable) {
            self->OnFeatureClicked(e, feature);
        } else if (const auto* configuration = TalvexConfigurationManager::Instance()) {
            self->RefusePick(configuration->CanPickFeature(feature.uid));
        }
    });
    // On a phone the tile itself scrolls the strip, and a separate icon inside it picks the
    // feature directly. Its handler is replaced in the same way, through the icon's own userData.
    if (!IsMobile() || !clickable) return;
    if (::UI::Element* icon = variant->Q(_variantButtonIcon)) {
        if (auto* old = std::any_cast<::UI::CallbackId>(&icon->userData)) icon->UnregisterCallback(*old);
        icon->userData = icon->RegisterCallback<::UI::PointerUpEvent>([self, feature](::UI::PointerUpEvent& e) {
            if (self && e.button == 0) self->OnFeaturePlusButtonClicked(e, feature);
        });
    }
}

// Tells the user why a pick was refused, in the log and through the tooltip. An allowed pick
// returns at once, so callers may pass a verdict without testing it.
void UIComponent_Config::RefusePick(const FeaturePick& pick) {
    if (pick.Allowed()) return;
    std::string shown;
    // A refusal of the feature itself shows the rules' reason; a refusal of something it needs
    // shows the list of needs. Other verdicts are logged with Why() alone.
    if (pick.verdict == FeaturePick::Verdict::Refused) shown = Localized(pick.availability.reasonId);
    else if (pick.verdict == FeaturePick::Verdict::NeedsRefused) shown = RequiresText(pick);
    Engine::Log::Info(std::string(kLog) + pick.Why() + (shown.empty() ? "" : ": \"" + shown + "\""));
    // The tooltip with the reason comes forward, on a phone too, where nothing hovers.
    ClearTooltipHovers();
    if (::UI::Element* tooltip = TooltipElement(pick.feature.uid)) tooltip->AddToClassList(_hoverClass);
}

// Runs before a tooltip is brought forward, so that one shown for an earlier refusal does not stay
// up beside it.
void UIComponent_Config::ClearTooltipHovers() {
    for (auto& [id, tooltip] : _tooltipElements)
        if (::UI::Element* t = tooltip.Get()) t->RemoveFromClassList(_hoverClass);
}

// ---- selection --------------------------------------------------------------------------------

void UIComponent_Config::OnFeatureClicked(::UI::PointerUpEvent& pointerUp, const FeatureInfos& feature) {
    if (pointerUp.button != 0) return;
    if (IsMobile()) {
        // The strip scrolls to the item; the pick follows when it settles there.
        const int index = GetIndexOfFeature(feature);
        // A tile missing from the visible list has index -1 and cannot be scrolled to, so it is
        // picked at once, as it is without a carousel.
        if (auto* carousel = Carousel(); carousel && index >= 0) carousel->ScrollToIndex(index, true);
        else SelectFeature(feature);
        return;
    }
    // In an exclusive set, pressing the selected tile again does nothing. In other sets the press
    // goes on to PickFeature.
    if (IsExclusive() && _currentSelectedFeatureElements.contains(feature.uid)) return;
    SelectFeatureInCarousel(feature);
}

void UIComponent_Config::OnFeaturePlusButtonClicked(::UI::PointerUpEvent& pointerUp, const FeatureInfos& feature) {
    if (pointerUp.button != 0) return;
    SelectFeatureInCarousel(feature);
    // The icon lies inside the tile, so without this the tile's own handler would also run and
    // scroll the strip.
    pointerUp.StopPropagation();
}

void UIComponent_Config::SelectFeatureInCarousel(const FeatureInfos& feature) {
    if (IsOnDesktop())
        if (auto* carousel = Carousel()) carousel->SetCurrentIndex(std::max(0, GetIndexOfFeature(feature)));
    SelectFeature(feature);
}

// The single way from this panel to an actual pick, shared by presses and by the settling strip.
// It marks no tile itself: that is done by RefreshFeature once the configuration reports the
// change.
void UIComponent_Config::SelectFeature(const FeatureInfos& feature) {
    auto* configuration = TalvexConfigurationManager::Instance();
    // The status is read again because a press handler still holds the one from the last refresh.
    if (!configuration || !Clickable(AvailabilityOf(feature.uid).status)) return;
    const FeaturePick pick = configuration->PickFeature(feature.uid);
    if (!pick.Allowed()) {
        RefusePick(pick);
        return;
    }
    const std::string setName = _featureSetInfos.featureSetData ? _featureSetInfos.featureSetData->displayName.value.str() : "";
    const std::string featureName = feature.featureData ? feature.featureData->displayName.value.str() : "";
    // Tracked after the refusal test, so refused picks are not counted. A set named "Paint" and a
    // feature "Red" are sent as "Paint Red".
    Bridges::TalvexBridge::OnTrack("Navigation", "Step Change", setName + " " + featureName, "");
}

void UIComponent_Config::Mobile_OnActiveItemChanged(int index) {
    // With _autoSelect off, settling on an item picks nothing, and the icon's handler remains the
    // way to pick.
    if (_autoSelect) SelectFeature(GetFeatureAtIndex(index));
}

void UIComponent_Config::Mobile_OnItemHovered(int index) { DisplayInfosUI(GetFeatureAtIndex(index), false, false); }

// Marks the tile and makes its feature the one on display. When several features of a set are
// selected, each refreshed one replaces the one before, so the last in list order stays on
// display.
void UIComponent_Config::SelectFeatureUI(const FeatureInfos& feature) {
    ::UI::Element* variant = VariantElement(feature.uid);
    if (!variant) return;
    _currentSelectedFeatureElements[feature.uid] = variant;
    variant->AddToClassList(_selectedClass);
    _currentDisplayedFeature = feature;
    _currentDisplayedFeatureIndex = GetIndexOfFeature(feature);
}

void UIComponent_Config::DeselectFeatureUI(const FeatureInfos& feature) {
    // Such a feature keeps its mark even if the configuration does not list it as selected.
    if (AvailabilityOf(feature.uid).status == Status::ALWAYS_SELECTED) return;
    auto it = _currentSelectedFeatureElements.find(feature.uid);
    if (it == _currentSelectedFeatureElements.end()) return;
    // The recorded tile may already be gone after a rebuild; the entry is erased in either case.
    if (::UI::Element* variant = it->second.Get()) variant->RemoveFromClassList(_selectedClass);
    _currentSelectedFeatureElements.erase(it);
}

void UIComponent_Config::SelectFeatureUIWithDetails(const FeatureInfos& feature) {
    // The class is named explicitly because the four panels' SelectFeatureUI leads here; a call
    // dispatched back to them would never end.
    UIComponent_Config::SelectFeatureUI(feature);
    if (IsOnDesktop()) DisplayInfosUI(_currentDisplayedFeature, true, false);
}

void UIComponent_Config::OnPointerEnterFeature(::UI::PointerEnterEvent&, const FeatureInfos&) {}

// ---- activation -------------------------------------------------------------------------------

void UIComponent_Config::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    _isActive = true;
    _currentDisplayedFeatureList = GetAllDisplayedFeatures();
    // On desktop the panel opens without a feature on display, unless that feature is always
    // selected. An exclusive set then shows its selected feature instead, on either platform.
    if (IsOnDesktop() && AvailabilityOf(_currentDisplayedFeature.uid).status != Status::ALWAYS_SELECTED)
        _currentDisplayedFeature = {};
    if (IsExclusive()) _currentDisplayedFeature = FirstSelectedFeature();
    // Comes before the measuring and the animation below, since both work on a visible panel.
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    Engine::Handle<UIComponent_Config> self(this);

    if (IsMobile()) {
        // From the next frame: the strip measured, two frames later scrolled to the feature on
        // display, and 0.3 s later its details and the rows coming in.
        TalvexUtils::NextFrameAction([self] {
            // The component can go away between frames, so each delayed step tests the handle
            // again.
            if (!self) return;
            if (auto* carousel = self->Carousel()) carousel->UpdateGeometry();
            TalvexUtils::FrameDelayAction(2, [self] {
                if (!self) return;
                const bool exclusive = self->IsExclusive();
                // An exclusive set opens on its selected feature, other sets on the first visible
                // tile. If the selected feature has no visible tile the index is -1 and the strip
                // is not scrolled.
                const FeatureInfos shown = exclusive ? self->FirstSelectedFeature() : self->GetFeatureAtIndex(0);
                self->_currentDisplayedFeature = shown;
                const int index = exclusive ? self->GetIndexOfFeature(shown) : 0;
                if (auto* carousel = self->Carousel(); carousel && index >= 0) carousel->ScrollToIndex(index, false);
            });
            // This timer starts together with the two-frame delay, not after it. At 60 frames a
            // second the scroll comes after about 33 ms, well within the 300 ms, so
            // _currentDisplayedFeature is already set when the details are shown.
            TalvexUtils::DelayedAction(kMobileDetailsDelay, [self] {
                if (!self) return;
                self->DisplayInfosUI(self->_currentDisplayedFeature, true, true);
                self->UpdateInAnimation({}, true);
            });
        });
        // The rest of the method is for desktop, where the details are shown at once.
        return;
    }
    DisplayInfosUI(_currentDisplayedFeature, true, true);
    UpdateInAnimation(
        [self] {
            if (!self) return;
            if (auto* carousel = self->Carousel()) carousel->UpdateGeometry();
            // Going back to the first page waits one more frame after the geometry update.
            TalvexUtils::NextFrameAction([self] {
                if (!self) return;
                if (auto* carousel = self->Carousel()) carousel->Desktop_ScrollToPage(0);
            });
        },
        true);
}

void UIComponent_Config::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    Engine::Handle<UIComponent_Config> self(this);
    // Hiding the panel and clearing _isActive are left to the callback handed to the animation, so
    // the panel is not hidden before the animation is asked to run.
    UpdateOutAnimation(
        [self] {
            if (!self) return;
            TalvexExtensions::ToggleVisibility(self->MainElement(), false);
            self->_isActive = false;
        },
        true);
}

// ---- language change --------------------------------------------------------------------------

void UIComponent_Config::ClearBuilt() {
    _featureList.clear();
    _featureElements.clear();
    _tooltipElements.clear();
    if (::UI::Element* variants = _variantsContainer.Get()) variants->Clear();
    if (::UI::Element* tooltips = _tooltipsContainer.Get()) tooltips->Clear();
}

// Rebuilds the tiles after the data was loaded anew, so that names, labels and prices are read
// again. Containers, subscriptions and the carousel object from Setup are kept; the carousel is
// initialized again for its new items.
void UIComponent_Config::PostInitNewAction() {
    if (!_setupDone) return;
    ClearBuilt();
    const auto* configuration = TalvexConfigurationManager::Instance();
    const std::vector<FeatureInfos> all =
        configuration ? configuration->GetAllFeatureInfos(_featureSetInfos.uid) : std::vector<FeatureInfos>{};
    const FeatureInfos first = all.empty() ? FeatureInfos{} : all.front();
    const FeatureInfos last = all.empty() ? FeatureInfos{} : all.back();
    for (const FeatureInfos& feature : all) BuildFeature(feature, first, last);
    for (const FeatureInfos& feature : all) {
        // Selects and binds the new tile. For a selected feature it also overwrites the entry in
        // _currentSelectedFeatureElements, which until then refers to the removed tile.
        RefreshFeature(feature);
        if (auto* carousel = Carousel()) {
            carousel->Init();
            // Swatches ("variant") and wide buttons ("variant-button") have tooltips of their width.
            const ::UI::Element* variant = VariantElement(feature.uid);
            if (variant && variant->GetName() == "variant") carousel->UpdateTooltipWidth(68.0f);
            else if (variant && variant->GetName() == "variant-button") carousel->UpdateTooltipWidth(242.0f);
            carousel->UpdateGeometry();
        }
    }
    // Selected elements were replaced: the marks now live on the new variants.
    for (auto it = _currentSelectedFeatureElements.begin(); it != _currentSelectedFeatureElements.end();)
        it = it->second ? std::next(it) : _currentSelectedFeatureElements.erase(it);
    // Needed last, because the visible list still refers to the old tiles until it is rebuilt.
    AfterRefresh();
}

// ---- the four panels with details --------------------------------------------------------------

void UIComponent_Config::SetupTooltipPriceAlone(::UI::Element* tooltip, const FeatureInfos& feature) {
    // Called with null when a feature has no tooltip, as SetupTooltipInstance passes the lookup
    // result straight on.
    if (!tooltip) return;
    const auto* pricing = Pricing::TalvexPricingManager::Instance();
    UpdateTextElementValue(tooltip->Q(_tooltipPriceElement),
                           pricing ? pricing->GetCurrentPrice(feature.uid).localized.value_or("") : "");
}

void UIComponent_ConfigTrim::SetupTooltipPrice(::UI::Element* tooltip, const FeatureInfos& feature) {
    SetupTooltipPriceAlone(tooltip, feature);
}

void UIComponent_ConfigColor::SetupTooltipPrice(::UI::Element* tooltip, const FeatureInfos& feature) {
    SetupTooltipPriceAlone(tooltip, feature);
}

void UIComponent_ConfigTrim::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    const auto* constants = TalvexConstants::Constants();
    // When the next view is the one held in Views.ConfigTrim, the panel stays up: no out
    // animation, no hiding, and _isActive keeps its value. For any other view, or without
    // constants, the base version runs.
    if (constants && newView && constants->Views.ConfigTrim.Get() == newView) return;
    UIComponent_Config::OnViewDeactivated(oldView, newView);
}

// In these four panels a selection also shows the feature's details on desktop, on each refresh of
// a selected tile and not just after a press.
void UIComponent_ConfigTrim::SelectFeatureUI(const FeatureInfos& feature) { SelectFeatureUIWithDetails(feature); }
void UIComponent_ConfigColor::SelectFeatureUI(const FeatureInfos& feature) { SelectFeatureUIWithDetails(feature); }
void UIComponent_ConfigWheels::SelectFeatureUI(const FeatureInfos& feature) { SelectFeatureUIWithDetails(feature); }
void UIComponent_ConfigInterior::SelectFeatureUI(const FeatureInfos& feature) { SelectFeatureUIWithDetails(feature); }

}  // namespace Talvex::UIComponents
