/*
 * Finds the culture for a locale and writes amounts in it as currency without decimals.
 */
#include "pricing/PriceFormat.h"

#include "Engine/Log.h"

namespace Talvex::Pricing {

const Culture::CultureInfo& PriceCulture(std::string_view locale) {
    if (const Culture::CultureInfo* culture = Culture::CultureInfo::Find(locale)) return *culture;
    // At most 64 characters of the locale reach the log line, however long the text is.
    Engine::Log::Warning("Unknown locale '" + Engine::Log::HostText(locale.substr(0, 64)) +
                         "': prices are formatted in the invariant culture");
    return Culture::CultureInfo::Invariant();
}

std::string FormatPrice(const Culture::CultureInfo& culture, double price) { return culture.FormatCurrency(price, 0); }

}  // namespace Talvex::Pricing
