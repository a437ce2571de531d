// The configurator panel's details and rows: the cross-fade of the feature on display into its
// details and description, the more-info buttons, and the rows' staggered entry and exit.
#include "ui/components/UIComponent_Config.h"

#include "Tween/Shared.h"
#include "UI/Controls.h"
#include "animations/TalvexExtensions.h"
#include "configuration/TalvexConfigurationManager.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;
using Animations::UI_AnimationTransitionObject;
using Configuration::TalvexConfigurationManager;

namespace {

// Details cross-fade: out, a short pause while the texts change, in again.
constexpr float kDetailsFadeDuration = 0.3f;
constexpr float kDetailsSwapPause = 0.05f;
// Row animations: each row enters this much after the one before it.
constexpr float kRowStagger = 0.1f;

// The labels come back in query order, and UpdateDetails fills them by position, so the order of
// the labels in the UI document decides which text lands where. A null element gives an empty
// list, which makes every size check there fail quietly.
std::vector<::UI::Element*> TextElements(::UI::Element* under) {
    std::vector<::UI::Element*> texts;
    if (!under) return texts;
    for (::UI::Label* label : under->Query<::UI::Label>()) texts.push_back(label);
    return texts;
}

// Fades an element's opacity over the details' duration; display follows, as Fade does.
Tween::Handle FadeElement(::UI::Element* element, bool fadeIn) {
    if (!element) return {};
    // The tween can outlive the element when the panel's elements are rebuilt during a fade. The
    // raw pointer is therefore used only while its life token has not expired.
    auto step = [element, life = element->Life()](float value) {
        if (life.expired()) return;
        TalvexExtensions::SetOpacity(element, value);
        TalvexExtensions::ToggleVisibility(element, value >= TalvexExtensions::VisibleThreshold);
    };
    const float from = element->ResolvedStyle().opacity;
    return Tween::Shared()
        .FromTo<float>(std::move(step), from, fadeIn ? 1.0f : 0.0f, kDetailsFadeDuration)
        .SetEase(Tween::Ease::InOutSine);
}

}  // namespace

// ---- details ----------------------------------------------------------------------------------

void UIComponent_Config::DisplayInfosUI(const FeatureInfos& feature, bool force, bool onViewActivated) {
    // Repeated calls for the feature already on display would restart the cross-fade; force lets a
    // caller redraw it anyway.
    if (!force && feature == _currentDisplayedFeature) return;
    const auto* configuration = TalvexConfigurationManager::Instance();
    FeatureInfos displayed;
    // The feature is looked up again by uid, so the panel shows the configuration's own record and
    // not the caller's copy. An empty uid, a uid the configuration doesn't know and a missing
    // configuration all leave displayed empty, which leads to the clearing branch below.
    if (configuration && !feature.uid.empty() && !configuration->TryGetFeatureInfos(feature.uid, displayed)) displayed = {};
    // Stored before any tween is built, because UpdateDetails takes no argument and reads this
    // field when the swap callback fires.
    _currentDisplayedFeature = displayed;
    if (_featureDisplayedEvent) _featureDisplayedEvent->Raise(displayed.uid);

    if (displayed.uid.empty()) {
        _currentDisplayedFeatureIndex = 0;
        for (const ElementRef& item : _detailsList) TalvexExtensions::ToggleVisibility(item.Get(), false);
        if (::UI::Element* description = _descriptionElement.Get())
            for (std::size_t i = 0; i < description->ChildCount(); ++i)
                TalvexExtensions::ToggleVisibility(description->ChildAt(i), false);
        if (_contentChangedEvent) _contentChangedEvent->Raise(std::string());
        return;
    }
    _currentDisplayedFeatureIndex = GetIndexOfFeature(displayed);
    // Only an active panel announces the content id here; a feature without data announces an
    // empty one.
    if (_isActive && _contentChangedEvent)
        _contentChangedEvent->Raise(displayed.featureData ? displayed.featureData->contentId.str() : std::string());

    // Clicks can come faster than a cross-fade ends. The running sequence is killed first, so that
    // two sequences don't drive the same opacities and an old swap callback doesn't fire in the
    // middle of the new fade.
    _animationTween.Kill();
    const bool mobile = IsMobile();
    std::vector<::UI::Element*> items;
    // FadeElement also switches display, so on mobile an item marked hide--narrow must stay out of
    // the list, or fading it in would make it visible.
    for (const ElementRef& item : _detailsList)
        if (::UI::Element* e = item.Get(); e && !(mobile && e->ClassListContains("hide--narrow"))) items.push_back(e);
    std::vector<::UI::Element*> descriptionChildren;
    ::UI::Element* description = _descriptionElement.Get();
    // This limits the fade-in only: the description's children are still faded out when the
    // description is not shown on mobile.
    const bool descriptionShown = description && !(mobile && description->ClassListContains("hide--narrow"));
    if (description)
        for (std::size_t i = 0; i < description->ChildCount(); ++i) descriptionChildren.push_back(description->ChildAt(i));

    Tween::Sequence sequence = Tween::Shared().NewSequence();
    float at = 0.0f;
    // A view that is just appearing has no earlier texts to fade out, so its swap comes at 0.05 s.
    // Otherwise the fade-out takes 0.3 s and the swap comes at 0.35 s.
    if (!onViewActivated) {
        for (::UI::Element* item : items) sequence.Insert(0.0f, FadeElement(item, false));
        for (::UI::Element* child : descriptionChildren) sequence.Insert(0.0f, FadeElement(child, false));
        at = kDetailsFadeDuration;
    }
    at += kDetailsSwapPause;
    // The sequence may still be running when the component goes away; the handle then tests false
    // and the callback does nothing.
    Engine::Handle<UIComponent_Config> self(this);
    sequence.InsertCallback(at, [self] {
        if (self) self->UpdateDetails();
    });
    for (::UI::Element* item : items) sequence.Insert(at, FadeElement(item, true));
    if (descriptionShown)
        for (::UI::Element* child : descriptionChildren) sequence.Insert(at, FadeElement(child, true));
    _animationTween = sequence;
}

