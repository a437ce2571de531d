#pragma once
// Prices of single features and of the whole configuration in the user's culture, with the
// Norwegian and Danish registration tax, and the monthly price the host computes.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Culture/CultureInfo.h"
#include "Engine/Event.h"
#include "Engine/Routine.h"
#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "core/TalvexManager.h"
#include "data/LanguageChangeServices.h"
#include "pricing/RegistrationTax.h"

namespace Talvex::Pricing {

struct PriceRuleInfos {
    std::string featureID;
    double price = 0;
    std::string priceLocalized;
};

struct PricingInfos {
    std::string featureID;
    double defaultPrice = 0;
    std::string defaultPriceLocalized;
    std::vector<PriceRuleInfos> rules;
};

// A price and its text; the text is none for a feature without price data.
struct FeaturePriceText {
    double price = 0;
    std::optional<std::string> localized;
};

class TalvexPricingManager : public TalvexManager<TalvexPricingManager>,
                             public RegistrationTax,
                             public Data::IPriceReset,
                             public Bridges::IMonthlyPriceReceiver {
public:
    static constexpr std::string_view _priceFormat = "C0";

    // Raised by SetMonthlyPrice with the host's monthly price.
    Engine::Event<double> MonthlyPriceChanged;

    // The culture prices are written in; created from the data document's locale on first use.
    const Culture::CultureInfo& CultureInfo();
    void SetCultureInfo(const Culture::CultureInfo& culture) { _cultureInfo = &culture; }

    std::string GetLocalizedPrice(double price);
    bool TryGetUnlocalizedPrice(std::string_view priceStr, double& price);

    FeaturePriceText GetCurrentPrice(const std::string& featureID) const;
    double GetCurrentConfigurationPrice() const;
    std::string GetCurrentConfigurationLocalizedPrice();

    // Recreates the culture from the data document's locale and rebuilds the cache.
    void ResetPrices() override;
    void SetMonthlyPrice(double monthlyPrice) override;

    const std::unordered_map<std::string, PricingInfos>& PricingInfosCache() const { return _pricingInfosCache; }

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexPricingManager>::Visit(v);
    }

protected:
    void SpawnInit() override {
        Engine::Services::Provide<Data::IPriceReset>(*this, *this);
        Engine::Services::Provide<Bridges::IMonthlyPriceReceiver>(*this, *this);
    }
    Engine::Routine Init() override;

private:
    void CachePrices();
    // The current price of one feature, without its text.
    double CurrentPriceValue(const std::string& featureID) const;

    std::unordered_map<std::string, PricingInfos> _pricingInfosCache;
    const Culture::CultureInfo* _cultureInfo = nullptr;
};

}  // namespace Talvex::Pricing
