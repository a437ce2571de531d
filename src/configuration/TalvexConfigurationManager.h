#pragma once
// The current configuration: for every feature set, its selected features. Loads the feature
// assets, builds the default configuration and applies every requested change so that the
// configuration stays consistent (exclusive sets hold one feature, exclusive features and null
// values clear their set, bundles go together, features lose their place with their
// dependencies). After each change it shows the selected variants on the car and raises
// ConfigurationChanged. It also keeps the per-set "modified" flags of the visited steps.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Event.h"
#include "Engine/Routine.h"
#include "configuration/FeatureInfos.h"
#include "configuration/TalvexFeature.h"
#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "configuration/ConfigurationServices.h"
#include "configuration/FeatureAvailability.h"
#include "core/StartupServices.h"
#include "core/TalvexManager.h"
#include "data/LanguageChangeServices.h"

namespace Talvex::Views {
class TalvexViewSO;
}

namespace Talvex::Configuration {

class TalvexConfigurationManager : public TalvexManager<TalvexConfigurationManager>,
                                   public IDefaultConfigurationLoader,
                                   public Data::IConfigurationEvents,
                                   public Data::IConfigurationReload,
                                   public Bridges::IFeatureSelector {
public:

    // Raised at the end of every applied change with the selected and deselected features.
    static Engine::StaticEvent<const FeatureInfosSet&, const FeatureInfosSet&> ConfigurationChanged;
    static Engine::StaticEvent<> ModificationStatesChanged;

    // The number plate text; set when a saved configuration is loaded.
    std::string PlateName;

    void LoadFeatureSets() override;
    void LoadFeatures() override;
    void LoadDependencies() override;
    void LoadEmptyConfiguration();
    void LoadDefaultConfiguration() override;
    void LoadConfiguration(const std::vector<FeatureInfos>& features);
    void SelectFeature(const FeatureInfos& feature);
    // The user's choice by id, for host tools; false (with a log line) when no feature has the id.
    bool SelectFeatureById(const std::string& featureId) override;
    // Ids that name no loaded feature are skipped with one log line each.
    void SelectFeatures(const std::vector<FeatureInfos>& features);
    void DeselectAll();

    // A new set with every selected feature, sets in configuration order.
    FeatureInfosSet CurrentConfiguration() const;
    // The live selection of the set; an empty set when the set is not loaded.
    const FeatureInfosSet& GetSelectedFeatures(const FeatureSetInfos& set) const;
    bool TryGetFeatureInfos(const std::string& featureID, FeatureInfos& infos) const;
    bool TryGetFeature(const std::string& featureID, TalvexFeature*& feature) const;
    bool TryGetFeatureSet(const std::string& featureSetID, TalvexFeatureSet*& featureSet) const;
    bool TryGetFeatureSetInfos(const std::string& featureSetID, FeatureSetInfos& infos) const;
    // Every loaded feature asset in load order.
    std::vector<TalvexFeature*> GetAllFeatures() const;
    // The configuration steps' feature sets, in step order.
    std::vector<TalvexFeatureSet*> GetAllFeatureSets() const;
    std::vector<FeatureSetInfos> GetAllFeatureSetInfos() const;
    // The set's listed features (no null value), highest display priority first, stable.
    std::vector<FeatureInfos> GetAllFeatureInfos(const std::string& featureSetID) const;
    TalvexFeatureSet* GetFeatureSet(const FeatureInfos& feature) const;
    // The rules' SELECTED counts as selected; otherwise the set's selection decides.
    bool IsSelected(const FeatureInfos& feature) const;
    bool HasBeenModified(const FeatureSetInfos& set) const;
    bool IsFeatureSetExclusive(const FeatureSetInfos& set) const;
    bool IsFeatureExclusive(const FeatureInfos& feature) const;
    bool IsNullValue(const FeatureInfos& feature) const;

    void ToggleModificationState(const FeatureSetInfos& set, bool isModified);
    void ResetModificationStates();
    // A view change starts: leaving a configuration step marks its set as visited.
    void OnViewChanged(const Views::TalvexViewSO* oldView, const Views::TalvexViewSO* newView);
    // Choosing another trim than the document's preselected one starts the visit marks afresh.
    void OnConfigurationChanged(const FeatureInfosSet& selected, const FeatureInfosSet& deselected);

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexConfigurationManager>::Visit(v);
    }