void UIComponent_Config::UpdateDetails() {
    const auto& data = _currentDisplayedFeature.featureData;
    for (std::size_t i = 0; i < _detailsList.size(); ++i) {
        ::UI::Element* item = _detailsList[i].Get();
        if (!item) continue;
        // Items and details are paired by index. With three items and two details, the third item
        // gets a null entry, so its texts are emptied and its button is hidden.
        const Data::Data_DetailsElement* details = data && i < data->details.size() ? &data->details[i] : nullptr;
        const std::vector<::UI::Element*> texts = TextElements(item);
        if (texts.size() > 0) UpdateTextElementValue(texts[0], details ? details->title.str() : "");
        if (texts.size() > 1) UpdateTextElementValue(texts[1], details ? details->content.str() : "");

        if (::UI::Element* description = _descriptionElement.Get(); description && data) {
            const std::vector<::UI::Element*> lines = TextElements(description);
            const auto& d = data->description;
            // The number of labels in the description selects the layout: three take title,
            // content and link, two take title and content, and a single one takes the content
            // alone. Any other number leaves the texts as they are.
            if (lines.size() == 3) {
                UpdateTextElementValue(lines[0], d.title.str());
                UpdateTextElementValue(lines[1], d.content.str());
                UpdateTextElementValue(lines[2], d.link.str());
            } else if (lines.size() == 2) {
                UpdateTextElementValue(lines[0], d.title.str());
                UpdateTextElementValue(lines[1], d.content.str());
            } else if (lines.size() == 1) {
                UpdateTextElementValue(lines[0], d.content.str());
            }
        }

        // The button keeps the content id it opens as its user data.
        if (::UI::Element* button = item->Q(_infosButtonContainerId)) {
            const std::string contentId = details ? details->moreInfos.str() : "";
            // Clearing the user data matters as much as hiding the button: OnInfosButtonClicked
            // would otherwise still find the previous feature's content id.
            if (contentId.empty()) button->userData.reset();
            else button->userData = contentId;
            TalvexExtensions::ToggleVisibility(button, !contentId.empty());
        }
    }
}

void UIComponent_Config::OnInfosButtonClicked(::UI::Element* button) {
    // The pointer form of any_cast gives null, and doesn't throw, when the user data is empty or
    // holds another type. UpdateDetails must therefore keep storing a std::string.
    const std::string* contentId = button ? std::any_cast<std::string>(&button->userData) : nullptr;
    if (!contentId || contentId->empty()) return;
    if (auto* views = Views::TalvexViewManager::Instance()) views->ActivateTooltip(*contentId, button);
    InfoOpen = true;
}

