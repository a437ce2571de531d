#pragma once
// Standard easing curves (Robert Penner's set) over normalised time.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The eased fraction for t in [0, 1]. Exactly 0 at t <= 0 and exactly 1 at t >= 1
// for every curve, so tweens land on their end values without rounding drift.
float Evaluate(Ease ease, float t);
double Evaluate(Ease ease, double t);

// "InOutSine"; the enumerator's name.
std::string_view EaseName(Ease ease);
// Accepts the enumerator's name in any letter case, with or without separators
// ("InOutSine", "inOutSine", "in-out-sine", "in_out_sine"). Nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

// Names for the engine's content reader and writer ("InOutSine").
const std::vector<std::pair<std::string_view, Ease>>& EnumEntries(Ease);

}  // namespace Tween
