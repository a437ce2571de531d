#pragma once
// The UI's small tween operations: one value from `from` to `to` after a delay, along a curve,
// reported to `onUpdate` at every step, on real time so a slowed game does not slow the UI.
// Missing callbacks are skipped; the tween is returned for the caller to keep, kill or sequence.
#include <functional>

#include <glm/vec3.hpp>

#include "Tween/AnimationCurve.h"
#include "Tween/Ease.h"
#include "Tween/Manager.h"

namespace Talvex::Animations {

class UI_Animation {
public:
    using FloatUpdate = std::function<void(float)>;
    using Vector3Update = std::function<void(glm::vec3)>;
    using Callback = std::function<void()>;

    static Tween::Handle FadeFloat(FloatUpdate onUpdate, float from, float to, float duration, float delay,
                                   const Tween::AnimationCurve& easing, Callback onStart = {}, Callback onComplete = {});
    static Tween::Handle FadeFloat(FloatUpdate onUpdate, float from, float to, float duration, float delay,
                                   Tween::Ease easing, Callback onStart = {}, Callback onComplete = {});
    static Tween::Handle FadeVector3(Vector3Update onUpdate, glm::vec3 from, glm::vec3 to, float duration, float delay,
                                     const Tween::AnimationCurve& easing, Callback onStart = {}, Callback onComplete = {});
    static Tween::Handle FadeVector3(Vector3Update onUpdate, glm::vec3 from, glm::vec3 to, float duration, float delay,
                                     Tween::Ease easing, Callback onStart = {}, Callback onComplete = {});

    // The same operations under the names their users know them by.
    template <class... A>
    static Tween::Handle FadeOpacity(A&&... a) { return FadeFloat(std::forward<A>(a)...); }
    template <class... A>
    static Tween::Handle FadeHeight(A&&... a) { return FadeFloat(std::forward<A>(a)...); }
    template <class... A>
    static Tween::Handle FadeNumber(A&&... a) { return FadeFloat(std::forward<A>(a)...); }
    template <class... A>
    static Tween::Handle FadePosition(A&&... a) { return FadeVector3(std::forward<A>(a)...); }
    template <class... A>
    static Tween::Handle FadeScale(A&&... a) { return FadeVector3(std::forward<A>(a)...); }
};

}  // namespace Talvex::Animations
