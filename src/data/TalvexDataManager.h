#pragma once
// Owns the host's data document: parses it, builds the lookup caches, answers lookups and runs
// the language change. Lookups never fail; a miss gives a neutral value.
//
// Records handed out by lookups are shared pointers into the document they came from, so they
// and their texts (views into the document's TextStore) stay valid after a language change
// replaced it. A record copied out by value keeps views only: copy its texts into strings to keep them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Event.h"
#include "Engine/Routine.h"
#include "Engine/Services.h"
#include "core/StartupServices.h"
#include "core/TalvexManager.h"
#include "data/LanguageChangeServices.h"
#include "data/TalvexData.h"
#include "core/ViewMap.h"

namespace Talvex::Views {
class TalvexViewSO;
}

namespace Talvex::Data {

struct FeaturePriceRule {
    std::string featureID;
    double price = 0;
};

// A feature's own price and its conditional prices, in document order.
struct FeaturePrice {
    double defaultPrice = 0;
    std::vector<FeaturePriceRule> rules;
};

class TalvexDataManager : public TalvexManager<TalvexDataManager>, public IDataDocumentSource {
public:
    ITalvexManager& DataManager() override { return *this; }
    bool IsDataLoaded() const override { return IsLoaded; }

    // Callbacks waiting for the first document; raised once, then emptied.
    static Engine::StaticEvent<const TalvexData&> _postDataLoadedActions;
    // Raised at the end of every language change.
    static Engine::StaticEvent<> _PostInitNewAction;

    // The parsed document; null until the first load.
    std::shared_ptr<const TalvexData> Data;
    bool IsLoaded = false;
    bool isConfigurationLoaded = false;
    // The default configuration: feature ids without duplicates, read by the configuration manager.
    std::vector<std::string> _DefualtfeatureDictionary;

    // Parses and caches a document. A document that does not parse, does not fit the records or
    // has no feature sets logs one error line naming the place and leaves the manager as it was;
    // returns false then.
    bool InitData(std::string_view json);
    // Reads the new document, then starts the language change on the routine runner and returns
    // at once. A document InitData would reject is rejected here, and no change starts.
    void InitNewLocale(std::string_view json);
    // Runs `action` now when a document is loaded, otherwise once when the first one is.
    static void PostDataLoaded(std::function<void(const TalvexData&)> action);

    bool TryGetFeatureSetData(std::string_view uid, std::shared_ptr<const Data_FeatureSet>& data) const;
    // A miss gives a new hidden feature with every other field empty.
    bool TryGetFeatureData(std::string_view uid, std::shared_ptr<const Data_Feature>& data) const;
    bool TryGetContent(std::string_view contentId, std::shared_ptr<const Data_Content>& content) const;
    // Every content block in document order (the first of each id).
    std::vector<std::shared_ptr<const Data_Content>> GetAllContents() const;
    // A miss gives (0, no rules).
    bool TryGetFeaturePrice(std::string_view featureID, FeaturePrice& price) const;
    // The cached price of `featureID` without a copy, or null; valid while this document is.
    const FeaturePrice* FindFeaturePrice(std::string_view featureID) const { return _priceDictionary.find(featureID); }
    // Hints for walks over many features: the entry of `uid` is read soon.
    void PrefetchFeatureData(std::string_view uid) const { _featureDataDictionary.prefetch(uid); }
    void PrefetchFeaturePrice(std::string_view featureID) const { _priceDictionary.prefetch(featureID); }
    // A miss gives the key itself.
    bool TryGetLocalizedString(std::string_view key, std::string& text) const;

    std::string GetThemeId() const;
    std::string GetLocale() const;
    bool IsHideMonthlyPrice() const;
    bool IsHideTotalPrice() const;
    bool DoShowTutorial() const;
    bool showMonthlyPaymentAsLink() const;
    bool isOrderFlow() const;

    void OnConfigurationChanged();

protected:
    void SpawnInit() override { Engine::Services::Provide<IDataDocumentSource>(*this, *this); }
    Engine::Routine Init() override;
    void OnDestroy() override;

private:
    // The parsed document, or nullopt after one error line naming `operation`.
    static std::optional<TalvexData> ReadDocument(std::string_view json, const char* operation);
    void Adopt(TalvexData&& document);
    static Engine::Routine LanguageChange(std::shared_ptr<TalvexData> document);
    static void ReloadConfigurationAndPrices();
    static void ReturnToMainView(bool orderFlow);
    void ClearCaches();
    void InitCaches();
    template <class T>
    std::shared_ptr<const T> Share(const T* record) const {
        return std::shared_ptr<const T>(Data, record);
    }

    // Keys and texts point into Data, which the caches never outlive: they are cleared before
    // the document they were built from is let go.
    ViewMap<const Data_FeatureSet*> _featureSetDataDictionary;
    ViewMap<const Data_Feature*> _featureDataDictionary;
    ViewMap<FeaturePrice> _priceDictionary;
    std::vector<const Data_Content*> _contentOrder;
    ViewMap<const Data_Content*> _contentDictionary;
    ViewMap<std::string_view> _localization;
    Engine::Connection _configurationChanged;
};

}  // namespace Talvex::Data
