#pragma once
#include <glm/glm.hpp>

#include "Tween/AnimationCurve.h"

namespace Talvex {

class AnimationCurveUtils {
public:
    // The control points (x1, y1, x2, y2) of a cubic Bezier easing from (0, 0) to (1, 1)
    // as a two-key weighted curve.
    static Tween::AnimationCurve ConvertBezierCurveControlPointsToAnimationCurve(const glm::vec4& controlPoints);
    // Slope from one point to another; a vertical step with no rise (0 / 0) is flat.
    static float Tangent(const glm::vec2& from, const glm::vec2& to);
    static float Weight(const glm::vec2& from, const glm::vec2& to, float length);
};

}  // namespace Talvex
