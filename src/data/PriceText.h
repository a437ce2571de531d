#pragma once
// Price texts as hosts write them, read with the culture of the document's locale. The data
// document's prices and the texts the pricing manager reads back both go through here.
#include <string_view>

#include "Culture/CultureInfo.h"

namespace Talvex::Data {

// The largest amount read as a price. Totals of a few dozen such prices, registration tax
// included, stay below 1E+15, where the general number format the host reads switches to
// exponent notation.
inline constexpr double kMaxPriceAmount = 1e12;

// Reads a price written with the culture's currency conventions (white space, sign,
// parentheses, decimal point, group separators, currency symbol; no exponent). False and 0
// when the text is not a finite amount of at most kMaxPriceAmount either way.
bool ParsePrice(const Culture::CultureInfo& culture, std::string_view text, double& price);

}  // namespace Talvex::Data
