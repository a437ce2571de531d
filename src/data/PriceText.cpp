#include "data/PriceText.h"

#include <cmath>

namespace Talvex::Data {

namespace {

// Hosts mostly write whole amounts as bare digits, which read the same in every culture: those
// are read here without the culture's rules. At most 12 digits stay below kMaxPriceAmount.
bool ReadPlainDigits(std::string_view text, double& price) {
    constexpr std::size_t kMostDigits = 12;
    if (text.empty() || text.size() > kMostDigits) return false;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    price = static_cast<double>(value);
    return true;
}

}  // namespace

bool ParsePrice(const Culture::CultureInfo& culture, std::string_view text, double& price) {
    if (ReadPlainDigits(text, price)) return true;
    double value = 0;
    if (!culture.TryParse(text, Culture::NumberStyles::Currency, value) || !std::isfinite(value) ||
        std::fabs(value) > kMaxPriceAmount) {
        price = 0;
        return false;
    }
    price = value;
    return true;
}

}  // namespace Talvex::Data
