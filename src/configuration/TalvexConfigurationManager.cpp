/*
 * Keeps the car's selected features and answers questions about features and their sets. A change
 * turns ids into catalogue indices, has the algorithm or a ConfigurationRestore work out what is
 * selected and deselected, hands the selected ids to KavraUtils and raises ConfigurationChanged.
 * The rules are looked up as a service at each use and may be absent; features then count as
 * available. Init has to fill the catalogue first, since the selection and the modified flags are
 * indexed by it.
 */
#include "configuration/TalvexConfigurationManager.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "core/KavraUtils.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"
#include "core/TalvexViewSO.h"
#include "configuration/ConfigurationRestore.h"
#include "configuration/DefaultSelection.h"

namespace Talvex::Configuration {

Engine::StaticEvent<const FeatureInfosSet&, const FeatureInfosSet&> TalvexConfigurationManager::ConfigurationChanged;
Engine::StaticEvent<> TalvexConfigurationManager::ModificationStatesChanged;

namespace {

using Status = Rules::FeatureAvailability::Status;
using Index = FeatureCatalogue::Index;
constexpr Index kNone = FeatureCatalogue::kNone;

const char* const kLog = "TalvexConfigurationManager: ";

const PathConstants& Paths() {
    static const PathConstants defaults;
    const auto* constants = TalvexConstants::Constants();
    return constants ? constants->Paths : defaults;
}

}  // namespace

void TalvexConfigurationManager::SpawnInit() {
    Engine::Services::Provide<IDefaultConfigurationLoader>(*this, *this);
    Engine::Services::Provide<Data::IConfigurationEvents>(*this, *this);
    Engine::Services::Provide<Data::IConfigurationReload>(*this, *this);
}

Engine::Connection TalvexConfigurationManager::SubscribeConfigurationChanged(const Engine::EventKey& key,
                                                                             std::function<void()> handler) {
    // The subscriber learns only that something changed, so the two sets are dropped before the
    // handler is called.
    return ConfigurationChanged.Connect(
        key, [handler = std::move(handler)](const FeatureInfosSet&, const FeatureInfosSet&) { handler(); });
}

// ---- start-up and teardown ----------------------------------------------------------------

Engine::Routine TalvexConfigurationManager::Init() {
    // The steps build on each other: the sets give the modified flags their size, LoadFeatures
    // ties the selection to the catalogue, and the empty configuration resets both. Nothing is
    // awaited, so once started the body runs to its end in one go.
    LoadFeatureSets();
    LoadFeatures();
    LoadDependencies();
    LoadEmptyConfiguration();
    SubscribeToChanges();
    co_return;
}

void TalvexConfigurationManager::SubscribeToChanges() {
    // Each connection is made once, so calling this again adds no second handler. Without a view
    // service the second one is not made, and a later call can still make it.
    if (!_configurationChanged)
        _configurationChanged = ConfigurationChanged.Connect(this, &TalvexConfigurationManager::OnConfigurationChanged);
    if (auto* views = Engine::Services::Find<IViewChangeEvents>(); views && !_viewChangeStarted) {
        _viewChangeStarted = views->SubscribeViewChangeStarted(
            Engine::EventKey::Of(this, &TalvexConfigurationManager::OnViewChanged),
            [this](const Views::TalvexViewSO* oldView, const Views::TalvexViewSO* newView) { OnViewChanged(oldView, newView); });
    }
}

void TalvexConfigurationManager::OnDestroy() {
    // The assets outlive the scene; their run-time fields must not leak into the next one.
    _catalogue.ResetAssets();
    // ConfigurationChanged is static and outlives this object, and the view handler captures this,
    // so neither connection may remain.
    _configurationChanged.Reset();
    _viewChangeStarted.Reset();
}

// ---- loading ------------------------------------------------------------------------------

void TalvexConfigurationManager::LoadFeatureSets() {
    _catalogue.LoadFeatureSets(Engine::Resources::LoadAll<TalvexFeatureSet>(Paths().FeatureSetsResourcesPath),
                               Data::TalvexDataManager::Instance());
    // One flag for each set, at the set's catalogue index; loading again starts them all at
    // unmodified.
    _modified.assign(_catalogue.Sets().size(), 0);
}

void TalvexConfigurationManager::LoadFeatures() {
    std::vector<TalvexFeature*> assets;
    for (const std::string& folder : Paths().FeaturesResourcesPaths)
        for (TalvexFeature* feature : Engine::Resources::LoadAll<TalvexFeature>(folder)) assets.push_back(feature);
    FeatureCatalogue::ThumbnailLookup thumbnails{
        [](const std::string& featureId) {
            Render::Texture2D* thumbnail = nullptr;
            KavraUtils::TryGetFeatureTexture(featureId, thumbnail);
            return thumbnail;
        },
        [](std::string_view featureId) { KavraUtils::PrefetchKavraFeature(featureId); }};
    _catalogue.LoadFeatures(assets, Data::TalvexDataManager::Instance(), thumbnails);
    _selection.Relink(_catalogue);
}

void TalvexConfigurationManager::LoadDependencies() { _catalogue.LoadDependencies(); }

void TalvexConfigurationManager::LoadEmptyConfiguration() {
    _selection.Reset(_catalogue);
    ResetModificationStates();
}

void TalvexConfigurationManager::LoadDefaultConfiguration() {
    _selection.Reset(_catalogue);
    static const std::vector<std::string> none;
    const auto* data = Data::TalvexDataManager::Instance();
    // The defaults go through the ordinary change, with an empty list when there is no data
    // manager. The flags are reset after it, so that loading defaults leaves no set marked as
    // modified.
    SelectIndices(DefaultCandidates(_catalogue, data ? data->_DefualtfeatureDictionary : none));
    ResetModificationStates();
}

void TalvexConfigurationManager::LoadConfiguration(const std::vector<FeatureInfos>& features) {
    // The change is worked out against the emptied selection, so the event does not compare with
    // the configuration that was there before.
    DeselectAll();
    SelectFeatures(features);
}

void TalvexConfigurationManager::RestoreConfiguration(const std::vector<FeatureInfos>& features) {
    DeselectAll();
    const std::vector<Index> requested = Indices(features);
    static const std::vector<std::string> none;
    const auto* data = Data::TalvexDataManager::Instance();
    ConfigurationRestore restore(_catalogue, _selection, _algorithm, Engine::Services::Find<IFeatureAvailabilitySource>());
    const SelectionChange change = restore.Run(requested, data ? data->_DefualtfeatureDictionary : none);
    // The restore works on the _selection it was given, so the change is only translated for the
    // listeners here and not applied a second time.
    const auto [selected, deselected] = InfosOf(change);
    ShowOnTheCar(change.selected);
    ConfigurationChanged.Raise(selected, deselected);
}

void TalvexConfigurationManager::DeselectAll() {
    // No ConfigurationChanged is raised here; LoadConfiguration and RestoreConfiguration raise it
    // once, after the new features are in.
    _selection.Clear();
    ResetModificationStates();
    // What follows (a restore) is judged against the empty car, not against what the previous
    // car's rules selected, hid or forbade.
    if (auto* rules = Engine::Services::Find<IFeatureAvailabilitySource>()) rules->RecomputeAvailabilities();
}

// ---- changes ------------------------------------------------------------------------------

void TalvexConfigurationManager::SelectFeature(const FeatureInfos& feature) { SelectFeatures({feature}); }

FeaturePick TalvexConfigurationManager::CanPickFeature(const std::string& featureId) const {
    std::vector<Index> brings;
    return CanPick(featureId, _catalogue.FeatureOf(featureId), brings);
}

// Answers whether feature n can be picked and changes nothing. order receives the catalogue
// indices of what the pick brings, for PickFeature to use; when a dependency is refused it may
// hold a part of them, so it counts only with an Allowed verdict.
FeaturePick TalvexConfigurationManager::CanPick(const std::string& featureId, Index n, std::vector<Index>& order) const {
    FeaturePick pick;
    order.clear();
    if (n == kNone) {
        pick.feature = FeatureInfos(featureId);
        return pick;
    }
    pick.feature = _catalogue[n].asset->FeatureInfos;
    const auto* rules = Engine::Services::Find<IFeatureAvailabilitySource>();
    const auto availability = [rules](const std::string& uid) {
        return rules ? rules->GetFeatureAvailability(uid) : Rules::FeatureAvailability{};
    };
    // The two selected statuses pass as well, so picking something already selected is not
    // refused.
    const auto pickable = [](Status s) { return s != Status::NOT_AVAILABLE && s != Status::HIDDEN; };
    pick.availability = availability(featureId);
    if (!pickable(pick.availability.status)) {
        pick.verdict = FeaturePick::Verdict::Refused;
        return pick;
    }
    // The dependencies not selected yet, and theirs, deepest first; a cycle (reported when the
    // features loaded) is walked once.
    std::vector<Index> seen{n};
    // Goes depth first and adds a dependency after its own dependencies. When A needs B, B needs C
    // and neither is selected, order becomes {C, B}. The lambda takes itself as a parameter
    // because a variable declared auto cannot be used in its own initializer.
    const auto walk = [&](auto& self, Index f) -> bool {
        for (Index d : _catalogue[f].dependencies) {
            if (std::find(seen.begin(), seen.end(), d) != seen.end()) continue;
            seen.push_back(d);
            const FeatureInfos& dependency = _catalogue[d].asset->FeatureInfos;
            // A selected dependency ends its branch: neither its availability nor what it needs is
            // checked.
            if (IsSelected(dependency)) continue;
            const Rules::FeatureAvailability a = availability(dependency.uid);
            if (!pickable(a.status)) {
                // The first refusal ends the whole walk, as false is handed up through each level.
                // blocking can lie deeper than a direct need: if C is hidden in the example above,
                // the pick of A names C, not B.
                pick.verdict = FeaturePick::Verdict::NeedsRefused;
                pick.blocking = dependency;
                pick.blockingAvailability = a;
                return false;
            }
            if (!self(self, d)) return false;
            order.push_back(d);
        }
        return true;
    };
    if (!walk(walk, n)) return pick;
    for (Index d : order) pick.brings.push_back(_catalogue[d].asset->FeatureInfos);
    pick.verdict = FeaturePick::Verdict::Allowed;
    return pick;
}

FeaturePick TalvexConfigurationManager::PickFeature(const std::string& featureId) {
    // The id is looked up once; the question and the change both use what it found.
    const Index n = _catalogue.FeatureOf(featureId);
    std::vector<Index> brings;
    FeaturePick pick = CanPick(featureId, n, brings);
    if (!pick.Allowed()) return pick;
    // Later entries are considered first: the feature, then what it needs, deepest last.
    std::vector<Index> indices;
    // For A with brings {C, B} this gives {A, B, C}.
    indices.reserve(brings.size() + 1);
    indices.push_back(n);
    indices.insert(indices.end(), brings.rbegin(), brings.rend());
    // The pick settles as a restore does: what the new choice makes unavailable (the performance
    // wheels after another trim) leaves, and its set takes an allowed default, so that the user
    // never holds a car the rules forbid. One change carries it all.
    static const std::vector<std::string> none;
    const auto* data = Data::TalvexDataManager::Instance();
    // Unlike RestoreConfiguration, the pick does not empty the selection first, so it settles on
    // top of the present car.
    ConfigurationRestore settle(_catalogue, _selection, _algorithm, Engine::Services::Find<IFeatureAvailabilitySource>());
    const SelectionChange change = settle.Run(indices, data ? data->_DefualtfeatureDictionary : none);
    const auto [selected, deselected] = InfosOf(change);
    ShowOnTheCar(change.selected);
    ConfigurationChanged.Raise(selected, deselected);
    // Tells what was asked and brought along; what the settling took out or put in is told through
    // ConfigurationChanged.
    return pick;
}

void TalvexConfigurationManager::SelectFeatures(const std::vector<FeatureInfos>& features) {
    SelectIndices(Indices(features));
}

std::vector<Index> TalvexConfigurationManager::Indices(const std::vector<FeatureInfos>& features) const {
    // Order and duplicates are kept, since the algorithm's result depends on the order. An unknown
    // id costs a warning and the rest go on.
    std::vector<Index> indices;
    indices.reserve(features.size());
    for (const FeatureInfos& feature : features) {
        if (Index n = _catalogue.FeatureOf(feature.uid); n != kNone) indices.push_back(n);
        else
            Engine::Log::Warning(std::string(kLog) + "'" + Engine::Log::HostText(feature.uid) +
                                 "' names no loaded feature; skipped");
    }
    return indices;
}

void TalvexConfigurationManager::SelectIndices(const std::vector<Index>& features) {
    // No availability check comes before this, unlike in PickFeature. An empty request still runs:
    // the locked and preselected features are selected again and the event is raised.
    const SelectionChange change =
        _algorithm.Run(_catalogue, _selection, Engine::Services::Find<IFeatureAvailabilitySource>(), features);
    const auto [selected, deselected] = ApplyChange(change);
    ShowOnTheCar(change.selected);
    ConfigurationChanged.Raise(selected, deselected);
}

std::pair<FeatureInfosSet, FeatureInfosSet> TalvexConfigurationManager::ApplyChange(const SelectionChange& change) {
    for (Index n : change.selected) _selection.Add(_catalogue, n);
    for (Index n : change.deselected) _selection.Remove(_catalogue, n);
    return InfosOf(change);
}

std::pair<FeatureInfosSet, FeatureInfosSet> TalvexConfigurationManager::InfosOf(const SelectionChange& change) const {
    FeatureInfosSet selected, deselected;
    for (Index n : change.selected) selected.Add(_catalogue[n].asset->FeatureInfos);
    for (Index n : change.deselected) deselected.Add(_catalogue[n].asset->FeatureInfos);
    return {std::move(selected), std::move(deselected)};
}

void TalvexConfigurationManager::ShowOnTheCar(const std::vector<Index>& selected) const {
    std::vector<std::string> ids;
    ids.reserve(selected.size());
    for (Index n : selected) ids.push_back(_catalogue[n].asset->UID);
    // Only the selected ids are passed; the second list stays empty, so deselections are not named
    // to KavraUtils.
    KavraUtils::ChangeConfiguration(ids, {});
}

// ---- queries ----------------------------------------------------------------------------------

Status TalvexConfigurationManager::AvailabilityOf(const std::string& uid) const {
    const auto* rules = Engine::Services::Find<IFeatureAvailabilitySource>();
    return rules ? rules->GetFeatureAvailabilityStatus(uid) : Status::AVAILABLE;
}

bool TalvexConfigurationManager::IsSelected(const FeatureInfos& feature) const {
    // What the rules hold selected counts even when the selection lacks it.
    // SelectionAlgorithm::IsSelected uses the same test, and the two have to agree, or a pick and
    // its change would judge one feature differently.
    if (AvailabilityOf(feature.uid) == Status::SELECTED) return true;
    const Index n = _catalogue.FeatureOf(feature.uid);
    return n != kNone && _selection.Contains(n);
}

FeatureInfosSet TalvexConfigurationManager::CurrentConfiguration() const { return _selection.All(); }

const FeatureInfosSet& TalvexConfigurationManager::GetSelectedFeatures(const FeatureSetInfos& set) const {
    // The reference leads into the live selection or to this shared empty set; copy it to keep it
    // past the next change.
    static const FeatureInfosSet empty;
    const FeatureInfosSet* selection = _selection.Find(set.uid);
    return selection ? *selection : empty;
}

bool TalvexConfigurationManager::TryGetFeatureInfos(const std::string& featureID, FeatureInfos& infos) const {
    if (Index n = _catalogue.FeatureOf(featureID); n != kNone) {
        infos = _catalogue[n].asset->FeatureInfos;
        return true;
    }
    // On failure infos still carries the id asked for, without set or data; TryGetFeatureSetInfos
    // gives back a blank one instead.
    infos = FeatureInfos(featureID);
    return false;
}

bool TalvexConfigurationManager::TryGetFeature(const std::string& featureID, TalvexFeature*& feature) const {
    const Index n = _catalogue.FeatureOf(featureID);
    feature = n == kNone ? nullptr : _catalogue[n].asset;
    return feature != nullptr;
}

bool TalvexConfigurationManager::TryGetFeatureSet(const std::string& featureSetID, TalvexFeatureSet*& featureSet) const {
    const Index s = _catalogue.SetOf(featureSetID);
    featureSet = s == kNone ? nullptr : _catalogue.Sets()[s].asset;
    return featureSet != nullptr;
}

bool TalvexConfigurationManager::TryGetFeatureSetInfos(const std::string& featureSetID, FeatureSetInfos& infos) const {
    if (Index s = _catalogue.SetOf(featureSetID); s != kNone) {
        infos = _catalogue.Sets()[s].key;
        return true;
    }
    infos = FeatureSetInfos{};
    return false;
}

std::vector<TalvexFeature*> TalvexConfigurationManager::GetAllFeatures() const {
    std::vector<TalvexFeature*> all;
    all.reserve(_catalogue.Features().size());
    for (const FeatureCatalogue::Feature& node : _catalogue.Features()) all.push_back(node.asset);
    return all;
}

std::vector<TalvexFeatureSet*> TalvexConfigurationManager::GetAllFeatureSets() const {
    std::vector<TalvexFeatureSet*> sets;
    // These are the sets of the configuration steps, which need not be all that the catalogue
    // loaded. Empty handles are skipped, so a position in the result need not be the step's index.
    if (const auto* constants = TalvexConstants::Constants())
        for (const auto& handle : constants->Features.ConfigSteps)
            if (TalvexFeatureSet* set = handle.Get()) sets.push_back(set);
    return sets;
}

std::vector<FeatureSetInfos> TalvexConfigurationManager::GetAllFeatureSetInfos() const {
    std::vector<FeatureSetInfos> infos;
    for (const TalvexFeatureSet* set : GetAllFeatureSets()) infos.push_back(set->FeatureSetInfos);
    return infos;
}

std::vector<FeatureInfos> TalvexConfigurationManager::GetAllFeatureInfos(const std::string& featureSetID) const {
    const Index s = _catalogue.SetOf(featureSetID);
    if (s == kNone) return {};
    // Null values are left out of the list, since choosing one clears its set instead of selecting
    // it.
    std::vector<const TalvexFeature*> listed;
    for (Index n : _catalogue.Sets()[s].features)
        if (!_catalogue[n].asset->IsNullValue) listed.push_back(_catalogue[n].asset);
    // Higher priority comes first and equal ones keep the order of the set's list: priorities 1,
    // 5, 5 give the second, the third, then the first.
    std::stable_sort(listed.begin(), listed.end(), [](const TalvexFeature* a, const TalvexFeature* b) {
        return a->DisplayPriority > b->DisplayPriority;
    });
    std::vector<FeatureInfos> infos;
    infos.reserve(listed.size());
    for (const TalvexFeature* feature : listed) infos.push_back(feature->FeatureInfos);
    return infos;
}

TalvexFeatureSet* TalvexConfigurationManager::GetFeatureSet(const FeatureInfos& feature) const {
    const Index n = _catalogue.FeatureOf(feature.uid);
    return n == kNone ? nullptr : _catalogue[n].asset->FeatureSet.Get();
}

bool TalvexConfigurationManager::HasBeenModified(const FeatureSetInfos& set) const {
    const Index s = _catalogue.SetOf(set.uid);
    return s != kNone && _modified[s] != 0;
}

bool TalvexConfigurationManager::IsFeatureSetExclusive(const FeatureSetInfos& set) const {
    const Index s = _catalogue.SetOf(set.uid);
    return s != kNone && _catalogue.Sets()[s].asset->IsExclusive;
}

bool TalvexConfigurationManager::IsFeatureExclusive(const FeatureInfos& feature) const {
    const Index n = _catalogue.FeatureOf(feature.uid);
    return n != kNone && _catalogue[n].asset->IsExclusive;
}

bool TalvexConfigurationManager::IsNullValue(const FeatureInfos& feature) const {
    const Index n = _catalogue.FeatureOf(feature.uid);
    return n != kNone && _catalogue[n].asset->IsNullValue;
}

// ---- modified flags -----------------------------------------------------------------------------

void TalvexConfigurationManager::ToggleModificationState(const FeatureSetInfos& set, bool isModified) {
    // Sets the flag rather than flipping it, and raises no event; OnViewChanged does that after
    // calling this.
    if (Index s = _catalogue.SetOf(set.uid); s != kNone) _modified[s] = isModified ? 1 : 0;
}

void TalvexConfigurationManager::ResetModificationStates() {
    std::fill(_modified.begin(), _modified.end(), 0);
    ModificationStatesChanged.Raise();
}

void TalvexConfigurationManager::OnViewChanged(const Views::TalvexViewSO* oldView, const Views::TalvexViewSO*) {
    const auto* constants = TalvexConstants::Constants();
    if (!constants || !oldView) return;
    const auto& views = constants->Views.ConfigSteps;
    // A set counts as modified once its view is left. The views and the feature sets of the steps
    // are matched by position: leaving the view at index 2 marks the set at index 2.
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i].Get() != oldView) continue;
        const auto& steps = constants->Features.ConfigSteps;
        // The list of sets may be shorter than the list of views, or hold an empty handle; such a
        // view marks nothing.
        if (i < steps.size() && steps[i]) {
            ToggleModificationState(steps[i]->FeatureSetID, true);
            ModificationStatesChanged.Raise();
        }
        return;
    }
}

void TalvexConfigurationManager::OnConfigurationChanged(const FeatureInfosSet& selected, const FeatureInfosSet&) {
    const auto* constants = TalvexConstants::Constants();
    // A chosen trim clears the modified flags of every set. Without constants or a trim set
    // nothing happens.
    const TalvexFeatureSet* trim = constants ? constants->Features.Trim.Get() : nullptr;
    if (!trim) return;
    for (const FeatureInfos& feature : selected) {
        if (feature.featureSet.uid != trim->FeatureSetID) continue;
        // Preselected features are added to every change the algorithm works out, so a preselected
        // trim in selected is no sign that a trim was chosen; without this line each such change
        // would clear the flags.
        if (feature.featureData && feature.featureData->isPreselected) continue;
        ResetModificationStates();
        ModificationStatesChanged.Raise();
        return;
    }
}

}  // namespace Talvex::Configuration
