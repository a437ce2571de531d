/*
 * Holds a set of animation presets and hands out adjusted copies of them. Content is read through
 * Visit, where VisitTiming handles the fields that the preset types share and fills in a missing
 * curve. Callers then use the Instantiate methods, which copy a preset and change the delay, and
 * for positions the direction, so the stored presets stay as they were read.
 */
#pragma once
// The presets of the UI's transition objects: how far, which way, how long, after what delay and
// along which curve a panel's elements slide, fade and grow. Held in the settings' UI group.
#include <glm/glm.hpp>

#include "Tween/AnimationCurve.h"
#include "core/AnimationCurveUtils.h"

namespace Talvex {

struct UI_AnimationTransitionProperties {
    // The curve authored as CSS-like control points; a preset read without its own curve gets the
    // one they describe, so content may give either.
    template <class Preset, class V>
    static void VisitTiming(Preset& p, V& v) {
        // The curve fallback below needs both the control points and the easing, so it has to come
        // after these four visits.
        v("duration", p.duration);
        v("delay", p.delay);
        v("cubicBezierControls", p.cubicBezierControls);
        v("easing", p.easing);
        // Two nested tests, since a single condition joined with && would still name V::IsReading
        // and fail to compile for a visitor without that member. Visitors that do not read leave
        // the preset unchanged.
        if constexpr (requires { V::IsReading; }) {
            if constexpr (V::IsReading) {
                // A curve of length 0 counts as not given, so an authored curve wins over the
                // control points. The conversion happens only during a read: changing
                // cubicBezierControls in code later does not alter easing.
                if (p.easing.Length() == 0)
                    p.easing = AnimationCurveUtils::ConvertBezierCurveControlPointsToAnimationCurve(p.cubicBezierControls);
            }
        }
    }

    struct Position {
        float distance = 0.0f;
        glm::vec3 direction{0.0f};
        float duration = 0.0f;
        float delay = 0.0f;
        // Two control points as x1, y1, x2, y2; these values are the CSS "ease" curve. A preset
        // built in code has them but still a default-constructed easing, as only VisitTiming
        // converts them.
        glm::vec4 cubicBezierControls{0.25f, 0.1f, 0.25f, 1.0f};
        Tween::AnimationCurve easing;
        template <class V>
        void Visit(V& v) {
            v("distance", distance);
            v("direction", direction);
            VisitTiming(*this, v);
        }
    };

    struct Opacity {
        float duration = 0.0f;
        float delay = 0.0f;
        glm::vec4 cubicBezierControls{0.25f, 0.1f, 0.25f, 1.0f};
        Tween::AnimationCurve easing;
        template <class V>
        void Visit(V& v) {
            // Height inherits this method, so VisitTiming sees an Opacity for both types. A field
            // added to Height would need a Visit of its own.
            VisitTiming(*this, v);
        }
    };

    // Same timing as an opacity preset; its own type so the two cannot be swapped by mistake.
    struct Height : Opacity {};

    Position globalInterfacePosition;
    Height globalInterfaceHeight;
    Opacity globalInterfaceOpacity;
    Position configuratorTitlePosition;
    Opacity configuratorTitleOpacity;
    Position configuratorTextPosition;
    Opacity configuratorTextOpacity;
    Position contentItemPosition;
    Opacity contentItemOpacity;
    Position summaryItemPosition;
    Opacity summaryItemOpacity;
    Opacity splashScreenItemOpacity;

