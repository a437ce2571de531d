/*
 * Evaluates a keyframed curve at a given time and builds or edits its list of keys. A lookup first
 * folds the time into the keyed range, then finds the two keys around it and blends them with a
 * Hermite or a Bezier formula. That search relies on the keys being in time order, which
 * construction and insertion both maintain. Arithmetic runs in double and is narrowed to float at
 * the end.
 */
#include "Tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Tween {
namespace {

// With both handles at thirds the Bezier's x(u) reduces to u, so time needs no solving and Hermite
// gives the same result directly.
constexpr double DefaultWeight = 1.0 / 3.0;

// The modes are bit flags: Both (3) contains In (1) and Out (2), so it passes for either side.
bool Has(WeightedMode mode, WeightedMode side) {
    return (static_cast<int>(mode) & static_cast<int>(side)) != 0;
}

// Folds a time outside [start, end] back inside according to the wrap mode.
double Wrap(double time, double start, double end, WrapMode mode) {
    const double span = end - start;
    if (span > 0.0 && mode == WrapMode::Loop) {
        // fmod keeps the sign of its first operand, hence the shift below: over [0, 2], time -0.5
        // gives -0.5, then 1.5.
        double x = std::fmod(time - start, span);
        if (x < 0.0) x += span;
        return start + x;
    }
    if (span > 0.0 && mode == WrapMode::PingPong) {
        // A full cycle is there and back, two spans. Over [0, 2], time 3 gives x = 3, which
        // mirrors to 4 - 3 = 1.
        double x = std::fmod(time - start, 2.0 * span);
        if (x < 0.0) x += 2.0 * span;
        if (x > span) x = 2.0 * span - x;
        return start + x;
    }
    return std::clamp(time, start, end);  // Clamp, and any value content made up
}

double Hermite(const Keyframe& a, const Keyframe& b, double s, double dt) {
    // Tangents are slopes per unit of time, while s runs from 0 to 1, so they are scaled by the
    // segment's length.
    const double m0 = static_cast<double>(a.outTangent) * dt;
    const double m1 = static_cast<double>(b.inTangent) * dt;
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2.0 * s3 - 3.0 * s2 + 1.0) * a.value + (s3 - 2.0 * s2 + s) * m0 + (s3 - s2) * m1 +
           (-2.0 * s3 + 3.0 * s2) * b.value;
}

// Cubic Bezier in normalised time: handles at x = w0 and x = 1 - w1. With weights in
// [0, 1] x(u) never decreases, so a bracketed Newton search always converges.
double Bezier(const Keyframe& a, const Keyframe& b, double s, double dt, double w0, double w1) {
    const double p1x = w0;
    const double p2x = 1.0 - w1;
    auto x = [&](double u) {
        const double v = 1.0 - u;
        return 3.0 * v * v * u * p1x + 3.0 * v * u * u * p2x + u * u * u;
    };
    auto dx = [&](double u) {
        const double v = 1.0 - u;
        return 3.0 * v * v * p1x + 6.0 * v * u * (p2x - p1x) + 3.0 * u * u * (1.0 - p2x);
    };
    // The solution stays between lo and hi, and each pass moves one of them to the current u.
    double lo = 0.0;
    double hi = 1.0;
    double u = s;
    for (int i = 0; i < 64; ++i) {
        const double err = x(u) - s;
        if (std::abs(err) < 1e-12) break;
        if (err > 0.0) hi = u;
        else lo = u;
        const double slope = dx(u);
        double next = slope > 1e-12 ? u - err / slope : -1.0;
        // Bisects when Newton leaves the bracket. The -1 used for a near-flat slope always fails
        // this test because lo is never below 0.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        u = next;
    }
    // A zero weight puts the handle on the key; the tangent then plays no part (and
    // may be infinite or NaN, as a Bezier easing with x1 = 0 produces).
    const double y0 = a.value;
    const double y3 = b.value;
    // Testing the weight first avoids 0 times infinity, which would turn the result into NaN.
    const double y1 = w0 > 0.0 ? y0 + w0 * dt * static_cast<double>(a.outTangent) : y0;
    const double y2 = w1 > 0.0 ? y3 - w1 * dt * static_cast<double>(b.inTangent) : y3;
    const double v = 1.0 - u;
    return v * v * v * y0 + 3.0 * v * v * u * y1 + 3.0 * v * u * u * y2 + u * u * u * y3;
}

