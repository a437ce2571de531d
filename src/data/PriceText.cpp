#include "data/PriceText.h"

#include <cmath>

namespace Talvex::Data {

bool ParsePrice(const Culture::CultureInfo& culture, std::string_view text, double& price) {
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
