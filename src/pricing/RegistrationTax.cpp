/*
 * Adds up a configuration's feature prices and puts the Norwegian or Danish registration tax on
 * top. The locale's region picks the market, the market picks the set of taxed feature ids, and
 * one pass over the features gathers the plain sum, the taxable base and, for Norway, the weight.
 * The tax formulas then work on those totals, not on single features. Other markets get the plain
 * sum.
 */
#include "pricing/RegistrationTax.h"

#include <algorithm>
#include <cmath>

#include "Culture/CultureInfo.h"

namespace Talvex::Pricing {

namespace {

// Only the presence of an id counts when the total is made; the value is always true, and a
// repeated id is dropped by emplace.
TaxDictionary MakeSet(std::initializer_list<const char*> ids) {
    TaxDictionary set;
    for (const char* id : ids) set.emplace(id, true);
    return set;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. A feature outside the set, such as "acc-roofbox", still counts in the total but adds
// nothing to the Danish base.
const TaxDictionary& RegistrationTax::DenmarkTaxDictionary() {
    static const TaxDictionary set = MakeSet({
        "package-p1", "package-p1-sub", "package-p1-sub2", "interior-eco-fabric", "interior-eco-leather",
        "color-c02", "color-c03", "color-c01", "acc-cargo-cover", "acc-cargo-cover-acc", "acc-floor-mat-set",
        "acc-cargo-rubber-prot", "trim-t4", "wheels-w3", "wheels-w3-black", "wheels-w2", "wheels-w2-black",
        "wheels-w4", "wheels-w1", "color-c04", "color-c05", "package-premium-t2", "package-premium-t2-sub",
        "package-premium-t2-sub2", "package-premium-t3", "package-premium-t3-sub", "package-premium-t3-sub2",
        "color-c06", "interior-eco-i1", "color-c07", "color-c08", "trim-t1", "package-t1-t2", "package-t1-t2-sub",
        "package-t1-t2-sub2", "package-t1-t3", "package-t1-t3-sub", "package-t1-t3-sub2", "package-t2-t2",
        "package-t2-t2-sub", "package-t2-t2-sub2", "package-t2-t3", "package-t2-t3-sub", "package-t2-t3-sub2",
        "color-c09", "acc-rear-ent-mount", "acc-fold-cargo-floor-acc", "acc-fold-cargo-floor",
        "acc-floor-mat-rubber", "color-c10", "color-c11", "color-c12", "color-c14", "trim-t2",
        "interior-eco-suede", "color-c13", "acc-tow-eu", "acc-tow-hitch-receiver", "trim-t3", "package-winter",
        "package-winter-sub", "package-winter-sub2", "acc-wheel-locks",
    });
    return set;
}

const TaxDictionary& RegistrationTax::NorwayTaxDictionary() {
    static const TaxDictionary set = MakeSet({
        "acc-basket", "package-p1", "package-p1-sub", "package-p1-sub2", "acc-carrier-two-bikes",
        "acc-carrier-four-bikes", "interior-eco-fabric", "interior-eco-leather", "color-c02", "color-c03",
        "color-c01", "acc-crossbar", "acc-cover", "acc-cargo-cover", "acc-cargo-cover-acc", "acc-floor-mat-set",
        "acc-cargo-rubber-prot", "trim-t4", "wheels-w3", "wheels-w3-black", "wheels-w2", "wheels-w2-black",
        "wheels-w4", "wheels-w1", "acc-roofbox", "acc-pp-74k-wall-no", "acc-pp-11k-wall-no",
        "acc-floor-ski-carrier", "color-c04", "acc-charger-eu", "color-c05", "acc-active-bag",
        "package-premium-t2", "package-premium-t2-sub", "package-premium-t2-sub2", "package-premium-t3",
        "package-premium-t3-sub", "package-premium-t3-sub2", "acc-key-fob", "acc-key-fob-acc", "color-c06",
        "interior-eco-i1", "color-c07", "color-c08", "trim-t1", "package-t1-t2", "package-t1-t2-sub",
        "package-t1-t2-sub2", "package-t1-t3", "package-t1-t3-sub", "package-t1-t3-sub2", "acc-pub-charger-eu",
        "acc-pub-charger-eu-acc", "package-t2-t2", "package-t2-t2-sub", "package-t2-t2-sub2", "package-t2-t3",
        "package-t2-t3-sub", "package-t2-t3-sub2", "color-c09", "acc-rear-ent-mount", "acc-fold-cargo-floor-acc",
        "acc-fold-cargo-floor", "acc-safety-kit", "acc-floor-mat-rubber", "acc-snow-chains", "color-c10",
        "color-c11", "color-c12", "color-c14", "trim-t2", "interior-eco-suede", "color-c13", "acc-tow-eu",
        "acc-tow-hitch-receiver", "acc-tow-hitch-global", "trim-t3", "acc-v2v-charger-eu",
        "acc-winter-wheel-normal", "acc-winter-wheel-t4", "package-winter", "package-winter-sub",
        "package-winter-sub2", "acc-wheel-locks",
    });
    return set;
}

// A feature that is not listed weighs nothing here, so a new trim needs an entry or its tax lacks
// the weight part.
const WeightDictionary& RegistrationTax::NorwayWeightDictionary() {
    static const WeightDictionary weights = {
        {"trim-t4", 2008.6},       {"trim-t1", 2008.6},         {"acc-tow-eu", 17.9},  {"acc-cargo-cover", 2.7},
        {"acc-fold-cargo-floor", 3.8}, {"acc-pub-charger-eu", 3.58}, {"wheels-w3", 17.8}, {"wheels-w3-black", 17.8},
        {"wheels-w2", 20.9},       {"wheels-w2-black", 20.9},   {"wheels-w4", 22.9},   {"acc-key-fob", 0.016},
        {"trim-t2", 1730},         {"trim-t3", 1953},
    };
    return weights;
}

// The base is taxed at 25 percent above 503637.6, the sum of the three deductions, and each
// kilogram adds 12.5. A base of 600000 with 2008.6 kg gives v = 96362.4, then 25107.5 + 24090.6 =
// 49198.1, rounded up to 49199.
double RegistrationTax::Norway(double taxBase, double weight) {
    float v = static_cast<float>(taxBase - WreckDeposit - ACGasTax - 500000);
    // Below the deductions only the weight part is left; a negative v would eat into it.
    if (v < 0) v = 0;
    const float tax = static_cast<float>(12.5 * weight + 0.25 * v);
    return std::ceil(static_cast<double>(tax));
}

// Three brackets on the reduced base: 25 percent up to 67800, 85 percent up to 210600 and 150
// percent above. A base of 644780 gives a = 600000, split into 67800, 142800 and 389400; the
// brackets sum to 722430, and (722430 - 22600) * 0.4 - 165000 = 114932.
double RegistrationTax::Denmark(double taxBase) {
    const float a = static_cast<float>(taxBase - DH - BatteryCapacityDeduction);
    const float low = std::min(a, 67800.0f);
    const float mid = std::max(std::min(a, 210600.0f) - 67800.0f, 0.0f);
    const float high = std::max(a - 210600.0f, 0.0f);
    float tax = static_cast<float>(((1.5 * high) + (0.25 * low + 0.85 * mid) - 22600) * 0.4 - 165000);
    // Bases up to about 453226 end here with no tax. This also covers a negative a, which makes
    // low negative because low has no floor of its own.
    if (tax < 0) tax = 0;
    // Narrowing to float before the ceil drops tiny double residues that would otherwise push a
    // whole amount up by one.
    return std::ceil(static_cast<double>(tax));
}

TaxMarket TaxMarketOf(std::string_view locale) {
    // Totals are asked for on every change, always with the session's one locale.
    thread_local std::string lastLocale;
    thread_local TaxMarket lastMarket = TaxMarket::None;
    // Keeps an empty first locale from matching the still empty lastLocale before any market has
    // been worked out.
    thread_local bool known = false;
    if (known && locale == lastLocale) return lastMarket;
    const std::string region = Culture::RegionOf(locale);
    lastMarket = region == "NO" ? TaxMarket::Norway : region == "DK" ? TaxMarket::Denmark : TaxMarket::None;
    lastLocale.assign(locale);
    known = true;
    return lastMarket;
}

double ConfigurationPrice(std::string_view locale, std::span<const PricedFeature> features) {
    return ConfigurationPrice(TaxMarketOf(locale), features);
}

// A feature listed twice counts twice in price, base and weight. In Norway, "trim-t1" at 600000
// and "wheels-w3" at 20000 give base 620000 and 2026.4 kg, so the tax is 54421 and the total
// 674421.
double ConfigurationPrice(TaxMarket market, std::span<const PricedFeature> features) {
    const bool norway = market == TaxMarket::Norway;
    const bool denmark = market == TaxMarket::Denmark;
    double sum = 0;
    double base = 0;
    double weight = 0;
    const TaxDictionary* taxed = norway    ? &RegistrationTax::NorwayTaxDictionary()
                                 : denmark ? &RegistrationTax::DenmarkTaxDictionary()
                                           : nullptr;
    const WeightDictionary& weights = RegistrationTax::NorwayWeightDictionary();
    // The dictionaries are looked up by std::string, so one buffer is reused for the ids instead
    // of a new string per feature.
    std::string id;
    for (const PricedFeature& feature : features) {
        sum += feature.price;
        if (taxed == nullptr) continue;
        id.assign(feature.id);
        if (taxed->contains(id)) base += feature.price;
        if (norway) {
            if (const auto it = weights.find(id); it != weights.end()) weight += it->second;
        }
    }
    if (norway) return sum + RegistrationTax::Norway(base, weight);
    if (denmark) return sum + RegistrationTax::Denmark(base);
    return sum;
}

}  // namespace Talvex::Pricing