    void SubscribeConfigurationChanged(const Engine::EventKey& key, std::function<void()> handler) override;
    void UnsubscribeConfigurationChanged(const Engine::EventKey& key) override;

protected:
    void SpawnInit() override;
    Engine::Routine Init() override;
    void OnDestroy() override;

private:
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

    struct SetEntry {
        FeatureSetInfos key;
        Engine::Handle<TalvexFeatureSet> handle;  // keeps the asset loaded
        TalvexFeatureSet* asset = nullptr;
        bool modified = false;
        std::vector<std::uint32_t> features;  // the set's loaded features, authoring order
    };
    struct FeatureNode {
        Engine::Handle<TalvexFeature> handle;
        TalvexFeature* asset = nullptr;
        TalvexFeatureSet* set = nullptr;
        std::uint32_t setSlot = kNone;     // identity of the owning set among all sets seen
        std::uint32_t configSlot = kNone;  // its set's entry in currentConfiguration
        std::vector<std::uint32_t> walk;          // itself, then its bundle depth-first
        std::vector<std::uint32_t> dependencies;  // resolved Dependencies
        std::vector<std::uint32_t> dependents;    // features listing it among their Dependencies
    };
    struct ConfigEntry {
        FeatureSetInfos key;
        FeatureInfosSet selection;
    };
    // One change's selected or deselected features: insertion-ordered, O(1) membership.
    class WorkSet {
    public:
        void Resize(std::size_t n) { pos_.assign(n, 0); order_.clear(); }
        bool Contains(std::uint32_t n) const { return pos_[n] != 0; }
        bool Add(std::uint32_t n);
        bool Remove(std::uint32_t n);
        void Clear();
        std::vector<std::uint32_t> Live() const;

    private:
        std::vector<std::uint32_t> order_;
        std::vector<std::uint32_t> pos_;  // 1 + index in order_, 0 when absent
    };

    std::uint32_t NodeOf(const std::string& uid) const;
    std::uint32_t NodeOf(const TalvexFeature* feature) const;
    void ResolveBundles();
    void RelinkSelection();
    void ResetConfiguration();
    bool IsSelectedNode(std::uint32_t n) const;
    Rules::FeatureAvailability::Status AvailabilityOf(const std::string& uid) const;

    void SelectNodes(const std::vector<std::uint32_t>& features);
    void SelectionStep(std::uint32_t f);
    void DeselectionStep(std::uint32_t f);
    void AddSelected(std::uint32_t n);
    void RemoveSelected(std::uint32_t n);

    std::vector<SetEntry> featureSetCache;
    std::unordered_map<std::string, std::uint32_t> _setIndex;
    std::vector<FeatureNode> featureCache;
    std::unordered_map<std::string, std::uint32_t> _featureIndex;
    // Every set a loaded feature names (the cached ones first), for set identity.
    std::vector<const TalvexFeatureSet*> _setSlots;
    std::vector<ConfigEntry> currentConfiguration;
    std::unordered_map<std::string, std::uint32_t> _configIndex;
    std::vector<char> _selectedNow;  // by feature node, mirrors currentConfiguration
    // Every cached set's features in cache order, flat, for the forced re-add of every change.
    std::vector<const TalvexFeature*> _setFeatureAssets;
    std::vector<std::uint32_t> _setFeatureNodes;

    // Working state of the change in progress.
    WorkSet _selected, _deselected;
    std::vector<std::uint32_t> _selectedPerSet;  // by set slot
    std::uint32_t _exclusiveSelected = 0;
    std::vector<char> _onPath;

    bool _subscribed = false;
    bool _viewSubscribed = false;
};

}  // namespace Talvex::Configuration
