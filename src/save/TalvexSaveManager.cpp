#include "save/TalvexSaveManager.h"

#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "bridges/TalvexBridge.h"
#include "data/TalvexDataManager.h"
#include "pricing/TalvexPricingManager.h"
#include "save/ConfigurationData.h"

namespace Talvex::Save {

namespace {

using Configuration::TalvexConfigurationManager;

// Entries of a saved list left out one line each before the rest are only counted.
constexpr std::size_t kLeftOutShown = 5;

}  // namespace

Engine::Routine TalvexSaveManager::Init() {
    // The flag keeps a repeated Init from adding the handler twice, which would send the host two
    // documents per change.
    if (!_subscribed) {
        TalvexConfigurationManager::ConfigurationChanged.Add(this, &TalvexSaveManager::OnConfigurationChanged);
        _subscribed = true;
    }
    co_return;
}

void TalvexSaveManager::OnDestroy() {
    // The event belongs to the class, not to an instance, so it can outlive this object and must
    // not keep a pointer to it.
    if (_subscribed) TalvexConfigurationManager::ConfigurationChanged.Remove(this, &TalvexSaveManager::OnConfigurationChanged);
    _subscribed = false;
}

// Only the feature list comes from the argument. Plate text and price are those of the current
// configuration, even when the given set differs from it.
std::string TalvexSaveManager::SerializeConfiguration(const Configuration::FeatureInfosSet& features) const {
    ConfigurationData data;
    auto& elements = data.configuration.emplace();
    elements.reserve(features.size());
    for (const auto& feature : features) elements.push_back(FeatureData{feature.uid});
    return Serialize(std::move(data));
}

std::string TalvexSaveManager::Serialize(ConfigurationData&& data) const {
    // No plate text is written as null.
    if (const auto* configuration = TalvexConfigurationManager::Instance(); configuration && !configuration->PlateName.empty()) {
        data.plateName = configuration->PlateName;
    }
    if (auto* pricing = Pricing::TalvexPricingManager::Instance()) {
        // The number is formatted by the pricing manager's culture and travels as text; without a
        // pricing manager the text is "0".
        data.totalPrice = pricing->CultureInfo().FormatGeneral(pricing->GetCurrentConfigurationPrice());
    } else {
        data.totalPrice = "0";
    }
    return WriteConfigurationData(data);
}

void TalvexSaveManager::LoadConfiguration(std::string_view json) {
    ConfigurationData data;
    std::string error;
    if (!ReadConfigurationData(json, data, error)) {
        Engine::Log::Error("LoadConfiguration: the saved configuration was not applied: " + error);
        return;
    }
    if (!data.configuration) {
        Engine::Log::Error("LoadConfiguration: the saved configuration has no \"configuration\" list; nothing changed");
        return;
    }
    auto* configuration = TalvexConfigurationManager::Instance();
    const auto* dataManager = Data::TalvexDataManager::Instance();
    if (configuration == nullptr || dataManager == nullptr) {
        Engine::Log::Warning("LoadConfiguration: no configuration to apply it to");
        return;
    }
    std::vector<Configuration::FeatureInfos> retained;
    // A list of thousands of entries this car cannot use says so in a few lines, then counts.
    std::size_t leftOut = 0;
    auto leaveOut = [&leftOut](auto&& line) {
        if (++leftOut <= kLeftOutShown) Engine::Log::Warning("LoadConfiguration: " + line());
    };
    for (const FeatureData& element : *data.configuration) {
        if (!element.id) {
            leaveOut([] { return std::string("an entry without an id is left out"); });
            continue;
        }
        Configuration::FeatureInfos infos;
        std::shared_ptr<const Data::Data_Feature> record;
        Configuration::TalvexFeature* asset = nullptr;
        if (configuration->TryGetFeatureInfos(*element.id, infos) && dataManager->TryGetFeatureData(*element.id, record) &&
            configuration->TryGetFeature(*element.id, asset)) {
            retained.push_back(std::move(infos));
        } else {
            leaveOut([&element] {
                return "'" + Engine::Log::HostText(*element.id) + "' names no feature of this car; left out";
            });
        }
    }
    if (leftOut > kLeftOutShown) {
        Engine::Log::Warning("LoadConfiguration: " + std::to_string(leftOut - kLeftOutShown) +
                             " more entries without an id or naming no feature of this car; left out");
    }
    // A list with nothing this car knows would empty it: the buyer's current car is worth more.
    if (retained.empty()) {
        // The host's call did nothing: an error, as a configuration that does not parse is.
        Engine::Log::Error("LoadConfiguration: none of the " + std::to_string(data.configuration->size()) +
                             " saved features is known; the current configuration stays");
        return;
    }
    // The plate text is set before the change so that the one document the change sends to the
    // host already carries it.
    configuration->PlateName = data.plateName.value_or(std::string());
    configuration->RestoreConfiguration(retained);
}

void TalvexSaveManager::OnConfigurationChanged(const Configuration::FeatureInfosSet&,
                                               const Configuration::FeatureInfosSet&) {
    // The event's two sets are ignored: the host receives the complete configuration after a
    // change, not the difference.
    const auto* configuration = TalvexConfigurationManager::Instance();
    if (configuration == nullptr) return;
    // The current configuration is read in place rather than copied into a set first.
    ConfigurationData data;
    auto& elements = data.configuration.emplace();
    configuration->ForEachSelected([&elements](const auto& feature) { elements.push_back(FeatureData{feature.uid}); });
    Bridges::TalvexBridge::OnUpdateConfig(Serialize(std::move(data)));
}

}  // namespace Talvex::Save
