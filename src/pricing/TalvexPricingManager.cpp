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

const Culture::CultureInfo& TalvexPricingManager::CultureInfo() {
    if (_cultureInfo == nullptr) _cultureInfo = &PriceCulture(Locale());
    return *_cultureInfo;
}

std::string TalvexPricingManager::GetLocalizedPrice(double price) { return FormatPrice(CultureInfo(), price); }

bool TalvexPricingManager::TryGetUnlocalizedPrice(std::string_view priceStr, double& price) {
    return Data::ParsePrice(CultureInfo(), priceStr, price);
}

Engine::Routine TalvexPricingManager::Init() {
    CachePrices();
    co_return;
}

void TalvexPricingManager::CachePrices() {
    _pricingInfosCache.clear();
    const auto* data = Data::TalvexDataManager::Instance();
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (data == nullptr || configuration == nullptr) return;
    // A catalogue repeats a few amounts across many features, and formatting is the costly part:
    // each amount is formatted once. Keyed by its bits, so that -0 keeps a text of its own.
    std::unordered_map<std::uint64_t, std::string> texts;
    auto localized = [&](double price) -> const std::string& {
        auto [it, added] = texts.try_emplace(std::bit_cast<std::uint64_t>(price));
        if (added) it->second = GetLocalizedPrice(price);
        return it->second;
    };
    const auto& features = configuration->GetAllFeatures();
    _pricingInfosCache.reserve(features.size());
    // The table is far larger than the cache: each entry is asked for a few features ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < features.size(); ++i) {
        if (i + kAhead < features.size() && features[i + kAhead] != nullptr)
            data->PrefetchFeaturePrice(features[i + kAhead]->UID);
        const auto* feature = features[i];
        if (feature == nullptr) continue;
        const Data::FeaturePrice* price = data->FindFeaturePrice(feature->UID);
        if (price == nullptr) continue;
        PricingInfos infos;
        infos.featureID = feature->UID;
        infos.defaultPrice = price->defaultPrice;
        infos.defaultPriceLocalized = localized(price->defaultPrice);
        infos.rules.reserve(price->rules.size());
        for (const auto& rule : price->rules)
            infos.rules.push_back(PriceRuleInfos{rule.featureID, rule.price, localized(rule.price)});
        _pricingInfosCache.insert_or_assign(feature->UID, std::move(infos));
    }
}

FeaturePriceText TalvexPricingManager::GetCurrentPrice(const std::string& featureID) const {
    const auto it = _pricingInfosCache.find(featureID);
    if (it == _pricingInfosCache.end()) return {};
    const PricingInfos& infos = it->second;
    if (const auto* configuration = TalvexConfigurationManager::Instance()) {
        for (const PriceRuleInfos& rule : infos.rules) {
            if (configuration->IsSelected(rule.featureID)) return {rule.price, rule.priceLocalized};
        }
    }
    return {infos.defaultPrice, infos.defaultPriceLocalized};
}

double TalvexPricingManager::CurrentPriceValue(const std::string& featureID) const {
    const auto it = _pricingInfosCache.find(featureID);
    if (it == _pricingInfosCache.end()) return 0;
    if (const auto* configuration = TalvexConfigurationManager::Instance()) {
        for (const PriceRuleInfos& rule : it->second.rules) {
            if (configuration->IsSelected(rule.featureID)) return rule.price;
        }
    }
    return it->second.defaultPrice;
}

double TalvexPricingManager::GetCurrentConfigurationPrice() const {
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (configuration == nullptr) return 0;
    std::vector<PricedFeature> priced;
    configuration->ForEachSelected(
        [&](const auto& feature) { priced.push_back(PricedFeature{feature.uid, CurrentPriceValue(feature.uid)}); });
    return ConfigurationPrice(Locale(), priced);
}

std::string TalvexPricingManager::GetCurrentConfigurationLocalizedPrice() {
    return GetLocalizedPrice(GetCurrentConfigurationPrice());
}

void TalvexPricingManager::ResetPrices() {
    _cultureInfo = &PriceCulture(Locale());
    CachePrices();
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