    // Copies of a preset for one use: its own direction, and its delay scaled and shifted (items of
    // a list come in one after another).
    static Position InstantiatePosition(const Position& preset, glm::vec3 direction, float delayMultiplier = 1.0f,
                                        float delayOffset = 0.0f) {
        // Distance, duration and curve carry over from the preset, while the direction is
        // replaced, not combined with the preset's.
        Position p = preset;
        p.direction = direction;
        // The multiplier applies before the offset: a delay of 0.2 with multiplier 3 and offset
        // 0.1 gives 0.7. A multiplier of 0 leaves just the offset, and a negative result is not
        // clamped.
        p.delay = preset.delay * delayMultiplier + delayOffset;
        return p;
    }
    static Opacity InstantiateOpacity(const Opacity& preset, float delayMultiplier = 1.0f, float delayOffset = 0.0f) {
        Opacity p = preset;
        p.delay = preset.delay * delayMultiplier + delayOffset;
        return p;
    }
    static Height InstantiateHeight(const Height& preset, float delayMultiplier = 1.0f, float delayOffset = 0.0f) {
        // Cannot reuse InstantiateOpacity, whose result is an Opacity and does not convert
        // implicitly to a Height.
        Height p = preset;
        p.delay = preset.delay * delayMultiplier + delayOffset;
        return p;
    }

    // These shorthands bind one stored preset each; the defaults 1 and 0 keep its delay. For a
    // list, passing m = 0, 1, 2 with a preset delay of 0.1 starts the items at 0, 0.1 and 0.2.
    Position InstantiateGlobalInterfacePosition(glm::vec3 d, float m = 1.0f, float o = 0.0f) const { return InstantiatePosition(globalInterfacePosition, d, m, o); }
    Position InstantiateConfiguratorTitlePosition(glm::vec3 d, float m = 1.0f, float o = 0.0f) const { return InstantiatePosition(configuratorTitlePosition, d, m, o); }
    Position InstantiateConfiguratorTextPosition(glm::vec3 d, float m = 1.0f, float o = 0.0f) const { return InstantiatePosition(configuratorTextPosition, d, m, o); }
    Position InstantiateContentItemPosition(glm::vec3 d, float m = 1.0f, float o = 0.0f) const { return InstantiatePosition(contentItemPosition, d, m, o); }
    Position InstantiateSummaryItemPosition(glm::vec3 d, float m = 1.0f, float o = 0.0f) const { return InstantiatePosition(summaryItemPosition, d, m, o); }
    Opacity InstantiateGlobalInterfaceOpacity(float m = 1.0f, float o = 0.0f) const { return InstantiateOpacity(globalInterfaceOpacity, m, o); }
    Opacity InstantiateConfiguratorTitleOpacity(float m = 1.0f, float o = 0.0f) const { return InstantiateOpacity(configuratorTitleOpacity, m, o); }
    Opacity InstantiateConfiguratorTextOpacity(float m = 1.0f, float o = 0.0f) const { return InstantiateOpacity(configuratorTextOpacity, m, o); }
    Opacity InstantiateContentItemOpacity(float m = 1.0f, float o = 0.0f) const { return InstantiateOpacity(contentItemOpacity, m, o); }
    Opacity InstantiateSummaryItemOpacity(float m = 1.0f, float o = 0.0f) const { return InstantiateOpacity(summaryItemOpacity, m, o); }
    Opacity InstantiateSplashScreenItemOpacity(float m = 1.0f, float o = 0.0f) const { return InstantiateOpacity(splashScreenItemOpacity, m, o); }
    Height InstantiateGlobalInterfaceHeight(float m = 1.0f, float o = 0.0f) const { return InstantiateHeight(globalInterfaceHeight, m, o); }

    template <class V>
    void Visit(V& v) {
        // The visitor is given these strings, so changing one stops it matching content written
        // under the old key.
        v("globalInterfacePosition", globalInterfacePosition);
        v("globalInterfaceHeight", globalInterfaceHeight);
        v("globalInterfaceOpacity", globalInterfaceOpacity);
        v("configuratorTitlePosition", configuratorTitlePosition);
        v("configuratorTitleOpacity", configuratorTitleOpacity);
        v("configuratorTextPosition", configuratorTextPosition);
        v("configuratorTextOpacity", configuratorTextOpacity);
        v("contentItemPosition", contentItemPosition);
        v("contentItemOpacity", contentItemOpacity);
        v("summaryItemPosition", summaryItemPosition);
        v("summaryItemOpacity", summaryItemOpacity);
        v("splashScreenItemOpacity", splashScreenItemOpacity);
    }
};

}  // namespace Talvex
