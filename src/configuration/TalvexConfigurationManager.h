#pragma once
// The current configuration: for every feature set, its selected features. Loads the feature
// catalogue (FeatureCatalogue.h), builds the default configuration and runs every requested
// change through the selection algorithm (SelectionAlgorithm.h), which keeps the configuration
// consistent. After each change it shows the selected variants on the car and raises
// ConfigurationChanged. It also keeps the per-set "modified" flags of the visited steps, and
// provides the start-up, language-change and bridge services the other subsystems ask for.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Event.h"
#include "Engine/Routine.h"
#include "configuration/CurrentSelection.h"
#include "configuration/FeatureCatalogue.h"
#include "configuration/FeatureInfos.h"
#include "configuration/FeaturePick.h"
#include "configuration/SelectionAlgorithm.h"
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
                                   public Data::IConfigurationReload {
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
    // A saved configuration: on the emptied car, the features as one selection, then settled
    // into a car the rules allow and that is complete (ConfigurationRestore.h). One
    // ConfigurationChanged for the whole; ids that name no loaded feature are skipped with one
    // line each.
    void RestoreConfiguration(const std::vector<FeatureInfos>& features);
    void SelectFeature(const FeatureInfos& feature);
    // Whether the user may pick the feature now and what the pick brings along (FeaturePick.h).
    FeaturePick CanPickFeature(const std::string& featureId) const;
    // The user's pick: when allowed, selects the feature with the dependencies it brings, in one
    // change. Returns the answer it acted on.
    FeaturePick PickFeature(const std::string& featureId);
    // Ids that name no loaded feature are skipped with one log line each.
    void SelectFeatures(const std::vector<FeatureInfos>& features);
    void DeselectAll();

    // A new set with every selected feature, sets in configuration order.
    FeatureInfosSet CurrentConfiguration() const;
    // The features of CurrentConfiguration(), in its order, without copying them; for the
    // handlers that run on every change.
    template <class Each>
    void ForEachSelected(Each&& each) const {
        _selection.ForEach(std::forward<Each>(each));
    }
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

    Engine::Connection SubscribeConfigurationChanged(const Engine::EventKey& key, std::function<void()> handler) override;

protected:
    void SpawnInit() override;
    Engine::Routine Init() override;
    void OnDestroy() override;

private:
    using Index = FeatureCatalogue::Index;

    // The pick query on a feature already found (kNone: none has the id); `brings` receives the
    // indices of what the pick brings along, deepest first.
    FeaturePick CanPick(const std::string& featureId, Index n, std::vector<Index>& brings) const;
    void SubscribeToChanges();
    // Preselected and locked features, each set's defaults, then the host's.
    void SelectIndices(const std::vector<Index>& features);
    // Applies the change to the current selection; the selected and deselected features' infos.
    std::pair<FeatureInfosSet, FeatureInfosSet> ApplyChange(const SelectionChange& change);
    // The selected and deselected features' infos of a change already applied.
    std::pair<FeatureInfosSet, FeatureInfosSet> InfosOf(const SelectionChange& change) const;
    std::vector<Index> Indices(const std::vector<FeatureInfos>& features) const;
    // Only the selection goes to the framework.
    void ShowOnTheCar(const std::vector<Index>& selected) const;
    Rules::FeatureAvailability::Status AvailabilityOf(const std::string& uid) const;

    FeatureCatalogue _catalogue;
    CurrentSelection _selection;
    SelectionAlgorithm _algorithm;
    std::vector<char> _modified;  // by catalogue set: its step was visited

    Engine::Connection _configurationChanged;
    Engine::Connection _viewChangeStarted;
};

}  // namespace Talvex::Configuration
