#pragma once
// Prices as buyers read them: the culture's currency format without decimals, and the way back.
#include <string>
#include <string_view>

#include "Culture/CultureInfo.h"

namespace Talvex::Pricing {

// The culture of a data document's locale. A locale the culture tables do not know gives the
// invariant culture and one log line, so prices still show.
const Culture::CultureInfo& PriceCulture(std::string_view locale);

// "C0": currency symbol and group separators of the culture, rounded to a whole amount.
std::string FormatPrice(const Culture::CultureInfo& culture, double price);
// Reads a price written with the culture's currency conventions (white space, sign,
// parentheses, decimal point, group separators, currency symbol). False and 0 when it does not.
bool ParsePrice(const Culture::CultureInfo& culture, std::string_view text, double& price);

}  // namespace Talvex::Pricing
