/*
 * Builds and configures the tweens behind the UI's transitions. The public overloads differ in
 * value type and in how the easing is given, and each passes its arguments to one template, Fade.
 * That template wraps the update callback, cleans the times, sets the easing and attaches the
 * optional callbacks before it returns the handle.
 */
#include "animations/UI_Animation.h"

#include <cmath>

#include "Tween/Shared.h"

namespace Talvex::Animations {

namespace {

// A curve without keys would hold every value at 0; such a preset plays linearly instead.
void ApplyEase(Tween::Handle& tween, const Tween::AnimationCurve& easing) {
    if (easing.Length() == 0) tween.SetEase(Tween::Ease::Linear);
    else tween.SetEase(easing);
}
void ApplyEase(Tween::Handle& tween, Tween::Ease easing) { tween.SetEase(easing); }

// Turns an unusable time into 0: -0.2, NaN and infinity all give 0, while 0.3 stays 0.3. Durations
// and delays both pass through here.
float Seconds(float s) { return std::isfinite(s) && s > 0.0f ? s : 0.0f; }

// Easing is a template parameter so that overload resolution picks the matching ApplyEase, for a
// curve or for a named ease.
template <class T, class Update, class Easing>
Tween::Handle Fade(Update onUpdate, T from, T to, float duration, float delay, const Easing& easing,
                   UI_Animation::Callback onStart, UI_Animation::Callback onComplete) {
    // Calling an empty std::function throws, so a missing update callback is tested for at each
    // step and the tween still runs its course.
    auto setter = [update = std::move(onUpdate)](T value) {
        if (update) update(value);
    };
    Tween::Handle tween = Tween::Shared().FromTo<T>(std::move(setter), from, to, Seconds(duration));
    tween.SetDelay(Seconds(delay)).SetUpdate(true);
    ApplyEase(tween, easing);
    if (onStart) tween.OnStart(std::move(onStart));
    if (onComplete) tween.OnComplete(std::move(onComplete));
    return tween;
}

}  // namespace

// The curve is handed on by reference and read while the tween is being set up.
Tween::Handle UI_Animation::FadeFloat(FloatUpdate onUpdate, float from, float to, float duration, float delay,
                                      const Tween::AnimationCurve& easing, Callback onStart, Callback onComplete) {
    return Fade<float>(std::move(onUpdate), from, to, duration, delay, easing, std::move(onStart), std::move(onComplete));
}
Tween::Handle UI_Animation::FadeFloat(FloatUpdate onUpdate, float from, float to, float duration, float delay,
                                      Tween::Ease easing, Callback onStart, Callback onComplete) {
    return Fade<float>(std::move(onUpdate), from, to, duration, delay, easing, std::move(onStart), std::move(onComplete));
}
Tween::Handle UI_Animation::FadeVector3(Vector3Update onUpdate, glm::vec3 from, glm::vec3 to, float duration, float delay,
                                        const Tween::AnimationCurve& easing, Callback onStart, Callback onComplete) {
    return Fade<glm::vec3>(std::move(onUpdate), from, to, duration, delay, easing, std::move(onStart),
                           std::move(onComplete));
}
Tween::Handle UI_Animation::FadeVector3(Vector3Update onUpdate, glm::vec3 from, glm::vec3 to, float duration, float delay,
                                        Tween::Ease easing, Callback onStart, Callback onComplete) {
    return Fade<glm::vec3>(std::move(onUpdate), from, to, duration, delay, easing, std::move(onStart),
                           std::move(onComplete));
}

}  // namespace Talvex::Animations
