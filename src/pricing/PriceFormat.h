#pragma once
// Prices as buyers read them: the culture's currency format without decimals.
#include <string>
#include <string_view>

#include "Culture/CultureInfo.h"

namespace Talvex::Pricing {

// The culture of a data document's locale. A locale the culture tables do not know gives the
// invariant culture and one log line, so prices still show.
const Culture::CultureInfo& PriceCulture(std::string_view locale);

// "C0": currency symbol and group separators of the culture, rounded to a whole amount.
// Reading a price text back is Data::ParsePrice (data/PriceText.h).
std::string FormatPrice(const Culture::CultureInfo& culture, double price);

}  // namespace Talvex::Pricing
