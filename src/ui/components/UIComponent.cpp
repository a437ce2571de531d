/*
 * Binds a component asset to one UI document and gives derived components their shared tools:
 * element lookup, the standard slide and the configurator step test. Init stores the elements with
 * their life tokens, then calls Setup, where a component can build its slide; the show and hide
 * calls do nothing until it has. Reset reopens Init for the next document.
 */
#include "ui/components/UIComponent.h"

#include <algorithm>

#include "Engine/Log.h"
#include "animations/TalvexExtensions.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent::Init(TalvexView* view, ::UI::Element* mainRoot) {
    if (_isSetupDone) return;
    _view = view;
    _root = mainRoot;
    // The document owns its elements, so the raw pointer is kept with a weak token; Root() reads
    // as null once that token expires.
    _rootLife = mainRoot ? mainRoot->Life() : std::weak_ptr<const void>();
    _mainElement = nullptr;
    _mainLife.reset();
    // Drops a slide built on the previous document's main element before Setup can build a new
    // one.
    _slideTransition.reset();
    if (!_mainElementId.empty() && mainRoot) {
        _mainElement = mainRoot->Q(_mainElementId);
        if (_mainElement) _mainLife = _mainElement->Life();
    }
    // Hidden before Setup runs, so a component that wants its element visible at once can show it
    // there.
    TalvexExtensions::ToggleVisibility(MainElement(), false);
    Setup(mainRoot);
    _isSetupDone = true;
    // Without this registration _isSetupDone stays true after the scene goes, and the next Init
    // returns at its first line.
    if (auto* manager = Views::TalvexViewManager::Instance()) manager->AddVariableSO(this);
    else Engine::Log::Warning("UIComponent '" + Name() + "': no view manager; it is not set up again on the next scene");
}

void UIComponent::Setup(::UI::Element*) {}
void UIComponent::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {}
void UIComponent::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {}

const UI_AnimationTransitionProperties& UIComponent::TransitionProperties() {
    static const UI_AnimationTransitionProperties none{};
    const auto* constants = TalvexConstants::Constants();
    return constants ? constants->UI.AnimationTransitionProperties : none;
}

::UI::Element* UIComponent::Find(const std::string& name, ::UI::Element* under) const {
    ::UI::Element* scope = under ? under : Root();
    return scope && !name.empty() ? scope->Q(name) : nullptr;
}

// Uses x and y alone; z is dropped. A rest of (10, 0) with an offset of (0, 40) gives a translate
// of (10, 40).
void UIComponent::Displace(::UI::Element* element, glm::vec3 rest, glm::vec3 offset) {
    if (!element) return;
    const glm::vec3 at = rest + offset;
    element->Style().SetTranslate(::UI::Length::Px(at.x), ::UI::Length::Px(at.y));
}

void UIComponent::BuildStandardSlideTransition(glm::vec3 direction) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    const auto& presets = TransitionProperties();
    const auto position = presets.InstantiateGlobalInterfacePosition(direction, 1.0f, 0.0f);
    _slideTransition = std::make_unique<Animations::UI_AnimationTransitionObject>(
        main, position, presets.InstantiateGlobalInterfaceOpacity(1.0f, 0.0f));
    TalvexExtensions::SetOpacity(main, 0.0f);
    // Starts from the rest position held by the transition object, so the object has to exist
    // before the element is moved.
    Displace(main, _slideTransition->DefaultPosition(), position.direction * position.distance);
}

void UIComponent::ShowStandardSlide() {
    if (!_slideTransition) return;
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    _slideTransition->PlayFadeInOpacity({}, {}, true);
    _slideTransition->PlayFadeInPosition();
}

void UIComponent::HideStandardSlide() {
    if (!_slideTransition) return;
    _slideTransition->PlayFadeOutOpacity({}, {}, true);
    Engine::Handle<UIComponent> self(this);
    // The element stays visible until the position fade reports its end, since hiding it at once
    // would cut the slide off. The handle covers an asset that is gone by then.
    _slideTransition->PlayFadeOutPosition({}, [self] {
        if (self) TalvexExtensions::ToggleVisibility(self->MainElement(), false);
    });
}

bool UIComponent::IsPersistentAcrossSteps(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    const auto* constants = TalvexConstants::Constants();
    // With null views ruled out here, an empty entry in ConfigSteps cannot match either of them.
    if (!constants || !oldView || !newView) return false;
    const auto& steps = constants->Views.ConfigSteps;
    auto listed = [&](const TalvexViewSO* view) {
        return std::any_of(steps.begin(), steps.end(), [view](const auto& step) { return step.Get() == view; });
    };
    return listed(oldView) && listed(newView);
}

bool UIComponent::IsMobile() {
    const auto* state = TalvexStateManager::Instance();
    return state && state->IsMobilePlatform();
}

}  // namespace Talvex::UIComponents
