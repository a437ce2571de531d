#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Culture/CultureInfo.h"

namespace Culture {

// Shortest round-trip digits laid out like the general format of the culture
// tables the callers were written against: plain notation while the decimal
// exponent stays within the digits shown (at least 15), exponent form beyond,
// or below 1E-04.
std::string CultureInfo::FormatGeneral(double value) const {
    if (std::isnan(value)) return nanSymbol_;
    if (std::isinf(value)) return value < 0 ? negativeSign_ + infinitySymbol_ : infinitySymbol_;

    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return nanSymbol_;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

    // "-d.ddde+XX" -> sign, digits, exponent.
    std::size_t pos = 0;
    const bool negative = text[0] == '-';
    if (negative) ++pos;
    std::string digits;
    while (pos < text.size() && text[pos] != 'e') {
        if (text[pos] != '.') digits.push_back(text[pos]);
        ++pos;
    }
    int exponent = 0;
    std::from_chars(text.data() + pos + 1 + (text[pos + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    constexpr int MinimumDigits = 15;
    const int digitCount = static_cast<int>(digits.size());
    const int scale = exponent + 1;  // digits before the decimal point
    const int maxDigits = digitCount > MinimumDigits ? digitCount : MinimumDigits;

    std::string out;
    if (negative) out += negativeSign_;
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (digitCount > 1) {
            out += decimalSeparator_;
            out.append(digits, 1);
        }
        out += 'E';
        out += exponent < 0 ? negativeSign_ : positiveSign_;
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (scale <= 0) {
        out += '0';
        out += decimalSeparator_;
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= digitCount) {
        out += digits;
        out.append(static_cast<std::size_t>(scale - digitCount), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(scale));
        out += decimalSeparator_;
        out.append(digits, static_cast<std::size_t>(scale));
    }
    return out;
}

}  // namespace Culture
