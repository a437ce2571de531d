/*
 * Runs a touch menu whose icons lead to the configurator steps and show the picture of the feature
 * chosen there. Set-up stores the icons by feature-set id, subscribes to configuration changes and
 * builds one animation for the whole menu plus a separate one for each button. It leaves the menu
 * and the buttons transparent, so they appear only once an activation plays those animations. The
 * configuration handler walks the icon map and sets or clears each icon's picture and mark.
 */
#include "ui/components/UIComponent_TouchConfigMenu.h"

#include "UI/Controls.h"
#include "animations/TalvexExtensions.h"
#include "configuration/TalvexConfigurationManager.h"
#include "configuration/TalvexFeature.h"
#include "core/TalvexConstants.h"
#include "ui/components/ComponentSubscriptions.h"
#include "ui/components/ConfigSteps.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {
// Picks the elements that fade one by one. The choice goes by class and not by the icon ids, so a
// button that is no step icon joins in if it carries the class.
constexpr const char* IconButtonClass = "btn-icon";
constexpr float IconStagger = 0.1f;     // seconds between one icon's fade and the next
constexpr float IconFadeInDelay = 0.1f;  // the icons follow the menu in
constexpr float MenuFadeOutDelay = 0.2f;  // the icons go first, then the menu

// An unset feature set gives an empty id, which set-up keeps out of the icon map.
std::string SetId(const FeatureSetRef& set) { return set ? set->FeatureSetID : std::string(); }
}  // namespace

void UIComponent_TouchConfigMenu::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    const auto* c = TalvexConstants::Constants();
    // Without a main element or constants no animation is built, and activation and deactivation
    // then return at once.
    if (!main || !c) return;
    const auto& f = c->Features;
    // Kept as a field because the configuration handler compares the map's keys with it to
    // recognise the trim step.
    _trimSetId = SetId(f.Trim);
    // The trim row must stay first: the loop tells the trim step by its position, not by its id.
    const std::tuple<const std::string*, Engine::Handle<TalvexViewSO>*, std::string> icons[] = {
        {&_trimIconElement, &_configTrimViewSO, _trimSetId},
        {&_colorIconElement, &_configColorViewSO, SetId(f.Color)},
        {&_wheelsIconElement, &_configWheelsViewSO, SetId(f.Wheels)},
        {&_interiorIconElement, &_configInteriorViewSO, SetId(f.Interior)},
        {&_packagesIconElement, &_configPackagesViewSO, SetId(f.Packages)},
        {&_accessoriesIconElement, &_configAccessoriesViewSO, SetId(f.Accessories)},
    };
    // Emptied first because try_emplace would keep an icon from an earlier set-up under the same
    // id.
    _configuratorStepIcons.clear();
    Engine::Handle<UIComponent_TouchConfigMenu> self(this);
    bool first = true;
    for (const auto& [name, viewField, setId] : icons) {
        const bool isTrim = first;
        first = false;
        auto* icon = main->Q<::UI::Image>(*name);
        if (!icon) continue;
        // An icon without a feature set still leads to its view, but the configuration handler
        // never reaches it, so its picture and mark stay as they are.
        if (!setId.empty()) _configuratorStepIcons.try_emplace(setId, icon);
        // Copied into the callback, so the icon keeps the target it had at set-up.
        Engine::Handle<TalvexViewSO> view = *viewField;
        icon->RegisterCallback<::UI::PointerUpEvent>([self, view, isTrim](::UI::PointerUpEvent& e) {
            if (self && e.button == 0) self->OnIconReleased(view, isTrim);
        });
    }
    if (::UI::Element* reset = Find(_resetIconElement, main)) {
        // Any button: the reset icon is a touch target only.
        reset->RegisterCallback<::UI::PointerUpEvent>([](::UI::PointerUpEvent&) {
            const auto* constants = TalvexConstants::Constants();
            auto* views = Views::TalvexViewManager::Instance();
            if (views && constants && constants->Views.Reset) views->ChangeView(constants->Views.Reset.Get());
        });
    }
    SubscribeConfigurationChanged(this, &UIComponent_TouchConfigMenu::OnConfigurationChanged);

    const auto& presets = TransitionProperties();
    const auto position = presets.InstantiateGlobalInterfacePosition({0.0f, 1.0f, 0.0f}, 1.0f, 0.0f);
    _animationGlobalMobile = std::make_unique<Animations::UI_AnimationTransitionObject>(
        main, position, presets.InstantiateGlobalInterfaceOpacity(1.0f, 0.0f));
    _animationElementsMobile.clear();
    const std::vector<::UI::Element*> buttons = main->Query({}, IconButtonClass);
    // The delay grows with the button's place in the query result: the first gets 0 s, the second
    // 0.1 s and the fourth 3 * 0.1 = 0.3 s.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        _animationElementsMobile.push_back(std::make_unique<Animations::UI_AnimationTransitionObject>(
            buttons[i], presets.InstantiateSummaryItemPosition({0.0f, 1.0f, 0.0f}, 1.0f, 0.0f),
            presets.InstantiateSummaryItemOpacity(1.0f, static_cast<float>(i) * IconStagger)));
    }
    // Transparent and below its place until the first view that lists it brings it in. The
    // rest values are taken above, so this can be done at once rather than a frame later.
    TalvexExtensions::SetOpacity(main, 0.0f);
    // The offset comes from the same preset the slide was built with, so the menu waits at that
    // preset's full distance from its rest place.
    Displace(main, _animationGlobalMobile->DefaultPosition(), position.direction * position.distance);
    // The buttons need their own zero opacity, or they would come in with the menu instead of
    // after it.
    for (::UI::Element* button : buttons) TalvexExtensions::SetOpacity(button, 0.0f);
}

