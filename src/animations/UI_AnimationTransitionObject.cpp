/*
 * Moves, fades and resizes one target, either a UI element or a 3D text label, between its rest
 * values and an "out" state. The constructors record the rest values, and the play methods use
 * them as the end of a fade-in. Position, opacity and height each have their own tween, so the
 * three can run together, while a new transition of one kind first ends the previous one of that
 * kind. Reads and writes go through Element() and Label(), so a target that has gone is skipped.
 */
#include "animations/UI_AnimationTransitionObject.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "Engine/GameObject.h"
#include "UI/Element.h"
#include "animations/UI_Animation.h"

namespace Talvex::Animations {

namespace {

// Below this an element counts as invisible and is taken out of the layout.
constexpr float VisibleThreshold = 0.01f;
// A squared distance, compared with a dot product to avoid a square root: 1e-10 corresponds to a
// distance of 0.00001.
constexpr float SamePositionSquared = 1e-10f;

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The rest values are taken once the target is stored, and before a transition of this object has
// changed it. The other constructors follow the same order.
UI_AnimationTransitionObject::UI_AnimationTransitionObject(UI::Element* element, const Position& position,
                                                           const Opacity& opacity)
    : _visualElement(element), _positionTransitionProperties(position), _opacityTransitionProperties(opacity) {
    TakeRestValues();
}

UI_AnimationTransitionObject::UI_AnimationTransitionObject(UI::Element* element, const Position& position)
    : _visualElement(element), _positionTransitionProperties(position) {
    TakeRestValues();
}

UI_AnimationTransitionObject::UI_AnimationTransitionObject(UI::Element* element, const Opacity& opacity)
    : _visualElement(element), _opacityTransitionProperties(opacity) {
    TakeRestValues();
}

UI_AnimationTransitionObject::UI_AnimationTransitionObject(TalvexTextLabel* label, const Position& position,
                                                           const Opacity& opacity)
    : _textLabel(label), _positionTransitionProperties(position), _opacityTransitionProperties(opacity) {
    TakeRestValues();
}

UI_AnimationTransitionObject::UI_AnimationTransitionObject(UI::Element* element, const Height& height,
                                                           const Opacity& opacity)
    : _visualElement(element), _heightTransitionProperties(height), _opacityTransitionProperties(opacity) {
    TakeRestValues();
}

// The tween callbacks capture this, so a tween left running would write through a destroyed
// object.
UI_AnimationTransitionObject::~UI_AnimationTransitionObject() {
    _positionTween.Kill();
    _opacityTween.Kill();
    _heightTween.Kill();
}

void UI_AnimationTransitionObject::TakeRestValues() {
    // The life token has to be stored first, because Element() returns null for as long as the
    // token is expired.
    if (_visualElement) _elementLife = _visualElement->Life();
    if (auto* e = Element()) {
        const auto& resolved = e->ResolvedStyle();
        _elementDefaultPosition = glm::vec3(resolved.translateX.value, resolved.translateY.value, 0.0f);
        // A translate in the element's own style replaces the resolved one. CurrentPosition reads
        // that same style entry, so the two values can be compared.
        if (const auto* t = e->Style().Find(UI::PropertyId::Translate))
            _elementDefaultPosition = glm::vec3(t->length.value, t->length2.value, 0.0f);
        _elementDefaultHeight = e->Layout().height;
        // Layout height comes first; the styled height is used when layout has none yet. For
        // example, a layout height of 0 with a styled height of 40 gives a rest height of 40.
        if (const auto* h = e->Style().Find(UI::PropertyId::Height); h && _elementDefaultHeight <= 0.0f)
            _elementDefaultHeight = h->length.value;
        _elementDefaultOpacity = CurrentOpacity();
    } else if (auto* label = Label()) {
        _elementDefaultPosition = label->GetGameObject()->GetTransform().localPosition;
        _elementDefaultHeight = label->height;
        _elementDefaultOpacity = label->color.a;
    }
}

// The raw pointer is handed out just while the life token is valid, so callers fetch it again for
// each use instead of keeping it.
UI::Element* UI_AnimationTransitionObject::Element() const {
    return _visualElement && !_elementLife.expired() ? _visualElement : nullptr;
}

// Changes where later position fades begin or end. A tween already running keeps the end points it
// was given.
void UI_AnimationTransitionObject::SetDefaultPosition(glm::vec3 position) {
    if (Attached() && Finite(position)) _elementDefaultPosition = position;
}

void UI_AnimationTransitionObject::SetDefaultHeight(float height) {
    if (Attached() && std::isfinite(height)) _elementDefaultHeight = height;
}

// An element without a translate of its own counts as being at its rest position, so a fade-in
// finds nothing to do for it.
glm::vec3 UI_AnimationTransitionObject::CurrentPosition() const {
    if (auto* e = Element()) {
        if (const auto* t = e->Style().Find(UI::PropertyId::Translate)) return {t->length.value, t->length2.value, 0.0f};
        return _elementDefaultPosition;
    }
    if (auto* label = Label()) return label->GetGameObject()->GetTransform().localPosition;
    return _elementDefaultPosition;
}

// The element's own style wins over the resolved value, so an opacity just written by SetOpacity
// is what gets read back.
float UI_AnimationTransitionObject::CurrentOpacity() const {
    if (auto* e = Element()) {
        if (const auto* o = e->Style().Find(UI::PropertyId::Opacity)) return o->number;
        return e->ResolvedStyle().opacity;
    }
    if (auto* label = Label()) return label->color.a;
    return 0.0f;
}

// Without a height in its own style an element reports its rest height, which PlayFadeInHeight
// takes as fully open.
float UI_AnimationTransitionObject::CurrentHeight() const {
    if (auto* e = Element()) {
        if (const auto* h = e->Style().Find(UI::PropertyId::Height)) return h->length.value;
        return _elementDefaultHeight;
    }
    if (auto* label = Label()) return label->height;
    return 0.0f;
}

// An element takes x and y as pixels and drops z; a label takes all three as its local position. A
// value that is not finite is ignored and the target stays where it is.
void UI_AnimationTransitionObject::SetPosition(glm::vec3 position) {
    if (!Finite(position)) return;
    if (auto* e = Element()) e->Style().SetTranslate(UI::Length::Px(position.x), UI::Length::Px(position.y));
    else if (auto* label = Label()) label->GetGameObject()->GetTransform().localPosition = position;
}

void UI_AnimationTransitionObject::SetShown(bool shown) {
    if (auto* e = Element()) e->Style().SetDisplay(shown ? UI::Display::Flex : UI::Display::None);
    else if (auto* label = Label()) label->GetGameObject()->SetActive(shown);
}

// With hideIfInvisible, 0.009 hides the target and 0.01 shows it again. Without it the display
// state is left alone, so a hidden target stays hidden whatever its opacity.
void UI_AnimationTransitionObject::SetOpacity(float opacity, bool hideIfInvisible) {
    if (!std::isfinite(opacity)) return;
    if (auto* e = Element()) e->Style().SetOpacity(opacity);
    else if (auto* label = Label()) label->color.a = opacity;
    if (hideIfInvisible) SetShown(opacity >= VisibleThreshold);
}

void UI_AnimationTransitionObject::SetHeight(float height) {
    if (!std::isfinite(height)) return;
    if (auto* e = Element()) e->Style().SetHeight(UI::Length::Px(height));
    else if (auto* label = Label()) label->height = height;
    // Height has no opt-out: a target at 0 is hidden, and it is shown again once the height
    // reaches 0.01.
    SetShown(height >= VisibleThreshold);
}

// The play methods call this before they read the current value, so they compare against what the
// ended tween left behind. Resetting the handle also means an early return leaves no old tween in
// the member.
void UI_AnimationTransitionObject::EndTween(Tween::Handle& tween) {
    if (tween.IsActive()) tween.Complete();
    tween.Reset();
}

// addDelay is added to the configured delay: 0.2 plus 0.1 waits 0.3 seconds. A negative sum is
// turned into 0 when the tween is built.
void UI_AnimationTransitionObject::PlayPosition(glm::vec3 from, glm::vec3 to, Callback onStart, Callback onComplete,
                                                float addDelay) {
    const Position& p = _positionTransitionProperties;
    _positionTween = UI_Animation::FadePosition([this](glm::vec3 v) { SetPosition(v); }, from, to, p.duration,
                                                p.delay + addDelay, p.easing, std::move(onStart), std::move(onComplete));
}

// Starts from the offset point, not from the current position. With rest (0, 0, 0), direction (0,
// 1, 0) and distance 20 it runs from (0, 20, 0) to (0, 0, 0).
void UI_AnimationTransitionObject::PlayFadeInPosition(Callback onStart, Callback onComplete, float addDelay) {
    EndTween(_positionTween);
    if (!Attached()) return;
    const glm::vec3 rest = _elementDefaultPosition;
    const glm::vec3 offset = _positionTransitionProperties.direction * _positionTransitionProperties.distance;
    const glm::vec3 d = CurrentPosition() - rest;
    // A target already at rest is left there, and neither callback is run.
    if (glm::dot(d, d) < SamePositionSquared) return;
    PlayPosition(rest + offset, rest, std::move(onStart), std::move(onComplete), addDelay);
}

// The mirror of the fade-in: it runs from rest to the offset point and is skipped when the target
// is already at that point.
void UI_AnimationTransitionObject::PlayFadeOutPosition(Callback onStart, Callback onComplete, float addDelay) {
    EndTween(_positionTween);
    if (!Attached()) return;
    const glm::vec3 rest = _elementDefaultPosition;
    const glm::vec3 target = rest + _positionTransitionProperties.direction * _positionTransitionProperties.distance;
    const glm::vec3 d = CurrentPosition() - target;
    if (glm::dot(d, d) < SamePositionSquared) return;
    PlayPosition(rest, target, std::move(onStart), std::move(onComplete), addDelay);
}

void UI_AnimationTransitionObject::PlayFadeInOpacity(Callback onStart, Callback onComplete, bool hideIfInvisible,
                                                     float addDelay) {
    EndTween(_opacityTween);
    if (!Attached()) return;
    // Goes from the present opacity to the recorded one, which need not be 1: a label authored at
    // 0.8 fades back to 0.8.
    const float from = CurrentOpacity(), to = _elementDefaultOpacity;
    if (from == to) return;
    const Opacity& p = _opacityTransitionProperties;
    _opacityTween = UI_Animation::FadeOpacity([this, hideIfInvisible](float v) { SetOpacity(v, hideIfInvisible); },
                                              from, to, p.duration, p.delay + addDelay, p.easing, std::move(onStart),
                                              std::move(onComplete));
}

// Unlike the fade-in, this has no test for being there already. From 0 it still runs a tween from
// 0 to 0, so the callbacks are attached and hideIfInvisible can take effect.
void UI_AnimationTransitionObject::PlayFadeOutOpacity(Callback onStart, Callback onComplete, bool hideIfInvisible,
                                                      float addDelay) {
    EndTween(_opacityTween);
    if (!Attached()) return;
    const Opacity& p = _opacityTransitionProperties;
    _opacityTween = UI_Animation::FadeOpacity([this, hideIfInvisible](float v) { SetOpacity(v, hideIfInvisible); },
                                              CurrentOpacity(), 0.0f, p.duration, p.delay + addDelay, p.easing,
                                              std::move(onStart), std::move(onComplete));
}

// Opens from 0 to the rest height whatever the height is now. With a rest height of 40, a target
// at 0 grows to 40, and one at exactly 40 is skipped without callbacks.
void UI_AnimationTransitionObject::PlayFadeInHeight(Callback onStart, Callback onComplete, float addDelay) {
    EndTween(_heightTween);
    if (!Attached()) return;
    if (CurrentHeight() == _elementDefaultHeight) return;
    const Height& p = _heightTransitionProperties;
    _heightTween = UI_Animation::FadeHeight([this](float v) { SetHeight(v); }, 0.0f, _elementDefaultHeight, p.duration,
                                            p.delay + addDelay, p.easing, std::move(onStart), std::move(onComplete));
}

void UI_AnimationTransitionObject::PlayFadeOutHeight(Callback onStart, Callback onComplete, float addDelay) {
    EndTween(_heightTween);
    if (!Attached()) return;
    // Already closed, so there is nothing to play and the callbacks are dropped. Any other height
    // starts again from the full rest height.
    if (CurrentHeight() == 0.0f) return;
    const Height& p = _heightTransitionProperties;
    _heightTween = UI_Animation::FadeHeight([this](float v) { SetHeight(v); }, _elementDefaultHeight, 0.0f, p.duration,
                                            p.delay + addDelay, p.easing, std::move(onStart), std::move(onComplete));
}

}  // namespace Talvex::Animations