double Segment(const Keyframe& a, const Keyframe& b, double time) {
    const double dt = static_cast<double>(b.time) - a.time;
    if (!(dt > 0.0)) return b.value;
    const double s = std::clamp((time - a.time) / dt, 0.0, 1.0);
    const bool weightedOut = Has(a.weightedMode, WeightedMode::Out);
    const bool weightedIn = Has(b.weightedMode, WeightedMode::In);
    const double w0 = weightedOut ? std::clamp(static_cast<double>(a.outWeight), 0.0, 1.0) : DefaultWeight;
    const double w1 = weightedIn ? std::clamp(static_cast<double>(b.inWeight), 0.0, 1.0) : DefaultWeight;
    const bool outStep = w0 > 0.0 && !std::isfinite(a.outTangent);
    const bool inStep = w1 > 0.0 && !std::isfinite(b.inTangent);
    // The jump to b's value comes at b's own time, where the lookup has already moved on to the
    // next segment or the last key.
    if (outStep || inStep) return a.value;
    // One weighted side is enough to need the Bezier; the other side then keeps its handle at a
    // third.
    if (!weightedOut && !weightedIn) return Hermite(a, b, s, dt);
    return Bezier(a, b, s, dt, w0, w1);
}

}  // namespace

const std::vector<std::pair<std::string_view, WeightedMode>>& EnumEntries(WeightedMode) {
    // Built on the first call and shared afterwards; the unnamed parameter only selects the
    // overload.
    static const std::vector<std::pair<std::string_view, WeightedMode>> entries = {
        {"None", WeightedMode::None}, {"In", WeightedMode::In}, {"Out", WeightedMode::Out}, {"Both", WeightedMode::Both}};
    return entries;
}

const std::vector<std::pair<std::string_view, WrapMode>>& EnumEntries(WrapMode) {
    static const std::vector<std::pair<std::string_view, WrapMode>> entries = {
        {"Clamp", WrapMode::Clamp}, {"Loop", WrapMode::Loop}, {"PingPong", WrapMode::PingPong}};
    return entries;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { SortKeys(); }

void AnimationCurve::SortKeys() {
    // NaN never comes out of JSON, but guard the ordering anyway: a NaN key would
    // break the sort's ordering contract.
    std::erase_if(keys_, [](const Keyframe& k) { return std::isnan(k.time); });
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float dt = timeEnd - timeStart;
    // Equal times would divide by zero, so the slope falls back to 0. From (0, 0) to (2, 10) it is
    // 5.
    const float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Both tangents are zero, so a quarter of the way through the value has covered only 0.15625
    // of the change.
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

std::size_t AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound places a new key after existing ones with the same time, matching the stable
    // sort.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    at = keys_.insert(at, key);
    return static_cast<std::size_t>(at - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const double start = keys_.front().time;
    const double end = keys_.back().time;
    double t = time;
    if (std::isnan(t)) t = start;
    // A time exactly at the end is not wrapped: looping over [0, 2], time 2 gives the last key's
    // value, but time 4 gives the first's.
    if (t < start) t = Wrap(t, start, end, preWrapMode);
    else if (t > end) t = Wrap(t, start, end, postWrapMode);
    // For finite times, these two returns leave t strictly inside the range, so the search below
    // finds a key that has a predecessor.
    if (t <= start) return keys_.front().value;
    if (t >= end) return keys_.back().value;
    // First key strictly after t; its predecessor starts the segment.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](double x, const Keyframe& k) { return x < static_cast<double>(k.time); });
    const Keyframe& b = *right;
    const Keyframe& a = *(right - 1);
    return static_cast<float>(Segment(a, b, t));
}

}  // namespace Tween
