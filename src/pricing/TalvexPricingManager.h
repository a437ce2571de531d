#pragma once
// Prices of single features and of the whole configuration in the user's culture, with the
// Norwegian and Danish registration tax, and the monthly price the host computes.
#include <cstdint>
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

namespace Talvex::Data {
struct FeaturePrice;
}

namespace Talvex::Pricing {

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
    const Culture::CultureInfo& CultureInfo() const;
    void SetCultureInfo(const Culture::CultureInfo& culture) {
        _cultureInfo = &culture;
        _priceTexts.clear();
    }

    std::string GetLocalizedPrice(double price);
    bool TryGetUnlocalizedPrice(std::string_view priceStr, double& price);

    FeaturePriceText GetCurrentPrice(const std::string& featureID) const;
    double GetCurrentConfigurationPrice() const;
    std::string GetCurrentConfigurationLocalizedPrice();

    // Recreates the culture from the data document's locale and forgets the texts written in
    // the last one.
    void ResetPrices() override;
    void SetMonthlyPrice(double monthlyPrice) override;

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
    // Makes the culture when a loaded feature has a price, as its first text would.
    void PrepareCulture();
    // The document's price of a loaded feature, or null; read in place from the data manager,
    // whose prices change only together with the loaded features and a ResetPrices.
    const Data::FeaturePrice* LoadedPrice(const std::string& featureID) const;
    // The amount's text in the culture; a catalogue repeats a few amounts across many
    // features and formatting is the costly part, so each amount is formatted once.
    const std::string& PriceText(double price) const;
    // The current price of one feature, without its text.
    double CurrentPriceValue(const std::string& featureID) const;

    mutable const Culture::CultureInfo* _cultureInfo = nullptr;
    // By the amount's bits, so that -0 keeps a text of its own.
    mutable std::unordered_map<std::uint64_t, std::string> _priceTexts;
};

}  // namespace Talvex::Pricing
