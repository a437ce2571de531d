#pragma once
// The vehicle registration tax of the Norwegian and Danish markets, and the configuration total
// it is added to. Each single-precision step is deliberate: the amounts shown to buyers are the
// ones these exact steps give.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Talvex::Pricing {

// Feature ids whose price counts towards the tax base (id -> true).
using TaxDictionary = std::unordered_map<std::string, bool>;
// Feature id -> weight in kilograms.
using WeightDictionary = std::unordered_map<std::string, double>;

struct RegistrationTax {
    static constexpr double WreckDeposit = 2400;
    static constexpr double ACGasTax = 1237.6;
    static constexpr double DH = 4280;
    static constexpr double BatteryCapacityDeduction = 40500;

    static const TaxDictionary& NorwayTaxDictionary();
    static const TaxDictionary& DenmarkTaxDictionary();
    static const WeightDictionary& NorwayWeightDictionary();

    // Tax on a taxable base and a total weight (kg), already rounded up to a whole amount.
    static double Norway(double taxBase, double weight);
    static double Denmark(double taxBase);
};

// One feature of a configuration with its current price.
struct PricedFeature {
    std::string_view id;
    double price = 0;
};

// The markets with a registration tax.
enum class TaxMarket { None, Norway, Denmark };

// The market is the locale's region, whatever its language: "nb-NO", "nn-NO" and "en-NO" are
// Norway, "da-DK" and "en-DK" Denmark; a locale without a region pays none.
TaxMarket TaxMarketOf(std::string_view locale);

// The total of `features` plus the registration tax of the locale's market.
double ConfigurationPrice(std::string_view locale, std::span<const PricedFeature> features);
double ConfigurationPrice(TaxMarket market, std::span<const PricedFeature> features);

}  // namespace Talvex::Pricing
