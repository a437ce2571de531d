#pragma once
// Keyframed curves: cubic Hermite segments, or cubic Bezier segments where a key's
// weights are in force, with wrap modes before the first and after the last key.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace Tween {

// Which of a key's weights are in force; the other side uses the default 1/3,
// which makes a segment the plain Hermite spline.
enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

enum class WrapMode { Clamp, Loop, PingPong };

// Names for the engine's content reader and writer.
const std::vector<std::pair<std::string_view, WeightedMode>>& EnumEntries(WeightedMode);
const std::vector<std::pair<std::string_view, WrapMode>>& EnumEntries(WrapMode);

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key
    float inWeight = 1.0f / 3.0f;   // fraction of the previous segment's length the in-handle reaches
    float outWeight = 1.0f / 3.0f;  // fraction of the next segment's length the out-handle reaches
    WeightedMode weightedMode = WeightedMode::None;

    Keyframe() = default;
    Keyframe(float t, float v, float inTan = 0.0f, float outTan = 0.0f) : time(t), value(v), inTangent(inTan), outTangent(outTan) {}
    Keyframe(float t, float v, float inTan, float outTan, float inW, float outW, WeightedMode mode = WeightedMode::Both)
        : time(t), value(v), inTangent(inTan), outTangent(outTan), inWeight(inW), outWeight(outW), weightedMode(mode) {}

    friend bool operator==(const Keyframe&, const Keyframe&) = default;

    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
        v("inWeight", inWeight);
        v("outWeight", outWeight);
        v("weightedMode", weightedMode);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are put in time order (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two points; a flat-tangent S curve between two points.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Inserts in time order and returns the key's index.
    std::size_t AddKey(const Keyframe& key);
    std::size_t AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void Clear() { keys_.clear(); }

    const std::vector<Keyframe>& Keys() const { return keys_; }
    std::size_t Length() const { return keys_.size(); }
    const Keyframe& operator[](std::size_t i) const { return keys_[i]; }

    // 0 without keys; the key's value with one key. An infinite tangent makes its
    // segment hold the left key's value (a step), unless that side's weight is 0,
    // in which case its handle sits on the key and the tangent does not matter.
    float Evaluate(float time) const;

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

    template <class V>
    void Visit(V& v) {
        v("keys", keys_);
        v("preWrapMode", preWrapMode);
        v("postWrapMode", postWrapMode);
        if constexpr (requires { V::IsReading; }) {
            if constexpr (V::IsReading) SortKeys();  // authored keys may come in any order
        }
    }

private:
    void SortKeys();
    std::vector<Keyframe> keys_;
};

}  // namespace Tween
