#pragma once
// Fades one UI element (or one 3D text label) in and out by position, opacity or height with the
// presets it was built with, at most one tween per channel: a new fade on a channel first brings
// the running one to its end. The rest values are taken when it is built.
//
// Element positions are its translate, in layout pixels with y growing downwards; a label's are
// its object's local position. A value not set inline on the element counts as its rest value.
// An element taken out of its document, or a label destroyed, makes every fade do nothing.
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "Engine/Object.h"
#include "Tween/Manager.h"
#include "animations/TalvexTextLabel.h"
#include "core/UI_AnimationTransitionProperties.h"

namespace UI {
class Element;
}

namespace Talvex::Animations {

class UI_AnimationTransitionObject {
public:
    using Position = UI_AnimationTransitionProperties::Position;
    using Opacity = UI_AnimationTransitionProperties::Opacity;
    using Height = UI_AnimationTransitionProperties::Height;
    using Callback = std::function<void()>;

    UI_AnimationTransitionObject(UI::Element* element, const Position& position, const Opacity& opacity);
    UI_AnimationTransitionObject(UI::Element* element, const Position& position);
    UI_AnimationTransitionObject(UI::Element* element, const Opacity& opacity);
    UI_AnimationTransitionObject(TalvexTextLabel* label, const Position& position, const Opacity& opacity);
    UI_AnimationTransitionObject(UI::Element* element, const Height& height, const Opacity& opacity);
    // Running tweens stop where they are: their callbacks may refer to the owner going away.
    ~UI_AnimationTransitionObject();
    UI_AnimationTransitionObject(const UI_AnimationTransitionObject&) = delete;
    UI_AnimationTransitionObject& operator=(const UI_AnimationTransitionObject&) = delete;

    void SetDefaultPosition(glm::vec3 position);
    void SetDefaultHeight(float height);

    void PlayFadeInPosition(Callback onStart = {}, Callback onComplete = {}, float addDelay = 0.0f);
    void PlayFadeOutPosition(Callback onStart = {}, Callback onComplete = {}, float addDelay = 0.0f);
    void PlayFadeInOpacity(Callback onStart = {}, Callback onComplete = {}, bool hideIfInvisible = false, float addDelay = 0.0f);
    void PlayFadeOutOpacity(Callback onStart = {}, Callback onComplete = {}, bool hideIfInvisible = false, float addDelay = 0.0f);
    void PlayFadeInHeight(Callback onStart = {}, Callback onComplete = {}, float addDelay = 0.0f);
    void PlayFadeOutHeight(Callback onStart = {}, Callback onComplete = {}, float addDelay = 0.0f);

    glm::vec3 DefaultPosition() const { return _elementDefaultPosition; }
    float DefaultHeight() const { return _elementDefaultHeight; }
    float DefaultOpacity() const { return _elementDefaultOpacity; }
    const Tween::Handle& PositionTween() const { return _positionTween; }
    const Tween::Handle& OpacityTween() const { return _opacityTween; }
    const Tween::Handle& HeightTween() const { return _heightTween; }

    // What the fades read and write, for an element or a label.
    glm::vec3 CurrentPosition() const;
    float CurrentOpacity() const;
    float CurrentHeight() const;

private:
    UI::Element* Element() const;  // null once its document has taken it out
    TalvexTextLabel* Label() const { return _textLabel.Get(); }
    bool Attached() const { return Element() || Label(); }
    void TakeRestValues();
    void SetPosition(glm::vec3 position);
    void SetOpacity(float opacity, bool hideIfInvisible);
    void SetHeight(float height);
    void SetShown(bool shown);
    static void EndTween(Tween::Handle& tween);
    void PlayPosition(glm::vec3 from, glm::vec3 to, Callback onStart, Callback onComplete, float addDelay);

    UI::Element* _visualElement = nullptr;
    std::weak_ptr<const void> _elementLife;
    Engine::Handle<TalvexTextLabel> _textLabel;
    glm::vec3 _elementDefaultPosition{0.0f};
    float _elementDefaultHeight = 0.0f;
    float _elementDefaultOpacity = 1.0f;
    Position _positionTransitionProperties;
    Height _heightTransitionProperties;
    Opacity _opacityTransitionProperties;
    Tween::Handle _positionTween, _opacityTween, _heightTween;
};

}  // namespace Talvex::Animations
