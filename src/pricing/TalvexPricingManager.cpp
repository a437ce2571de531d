/*
 * Turns the prices of the data document into amounts and culture-formatted text, for single
 * features and for the whole selection. A feature's price comes through LoadedPrice, a rule whose
 * feature is selected replaces the default, and ConfigurationPrice adds the registration tax to
 * the sum. The culture is resolved on first use and cached next to the texts written in it, so the
 * two have to be replaced together.
 */
#include "pricing/TalvexPricingManager.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "bridges/TalvexBridge.h"
#include "configuration/TalvexConfigurationManager.h"
#include "data/PriceText.h"
#include "data/TalvexDataManager.h"
#include "pricing/PriceFormat.h"

namespace Talvex::Pricing {

namespace {

using Configuration::TalvexConfigurationManager;

std::string Locale() {
    const auto* data = Data::TalvexDataManager::Instance();
    return data ? data->GetLocale() : std::string();
}

}  // namespace

const Culture::CultureInfo& TalvexPricingManager::CultureInfo() const {
    // Only the address is kept, so the culture has to outlive its use here. A changed locale goes
    // unnoticed until ResetPrices or SetCultureInfo replaces the pointer.
    if (_cultureInfo == nullptr) _cultureInfo = &PriceCulture(Locale());
    return *_cultureInfo;
}

std::string TalvexPricingManager::GetLocalizedPrice(double price) { return FormatPrice(CultureInfo(), price); }

bool TalvexPricingManager::TryGetUnlocalizedPrice(std::string_view priceStr, double& price) {
    return Data::ParsePrice(CultureInfo(), priceStr, price);
}

Engine::Routine TalvexPricingManager::Init() {
    PrepareCulture();
    co_return;
}

void TalvexPricingManager::PrepareCulture() {
    const auto* data = Data::TalvexDataManager::Instance();
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (data == nullptr || configuration == nullptr) return;
    // One priced feature is enough, so the search stops at the first. If none has a price, the
    // culture stays unset and the first call of CultureInfo resolves it.
    for (const auto* feature : configuration->GetAllFeatures()) {
        if (feature != nullptr && data->FindFeaturePrice(feature->UID) != nullptr) {
            CultureInfo();
            return;
        }
    }
}

const Data::FeaturePrice* TalvexPricingManager::LoadedPrice(const std::string& featureID) const {
    const auto* data = Data::TalvexDataManager::Instance();
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (data == nullptr || configuration == nullptr) return nullptr;
    Configuration::TalvexFeature* feature = nullptr;
    // The lookup serves only as a test that the feature is loaded; a price recorded for any other
    // id counts as absent.
    if (!configuration->TryGetFeature(featureID, feature)) return nullptr;
    return data->FindFeaturePrice(featureID);
}

const std::string& TalvexPricingManager::PriceText(double price) const {
    // Keying by bits also lets a NaN find its own entry again, which comparing doubles would not.
    // The returned reference survives later insertions, but not the clearing of the map.
    auto [it, added] = _priceTexts.try_emplace(std::bit_cast<std::uint64_t>(price));
    if (added) it->second = FormatPrice(CultureInfo(), price);
    return it->second;
}

FeaturePriceText TalvexPricingManager::GetCurrentPrice(const std::string& featureID) const {
    const Data::FeaturePrice* price = LoadedPrice(featureID);
    if (price == nullptr) return {};
    if (const auto* configuration = TalvexConfigurationManager::Instance()) {
        // The first rule whose feature is selected wins, so the order of the rules matters. With
        // rules A at 100 and B at 80, selecting both gives 100, selecting only B gives 80, and
        // selecting neither gives the default.
        for (const Data::FeaturePriceRule& rule : price->rules) {
            if (configuration->IsSelected(rule.featureID)) return {rule.price, PriceText(rule.price)};
        }
    }
    return {price->defaultPrice, PriceText(price->defaultPrice)};
}

// Chooses the price exactly as GetCurrentPrice does, so a change to one belongs in the other too.
// A feature without a price adds 0 to the total.
double TalvexPricingManager::CurrentPriceValue(const std::string& featureID) const {
    const Data::FeaturePrice* price = LoadedPrice(featureID);
    if (price == nullptr) return 0;
    if (const auto* configuration = TalvexConfigurationManager::Instance()) {
        for (const Data::FeaturePriceRule& rule : price->rules) {
            if (configuration->IsSelected(rule.featureID)) return rule.price;
        }
    }
    return price->defaultPrice;
}

double TalvexPricingManager::GetCurrentConfigurationPrice() const {
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (configuration == nullptr) return 0;
    std::vector<PricedFeature> priced;
    // Each entry only views the uid, so those strings have to stay alive until ConfigurationPrice
    // returns.
    configuration->ForEachSelected(
        [&](const auto& feature) { priced.push_back(PricedFeature{feature.uid, CurrentPriceValue(feature.uid)}); });
    return ConfigurationPrice(Locale(), priced);
}

std::string TalvexPricingManager::GetCurrentConfigurationLocalizedPrice() {
    return GetLocalizedPrice(GetCurrentConfigurationPrice());
}

void TalvexPricingManager::ResetPrices() {
    _cultureInfo = &PriceCulture(Locale());
    // The key holds the amount but not the culture, so a text kept from before would still be
    // returned in the former culture's form.
    _priceTexts.clear();
}

void TalvexPricingManager::SetMonthlyPrice(double monthlyPrice) {
    // Displays would show "NaN" or the infinity sign; the last monthly price stays instead.
    if (!std::isfinite(monthlyPrice)) {
        Engine::Log::Error("SetMonthlyPrice: " + std::to_string(monthlyPrice) + " is not a finite price; ignored");
        return;
    }
    MonthlyPriceChanged.Raise(monthlyPrice);
}

}  // namespace Talvex::Pricing