void UIComponent_TouchConfigMenu::OnIconReleased(const Engine::Handle<TalvexViewSO>& view, bool isTrim) {
    // In the order flow the trim icon does not respond; the other icons still change the view.
    if (isTrim && ConfigSteps::IsOrderFlow()) return;
    auto* views = Views::TalvexViewManager::Instance();
    if (views && view) views->ChangeView(view.Get());
}

void UIComponent_TouchConfigMenu::OnConfigurationChanged() {
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    if (!configuration) return;
    const bool orderFlow = ConfigSteps::IsOrderFlow();
    for (const auto& [setId, iconRef] : _configuratorStepIcons) {
        ::UI::Element* icon = iconRef.Get();
        if (!icon) continue;
        Configuration::FeatureSetInfos set;
        configuration->TryGetFeatureSetInfos(setId, set);
        const auto& selected = configuration->GetSelectedFeatures(set);
        // In the order flow the trim counts as modified even when the user has not touched it, so
        // its selected feature is shown from the start.
        const bool modified = configuration->HasBeenModified(set) || (orderFlow && setId == _trimSetId);
        const Render::Texture2D* thumbnail = nullptr;
        // One picture stands for the whole set: with three features selected, the first in the
        // selection's order supplies it.
        if (modified && !selected.empty()) thumbnail = selected.begin()->thumbnail.Get();
        // Tests the selection and not the thumbnail, so a step whose feature has no picture is
        // still marked as selected.
        if (modified && !selected.empty()) {
            // A feature without a picture leaves the icon's own artwork.
            if (thumbnail) icon->Style().SetBackgroundImage(thumbnail->Name());
            else icon->Style().Remove(::UI::PropertyId::BackgroundImage);
            // The mark goes on the icon's parent, while the picture goes on the icon itself.
            if (::UI::Element* parent = icon->Parent()) parent->AddToClassList(_selectedClass);
        } else {
            // Undoes both effects, so a step that is no longer modified, or has nothing selected,
            // drops its earlier picture and mark.
            icon->Style().Remove(::UI::PropertyId::BackgroundImage);
            if (::UI::Element* parent = icon->Parent()) parent->RemoveFromClassList(_selectedClass);
        }
    }
}

void UIComponent_TouchConfigMenu::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (!_animationGlobalMobile) return;
    _animationGlobalMobile->PlayFadeInPosition();
    _animationGlobalMobile->PlayFadeInOpacity({}, {}, true);
    // The buttons' opacity is separate from the menu's, so each has to be faded in on its own.
    for (const auto& icon : _animationElementsMobile) icon->PlayFadeInOpacity({}, {}, false, IconFadeInDelay);
}

void UIComponent_TouchConfigMenu::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (!_animationGlobalMobile) return;
    // The slide and the fade of the menu get the same delay so that they leave together; the
    // buttons below get none and therefore start first.
    _animationGlobalMobile->PlayFadeOutPosition({}, {}, MenuFadeOutDelay);
    _animationGlobalMobile->PlayFadeOutOpacity({}, {}, true, MenuFadeOutDelay);
    for (const auto& icon : _animationElementsMobile) icon->PlayFadeOutOpacity();
}

}  // namespace Talvex::UIComponents
