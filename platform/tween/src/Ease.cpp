/*
 * Maps a time fraction to an eased fraction and converts between easing values and their names.
 * Evaluate handles the ends of the range itself and leaves the inside to Raw, which holds one
 * formula per ease. The name functions share one table whose index is the numeric value of the
 * enum, and parsing compares folded text, so case and separators do not matter.
 */
#include "Tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace Tween {
namespace {

constexpr double Pi = std::numbers::pi;
constexpr double BackOvershoot = 1.70158;

// Four parabolas, each shifted to its own centre. As n equals d squared, each meets its neighbour
// at 1: the second is 0.5 / d from its centre at both edges, which gives 0.25 + 0.75 = 1.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Expects t strictly between 0 and 1. Some formulas miss the ends, such as InExpo, which gives
// 2^-10 at t = 0, and the circular ones take the root of a negative number outside the range.
// Results may leave [0, 1]: InBack at 0.5 is about -0.088.
double Raw(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0 - std::cos(t * Pi / 2.0);
        case Ease::OutSine: return std::sin(t * Pi / 2.0);
        case Ease::InOutSine: return -(std::cos(Pi * t) - 1.0) / 2.0;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0 - std::pow(1.0 - t, 3.0);
        case Ease::InOutCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0 - std::pow(1.0 - t, 4.0);
        case Ease::InOutQuart: return t < 0.5 ? 8.0 * std::pow(t, 4.0) : 1.0 - std::pow(-2.0 * t + 2.0, 4.0) / 2.0;
        case Ease::InQuint: return std::pow(t, 5.0);
        case Ease::OutQuint: return 1.0 - std::pow(1.0 - t, 5.0);
        case Ease::InOutQuint: return t < 0.5 ? 16.0 * std::pow(t, 5.0) : 1.0 - std::pow(-2.0 * t + 2.0, 5.0) / 2.0;
        case Ease::InExpo: return std::pow(2.0, 10.0 * t - 10.0);
        case Ease::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
        case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                           : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2.0)) + 1.0) / 2.0;
        case Ease::InElastic: {
            // Period 0.3 of the unit interval.
            constexpr double c = 2.0 * Pi / 3.0;
            // The phase 10.75 makes the sine -1 at t = 1, so the curve arrives at exactly 1 in
            // theory, at the peak of its swing.
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * c);
        }
        case Ease::OutElastic: {
            constexpr double c = 2.0 * Pi / 3.0;
            return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * c) + 1.0;
        }
        case Ease::InOutElastic: {
            // Period 0.45 (0.3 x 1.5) across the two halves.
            constexpr double c = 2.0 * Pi / 4.5;
            // Both halves meet at 0.5: there the power is 1 and the sine is -1.
            return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0
                           : (std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0 + 1.0;
        }
        case Ease::InBack: return (BackOvershoot + 1.0) * t * t * t - BackOvershoot * t * t;
        case Ease::OutBack: {
            const double u = t - 1.0;
            return 1.0 + (BackOvershoot + 1.0) * u * u * u + BackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            constexpr double c = BackOvershoot * 1.525;
            return t < 0.5 ? (std::pow(2.0 * t, 2.0) * ((c + 1.0) * 2.0 * t - c)) / 2.0
                           : (std::pow(2.0 * t - 2.0, 2.0) * ((c + 1.0) * (t * 2.0 - 2.0) + c) + 2.0) / 2.0;
        }
        case Ease::InBounce: return 1.0 - OutBounce(1.0 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
    }
    return t;
}

// The order must follow the enum's numeric values, because indexes are cast to Ease and back.
constexpr std::array<std::string_view, 31> Names = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

std::string Fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '-' || c == '_' || c == ' ') continue;
        // "In-Out_Quad" becomes "inoutquad". The cast to unsigned char is needed because tolower
        // is undefined for negative values other than EOF.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace

// Returning the ends as constants makes a finished ease exactly 1, without rounding from the
// formulas.
double Evaluate(Ease ease, double t) {
    if (!(t > 0.0)) return 0.0;  // also maps NaN to the start
    if (t >= 1.0) return 1.0;
    return Raw(ease, t);
}

float Evaluate(Ease ease, float t) { return static_cast<float>(Evaluate(ease, static_cast<double>(t))); }

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    // A value outside the table, negative ones included since they turn into huge indexes, gives
    // an empty view.
    return i < Names.size() ? Names[i] : std::string_view{};
}

// The unnamed parameter only selects the overload by type. The list is built on the first call and
// lives until the program ends, so the reference stays valid.
const std::vector<std::pair<std::string_view, Ease>>& EnumEntries(Ease) {
    static const auto entries = [] {
        std::vector<std::pair<std::string_view, Ease>> out;
        for (std::size_t i = 0; i < Names.size(); ++i) out.emplace_back(Names[i], static_cast<Ease>(i));
        return out;
    }();
    return entries;
}

// "in quad" finds InQuad. The whole folded text has to match, so a prefix such as in "easeInQuad"
// gives nullopt.
std::optional<Ease> ParseEase(std::string_view name) {
    const std::string folded = Fold(name);
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Fold(Names[i]) == folded) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace Tween
