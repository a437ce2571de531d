#include "core/AnimationCurveUtils.h"

#include <limits>

namespace Talvex {

float AnimationCurveUtils::Tangent(const glm::vec2& from, const glm::vec2& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    // A handle on the key itself (CSS "ease-out" starts with (0, 0)) has no direction:
    // 0 / 0 would poison the curve with NaN, so it is flat.
    if (dx == 0.0f && dy == 0.0f) return 0.0f;
    if (dx == 0.0f) return dy > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return dy / dx;
}

float AnimationCurveUtils::Weight(const glm::vec2& from, const glm::vec2& to, float length) {
    return (to.x - from.x) / length;
}

Tween::AnimationCurve AnimationCurveUtils::ConvertBezierCurveControlPointsToAnimationCurve(const glm::vec4& cp) {
    const glm::vec2 start(0, 0), end(1, 1), p1(cp.x, cp.y), p2(cp.z, cp.w);
    Tween::Keyframe k0(0.0f, 0.0f, 0.0f, Tangent(start, p1), 0.0f, Weight(start, p1, 1.0f));
    Tween::Keyframe k1(1.0f, 1.0f, Tangent(p2, end), 0.0f, Weight(p2, end, 1.0f), 0.0f);
    return Tween::AnimationCurve({k0, k1});
}

}  // namespace Talvex