void UIComponent_Config::OnMouseDown() {
    // The flag limits this to tooltips opened through the info button; without it, each mouse
    // press would ask the view manager to close a tooltip.
    if (!InfoOpen) return;
    if (auto* views = Views::TalvexViewManager::Instance()) views->DeActivateTooltip();
    InfoOpen = false;
}

// ---- row animations ---------------------------------------------------------------------------

void UIComponent_Config::SetupAnimationTransitions() {
    // Emptied before the check for the main element, so a repeated setup neither doubles the rows
    // nor keeps transitions for elements that were replaced.
    _rowAnimationTransitions.clear();
    _carouselAnimationTransition.reset();
    ::UI::Element* main = MainElement();
    if (!main) return;
    const auto& presets = TransitionProperties();
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    auto build = [&](::UI::Element* element) {
        auto position = presets.InstantiateConfiguratorTextPosition(up, 0.0f, 0.0f);
        auto transition = std::make_unique<UI_AnimationTransitionObject>(
            element, position, presets.InstantiateConfiguratorTextOpacity(0.0f, 0.0f));
        // The element starts transparent and displaced, ready for its first entry. The transition
        // has to exist before this, as Displace takes the resting position from it.
        TalvexExtensions::SetOpacity(element, 0.0f);
        Displace(element, transition->DefaultPosition(), position.direction * position.distance);
        return transition;
    };
    ::UI::Element* wrapper = Find(_variantCarouselWrapperElementId, main);
    const bool mobile = IsMobile();
    for (::UI::Element* row : main->Query({}, _configuratorRowClass)) {
        // The wrapper has its own transition, so taking it as a row too would animate it twice.
        // Rows hidden on mobile are left out so that they don't use up a stagger step.
        if (row == wrapper || (mobile && row->ClassListContains("hide--narrow"))) continue;
        _rowAnimationTransitions.push_back(build(row));
    }
    if (wrapper) _carouselAnimationTransition = build(wrapper);
}

void UIComponent_Config::UpdateInAnimation(std::function<void()> onComplete, bool animateVariantsRow) {
    const std::size_t rows = _rowAnimationTransitions.size();
    for (std::size_t i = 0; i < rows; ++i) {
        const float delay = static_cast<float>(i) * kRowStagger;
        // The completion callback rides on the last row only when the variants row is not
        // animated; otherwise the carousel, which enters after the rows, carries it.
        const bool last = i + 1 == rows;
        _rowAnimationTransitions[i]->PlayFadeInPosition({}, {}, delay);
        _rowAnimationTransitions[i]->PlayFadeInOpacity({}, !animateVariantsRow && last ? onComplete : nullptr, false, delay);
    }
    if (animateVariantsRow && _carouselAnimationTransition) {
        // With three rows the delays are 0, 0.1 and 0.2 s, and the carousel follows at 0.3 s.
        const float delay = static_cast<float>(rows) * kRowStagger;
        _carouselAnimationTransition->PlayFadeInPosition({}, {}, delay);
        _carouselAnimationTransition->PlayFadeInOpacity({}, onComplete, false, delay);
    } else if (rows == 0 && onComplete) {
        // With nothing to animate, no tween would ever report the end, so the caller is told at
        // once.
        onComplete();
    }
}

void UIComponent_Config::UpdateOutAnimation(std::function<void()> onComplete, bool animateVariantsRow) {
    const std::size_t rows = _rowAnimationTransitions.size();
    // The index is unsigned, so it is tested before it is decremented: three rows give 2, 1, 0 and
    // no rows give no pass. The last row starts first and, without the variants row, carries the
    // callback.
    for (std::size_t i = rows; i-- > 0;) {
        _rowAnimationTransitions[i]->PlayFadeOutPosition();
        _rowAnimationTransitions[i]->PlayFadeOutOpacity({}, !animateVariantsRow && i + 1 == rows ? onComplete : nullptr);
    }
    if (animateVariantsRow && _carouselAnimationTransition) {
        _carouselAnimationTransition->PlayFadeOutPosition();
        _carouselAnimationTransition->PlayFadeOutOpacity({}, onComplete);
    } else if (rows == 0 && onComplete) {
        onComplete();
    }
    // Hover states are cleared as soon as the exit starts, without waiting for the fades.
    ClearTooltipHovers();
}

}  // namespace Talvex::UIComponents
