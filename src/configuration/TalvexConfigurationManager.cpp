#include "configuration/TalvexConfigurationManager.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "core/KavraUtils.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Configuration {

Engine::StaticEvent<const FeatureInfosSet&, const FeatureInfosSet&> TalvexConfigurationManager::ConfigurationChanged;
Engine::StaticEvent<> TalvexConfigurationManager::ModificationStatesChanged;

namespace {

using Status = Rules::FeatureAvailability::Status;
using Manager = TalvexConfigurationManager;

const char* const kLog = "TalvexConfigurationManager: ";

const PathConstants& Paths() {
    static const PathConstants defaults;
    const auto* constants = TalvexConstants::Constants();
    return constants ? constants->Paths : defaults;
}

// Reports every cycle of a feature graph once, as "a -> b -> a". `edges(n)` lists n's successors.
template <class Edges, class Name>
void ReportCycles(std::size_t count, Edges edges, Name name, const char* what) {
    enum : char { White, Grey, Black };
    std::vector<char> colour(count, White);
    std::vector<std::uint32_t> path;
    // Iterative so that long chains in generated content cannot exhaust the stack.
    struct Frame {
        std::uint32_t node;
        std::size_t next;
    };
    for (std::uint32_t root = 0; root < count; ++root) {
        if (colour[root] != White) continue;
        std::vector<Frame> stack{{root, 0}};
        colour[root] = Grey;
        path.assign(1, root);
        while (!stack.empty()) {
            Frame& top = stack.back();
            const std::vector<std::uint32_t>& out = edges(top.node);
            if (top.next == out.size()) {
                colour[top.node] = Black;
                stack.pop_back();
                path.pop_back();
                continue;
            }
            const std::uint32_t m = out[top.next++];
            if (colour[m] == White) {
                colour[m] = Grey;
                stack.push_back({m, 0});
                path.push_back(m);
            } else if (colour[m] == Grey) {
                std::string text;
                auto from = std::find(path.begin(), path.end(), m);
                for (auto it = from; it != path.end(); ++it) text += name(*it) + " -> ";
                text += name(m);
                Engine::Log::Error(std::string(kLog) + what + " cycle " + text);
            }
        }
    }
}

}  // namespace

void TalvexConfigurationManager::SpawnInit() {
    Engine::Services::Provide<IDefaultConfigurationLoader>(*this, *this);
    Engine::Services::Provide<Data::IConfigurationEvents>(*this, *this);
    Engine::Services::Provide<Data::IConfigurationReload>(*this, *this);
    Engine::Services::Provide<Bridges::IFeatureSelector>(*this, *this);
}

void TalvexConfigurationManager::SubscribeConfigurationChanged(const Engine::EventKey& key, std::function<void()> handler) {
    ConfigurationChanged.Add(key, [handler = std::move(handler)](const FeatureInfosSet&, const FeatureInfosSet&) { handler(); });
}

void TalvexConfigurationManager::UnsubscribeConfigurationChanged(const Engine::EventKey& key) {
    ConfigurationChanged.Remove(key);
}

bool TalvexConfigurationManager::SelectFeatureById(const std::string& featureId) {
    FeatureInfos infos;
    if (!TryGetFeatureInfos(featureId, infos)) {
        Engine::Log::Warning(std::string(kLog) + "no feature '" + featureId + "' to select");
        return false;
    }
    SelectFeature(infos);
    return true;
}

// ---- working sets -------------------------------------------------------------------------

bool TalvexConfigurationManager::WorkSet::Add(std::uint32_t n) {
    if (pos_[n] != 0) return false;
    order_.push_back(n);
    pos_[n] = static_cast<std::uint32_t>(order_.size());
    return true;
}

bool TalvexConfigurationManager::WorkSet::Remove(std::uint32_t n) {
    if (pos_[n] == 0) return false;
    order_[pos_[n] - 1] = kNone;
    pos_[n] = 0;
    return true;
}

void TalvexConfigurationManager::WorkSet::Clear() {
    for (std::uint32_t n : order_)
        if (n != kNone) pos_[n] = 0;
    order_.clear();
}

std::vector<std::uint32_t> TalvexConfigurationManager::WorkSet::Live() const {
    std::vector<std::uint32_t> live;
    live.reserve(order_.size());
    for (std::uint32_t n : order_)
        if (n != kNone) live.push_back(n);
    return live;
}

// ---- start-up and teardown ----------------------------------------------------------------

Engine::Routine TalvexConfigurationManager::Init() {
    LoadFeatureSets();
    LoadFeatures();
    LoadDependencies();
    LoadEmptyConfiguration();
    if (!_subscribed) {
        ConfigurationChanged.Add(this, &TalvexConfigurationManager::OnConfigurationChanged);
        _subscribed = true;
    }
    if (auto* views = Engine::Services::Find<IViewChangeEvents>(); views && !_viewSubscribed) {
        views->SubscribeViewChangeStarted(Engine::EventKey::Of(this, &TalvexConfigurationManager::OnViewChanged),
                  [this](const Views::TalvexViewSO* oldView, const Views::TalvexViewSO* newView) {
                      OnViewChanged(oldView, newView);
                  });
        _viewSubscribed = true;
    }
    co_return;
}

void TalvexConfigurationManager::OnDestroy() {
    // The assets outlive the scene; their run-time fields must not leak into the next one.
    for (FeatureNode& node : featureCache)
        if (TalvexFeature* feature = node.handle.Get()) feature->Reset();
    for (SetEntry& entry : featureSetCache)
        if (TalvexFeatureSet* set = entry.handle.Get()) set->FeatureSetInfos = FeatureSetInfos{};
    if (_subscribed) ConfigurationChanged.Remove(this, &TalvexConfigurationManager::OnConfigurationChanged);
    if (auto* views = Engine::Services::Find<IViewChangeEvents>(); views && _viewSubscribed)
        views->UnsubscribeViewChangeStarted(Engine::EventKey::Of(this, &TalvexConfigurationManager::OnViewChanged));
    _subscribed = _viewSubscribed = false;
}

// ---- loading ------------------------------------------------------------------------------

void TalvexConfigurationManager::LoadFeatureSets() {
    featureSetCache.clear();
    _setIndex.clear();
    const auto* data = Data::TalvexDataManager::Instance();
    for (TalvexFeatureSet* set : Engine::Resources::LoadAll<TalvexFeatureSet>(Paths().FeatureSetsResourcesPath)) {
        if (_setIndex.contains(set->FeatureSetID)) continue;  // the first one of an id wins
        std::shared_ptr<const Data::Data_FeatureSet> record;
        if (data) data->TryGetFeatureSetData(set->FeatureSetID, record);
        set->FeatureSetInfos = FeatureSetInfos(set->FeatureSetID, std::move(record));
        _setIndex.emplace(set->FeatureSetID, static_cast<std::uint32_t>(featureSetCache.size()));
        featureSetCache.push_back(SetEntry{set->FeatureSetInfos, set, set, false, {}});
    }
}

void TalvexConfigurationManager::LoadFeatures() {
    featureCache.clear();
    _featureIndex.clear();
    const auto* data = Data::TalvexDataManager::Instance();
    for (const std::string& folder : Paths().FeaturesResourcesPaths) {
        for (TalvexFeature* feature : Engine::Resources::LoadAll<TalvexFeature>(folder)) {
            if (_featureIndex.contains(feature->UID)) continue;  // the first one of an id wins
            FeatureSetInfos setInfos;
            if (const TalvexFeatureSet* set = feature->FeatureSet.Get()) setInfos = set->FeatureSetInfos;
            std::shared_ptr<const Data::Data_Feature> record;
            if (data) {
                data->TryGetFeatureData(feature->UID, record);
            } else {
                auto placeholder = std::make_shared<Data::Data_Feature>();
                placeholder->hide = true;
                record = std::move(placeholder);
            }
            Render::Texture2D* thumbnail = nullptr;
            KavraUtils::TryGetFeatureTexture(feature->UID, thumbnail);
            feature->FeatureInfos = FeatureInfos(feature->UID, std::move(setInfos), std::move(record), thumbnail);

            FeatureNode node;
            node.handle = feature;
            node.asset = feature;
            node.set = feature->FeatureSet.Get();
            _featureIndex.emplace(feature->UID, static_cast<std::uint32_t>(featureCache.size()));
            featureCache.push_back(std::move(node));
        }
    }

    // Set identity: the cached sets first, then any other set a feature names.
    _setSlots.clear();
    std::unordered_map<const TalvexFeatureSet*, std::uint32_t> slotOf;
    for (const SetEntry& entry : featureSetCache) {
        slotOf.emplace(entry.asset, static_cast<std::uint32_t>(_setSlots.size()));
        _setSlots.push_back(entry.asset);
    }
    for (FeatureNode& node : featureCache) {
        if (!node.set) continue;
        auto [it, added] = slotOf.emplace(node.set, static_cast<std::uint32_t>(_setSlots.size()));
        if (added) _setSlots.push_back(node.set);
        node.setSlot = it->second;
    }
    _setFeatureAssets.clear();
    _setFeatureNodes.clear();
    for (SetEntry& entry : featureSetCache) {
        entry.features.clear();
        for (const auto& handle : entry.asset->Features) {
            if (std::uint32_t n = NodeOf(handle.Get()); n != kNone) {
                entry.features.push_back(n);
                _setFeatureAssets.push_back(featureCache[n].asset);
                _setFeatureNodes.push_back(n);
            }
        }
    }

    ResolveBundles();
    _selected.Resize(featureCache.size());
    _deselected.Resize(featureCache.size());
    _selectedPerSet.assign(_setSlots.size(), 0);
    _onPath.assign(featureCache.size(), 0);
    RelinkSelection();
}

void TalvexConfigurationManager::ResolveBundles() {
    std::vector<std::vector<std::uint32_t>> members(featureCache.size());
    for (std::uint32_t n = 0; n < featureCache.size(); ++n) {
        for (const auto& handle : featureCache[n].asset->Bundle) {
            const TalvexFeature* member = handle.Get();
            if (!member) continue;
            const std::uint32_t m = NodeOf(member);
            if (m == kNone) {
                Engine::Log::Error(std::string(kLog) + featureCache[n].asset->UID + " bundles '" + member->UID +
                                   "', which is not a loaded feature");
                continue;
            }
            members[n].push_back(m);
        }
    }
    ReportCycles(
        featureCache.size(), [&](std::uint32_t n) -> const std::vector<std::uint32_t>& { return members[n]; },
        [&](std::uint32_t n) { return featureCache[n].asset->UID; }, "bundle");

    // Each walk is the feature, then its bundle depth-first; a member already on the current
    // path (a cycle, reported above) is not entered again.
    std::vector<char> onPath(featureCache.size(), 0);
    auto build = [&](auto& self, std::uint32_t n, std::vector<std::uint32_t>& out) -> void {
        out.push_back(n);
        onPath[n] = 1;
        for (std::uint32_t m : members[n])
            if (!onPath[m]) self(self, m, out);
        onPath[n] = 0;
    };
    for (std::uint32_t n = 0; n < featureCache.size(); ++n) {
        featureCache[n].walk.clear();
        build(build, n, featureCache[n].walk);
    }
}

void TalvexConfigurationManager::LoadDependencies() {
    for (FeatureNode& node : featureCache) {
        node.dependencies.clear();
        node.dependents.clear();
    }
    for (std::uint32_t f = 0; f < featureCache.size(); ++f) {
        for (const auto& handle : featureCache[f].asset->Dependencies) {
            const TalvexFeature* dependency = handle.Get();
            if (!dependency) continue;
            const std::uint32_t d = NodeOf(dependency);
            if (d == kNone) {
                Engine::Log::Error(std::string(kLog) + featureCache[f].asset->UID + " depends on '" +
                                   dependency->UID + "', which is not a loaded feature");
                continue;
            }
            featureCache[f].dependencies.push_back(d);
            auto& dependents = featureCache[d].dependents;
            if (std::find(dependents.begin(), dependents.end(), f) == dependents.end()) dependents.push_back(f);
        }
    }
    ReportCycles(
        featureCache.size(),
        [&](std::uint32_t n) -> const std::vector<std::uint32_t>& { return featureCache[n].dependencies; },
        [&](std::uint32_t n) { return featureCache[n].asset->UID; }, "dependency");
}

void TalvexConfigurationManager::ResetConfiguration() {
    currentConfiguration.clear();
    _configIndex.clear();
    for (const SetEntry& entry : featureSetCache) {
        _configIndex.emplace(entry.key.uid, static_cast<std::uint32_t>(currentConfiguration.size()));
        currentConfiguration.push_back(ConfigEntry{entry.key, {}});
    }
    RelinkSelection();
}

void TalvexConfigurationManager::RelinkSelection() {
    _selectedNow.assign(featureCache.size(), 0);
    for (FeatureNode& node : featureCache) {
        node.configSlot = kNone;
        if (!node.set) continue;
        if (auto it = _configIndex.find(node.set->FeatureSetID); it != _configIndex.end()) node.configSlot = it->second;
    }
    for (const ConfigEntry& entry : currentConfiguration)
        for (const FeatureInfos& infos : entry.selection)
            if (std::uint32_t n = NodeOf(infos.uid); n != kNone) _selectedNow[n] = 1;
}

void TalvexConfigurationManager::LoadEmptyConfiguration() {
    ResetConfiguration();
    ResetModificationStates();
}

void TalvexConfigurationManager::LoadDefaultConfiguration() {
    ResetConfiguration();
    std::vector<std::uint32_t> candidates;
    std::vector<char> seen(featureCache.size(), 0);
    auto add = [&](std::uint32_t n) {
        if (seen[n]) return;
        seen[n] = 1;
        candidates.push_back(n);
    };
    for (const SetEntry& entry : featureSetCache) {
        for (std::uint32_t n : entry.features)
            if (featureCache[n].asset->IsPreselected || featureCache[n].asset->isLockedFeature) add(n);
        for (const auto& handle : entry.asset->DefaultSelectedFeatures) {
            const TalvexFeature* feature = handle.Get();
            if (!feature) continue;
            if (std::uint32_t n = NodeOf(feature); n != kNone) add(n);
            else Engine::Log::Error(std::string(kLog) + "default '" + feature->UID + "' of " + entry.key.uid +
                                    " is not a loaded feature; skipped");
        }
    }
    if (const auto* data = Data::TalvexDataManager::Instance()) {
        for (const std::string& id : data->_DefualtfeatureDictionary) {
            if (std::uint32_t n = NodeOf(id); n != kNone) add(n);
            else Engine::Log::Warning(std::string(kLog) + "default '" + id + "' names no loaded feature; skipped");
        }
    }
    SelectNodes(candidates);
    ResetModificationStates();
}

void TalvexConfigurationManager::LoadConfiguration(const std::vector<FeatureInfos>& features) {
    DeselectAll();
    SelectFeatures(features);
}

void TalvexConfigurationManager::DeselectAll() {
    for (ConfigEntry& entry : currentConfiguration) entry.selection.Clear();
    std::fill(_selectedNow.begin(), _selectedNow.end(), 0);
    ResetModificationStates();
}

// ---- the selection algorithm ----------------------------------------------------------------

void TalvexConfigurationManager::SelectFeature(const FeatureInfos& feature) { SelectFeatures({feature}); }

void TalvexConfigurationManager::SelectFeatures(const std::vector<FeatureInfos>& features) {
    std::vector<std::uint32_t> nodes;
    nodes.reserve(features.size());
    for (const FeatureInfos& feature : features) {
        if (std::uint32_t n = NodeOf(feature.uid); n != kNone) nodes.push_back(n);
        else Engine::Log::Warning(std::string(kLog) + "'" + feature.uid + "' names no loaded feature; skipped");
    }
    SelectNodes(nodes);
}

void TalvexConfigurationManager::AddSelected(std::uint32_t n) {
    if (!_selected.Add(n)) return;
    const FeatureNode& node = featureCache[n];
    if (node.setSlot != kNone) ++_selectedPerSet[node.setSlot];
    if (node.asset->IsExclusive) ++_exclusiveSelected;
}

void TalvexConfigurationManager::RemoveSelected(std::uint32_t n) {
    if (!_selected.Remove(n)) return;
    const FeatureNode& node = featureCache[n];
    if (node.setSlot != kNone) --_selectedPerSet[node.setSlot];
    if (node.asset->IsExclusive) --_exclusiveSelected;
}

void TalvexConfigurationManager::SelectNodes(const std::vector<std::uint32_t>& features) {
    // 1. Features without a bundle in reverse order, then those with one in input order.
    std::vector<std::uint32_t> order;
    order.reserve(features.size());
    for (auto it = features.rbegin(); it != features.rend(); ++it)
        if (featureCache[*it].asset->Bundle.empty()) order.push_back(*it);
    for (std::uint32_t n : features)
        if (!featureCache[n].asset->Bundle.empty()) order.push_back(n);

    // 2.
    _selected.Clear();
    _deselected.Clear();
    std::fill(_selectedPerSet.begin(), _selectedPerSet.end(), 0);
    _exclusiveSelected = 0;

    // 3. and 4.
    for (std::uint32_t f : order)
        for (std::uint32_t v : featureCache[f].walk) SelectionStep(v);
    for (std::uint32_t f : _deselected.Live())
        for (std::uint32_t v : featureCache[f].walk) DeselectionStep(v);

    // 5. Preselected and locked features are part of every change.
    for (std::size_t i = 0; i < _setFeatureAssets.size(); ++i)
        if (_setFeatureAssets[i]->IsPreselected || _setFeatureAssets[i]->isLockedFeature) AddSelected(_setFeatureNodes[i]);

    // 6.
    const std::vector<std::uint32_t> selected = _selected.Live();
    for (std::uint32_t n : selected) _deselected.Remove(n);
    const std::vector<std::uint32_t> deselected = _deselected.Live();

    // 7.
    FeatureInfosSet selectedInfos, deselectedInfos;
    for (std::uint32_t n : selected) {
        const FeatureNode& node = featureCache[n];
        selectedInfos.Add(node.asset->FeatureInfos);
        if (node.configSlot == kNone) continue;
        currentConfiguration[node.configSlot].selection.Add(node.asset->FeatureInfos);
        _selectedNow[n] = 1;
    }
    for (std::uint32_t n : deselected) {
        const FeatureNode& node = featureCache[n];
        deselectedInfos.Add(node.asset->FeatureInfos);
        if (node.configSlot == kNone) continue;
        currentConfiguration[node.configSlot].selection.Remove(node.asset->UID);
        _selectedNow[n] = 0;
    }

    // 8. Only the selection goes to the framework.
    std::vector<std::string> ids;
    ids.reserve(selected.size());
    for (std::uint32_t n : selected) ids.push_back(featureCache[n].asset->UID);
    KavraUtils::ChangeConfiguration(ids, {});

    // 9.
    ConfigurationChanged.Raise(selectedInfos, deselectedInfos);
}

void TalvexConfigurationManager::SelectionStep(std::uint32_t f) {
    const FeatureNode& F = featureCache[f];
    const bool setExclusive = F.set && F.set->IsExclusive;
    // The first feature of an exclusive set processed in one change wins.
    if (setExclusive && F.setSlot != kNone && _selectedPerSet[F.setSlot] > 0) return;
    if (!setExclusive && _exclusiveSelected > 0) return;

    const bool isNull = F.asset->IsNullValue;
    if (!isNull) {
        // Choosing a selected option of a non-exclusive set toggles it off.
        if (!IsSelectedNode(f) || setExclusive) AddSelected(f);
        else _deselected.Add(f);
    }
    if (!setExclusive && !F.asset->IsExclusive && !isNull) return;

    if (F.configSlot != kNone) {
        for (const FeatureInfos& current : currentConfiguration[F.configSlot].selection)
            if (std::uint32_t n = NodeOf(current.uid); n != kNone) _deselected.Add(n);
    }
    const bool isPackageNone = F.asset->UID == "package-none";
    for (std::uint32_t g : _selected.Live()) {
        const bool sameSet = featureCache[g].setSlot == F.setSlot;
        if (isPackageNone && sameSet && g != f) RemoveSelected(f);  // a chosen package beats "package-none"
        else if (g != f && sameSet) RemoveSelected(g);               // F replaces its set's earlier choices
    }
}

void TalvexConfigurationManager::DeselectionStep(std::uint32_t f) {
    if (_onPath[f]) return;  // a dependency cycle, reported when the features loaded
    _onPath[f] = 1;
    _deselected.Add(f);
    for (std::uint32_t d : featureCache[f].dependents) {
        DeselectionStep(d);
        for (std::uint32_t x : featureCache[d].dependencies)
            if (x != f && AvailabilityOf(featureCache[x].asset->UID) == Status::SELECTED) AddSelected(x);
    }
    _onPath[f] = 0;
}

// ---- queries ----------------------------------------------------------------------------------

std::uint32_t TalvexConfigurationManager::NodeOf(const std::string& uid) const {
    auto it = _featureIndex.find(uid);
    return it == _featureIndex.end() ? kNone : it->second;
}

std::uint32_t TalvexConfigurationManager::NodeOf(const TalvexFeature* feature) const {
    return feature ? NodeOf(feature->UID) : kNone;
}

Status TalvexConfigurationManager::AvailabilityOf(const std::string& uid) const {
    const auto* rules = Engine::Services::Find<IFeatureAvailabilitySource>();
    return rules ? rules->GetFeatureAvailabilityStatus(uid) : Status::AVAILABLE;
}

bool TalvexConfigurationManager::IsSelectedNode(std::uint32_t n) const {
    return AvailabilityOf(featureCache[n].asset->UID) == Status::SELECTED || _selectedNow[n] != 0;
}

bool TalvexConfigurationManager::IsSelected(const FeatureInfos& feature) const {
    if (AvailabilityOf(feature.uid) == Status::SELECTED) return true;
    const std::uint32_t n = NodeOf(feature.uid);
    return n != kNone && _selectedNow[n] != 0;
}

FeatureInfosSet TalvexConfigurationManager::CurrentConfiguration() const {
    FeatureInfosSet all;
    for (const ConfigEntry& entry : currentConfiguration)
        for (const FeatureInfos& infos : entry.selection) all.Add(infos);
    return all;
}

const FeatureInfosSet& TalvexConfigurationManager::GetSelectedFeatures(const FeatureSetInfos& set) const {
    static const FeatureInfosSet empty;
    auto it = _configIndex.find(set.uid);
    return it == _configIndex.end() ? empty : currentConfiguration[it->second].selection;
}

bool TalvexConfigurationManager::TryGetFeatureInfos(const std::string& featureID, FeatureInfos& infos) const {
    if (std::uint32_t n = NodeOf(featureID); n != kNone) {
        infos = featureCache[n].asset->FeatureInfos;
        return true;
    }
    infos = FeatureInfos(featureID);
    return false;
}

bool TalvexConfigurationManager::TryGetFeature(const std::string& featureID, TalvexFeature*& feature) const {
    const std::uint32_t n = NodeOf(featureID);
    feature = n == kNone ? nullptr : featureCache[n].asset;
    return feature != nullptr;
}

bool TalvexConfigurationManager::TryGetFeatureSet(const std::string& featureSetID, TalvexFeatureSet*& featureSet) const {
    auto it = _setIndex.find(featureSetID);
    featureSet = it == _setIndex.end() ? nullptr : featureSetCache[it->second].asset;
    return featureSet != nullptr;
}

bool TalvexConfigurationManager::TryGetFeatureSetInfos(const std::string& featureSetID, FeatureSetInfos& infos) const {
    if (auto it = _setIndex.find(featureSetID); it != _setIndex.end()) {
        infos = featureSetCache[it->second].key;
        return true;
    }
    infos = FeatureSetInfos{};
    return false;
}

std::vector<TalvexFeature*> TalvexConfigurationManager::GetAllFeatures() const {
    std::vector<TalvexFeature*> all;
    all.reserve(featureCache.size());
    for (const FeatureNode& node : featureCache) all.push_back(node.asset);
    return all;
}

std::vector<TalvexFeatureSet*> TalvexConfigurationManager::GetAllFeatureSets() const {
    std::vector<TalvexFeatureSet*> sets;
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
    auto it = _setIndex.find(featureSetID);
    if (it == _setIndex.end()) return {};
    std::vector<const TalvexFeature*> listed;
    for (std::uint32_t n : featureSetCache[it->second].features)
        if (!featureCache[n].asset->IsNullValue) listed.push_back(featureCache[n].asset);
    std::stable_sort(listed.begin(), listed.end(), [](const TalvexFeature* a, const TalvexFeature* b) {
        return a->DisplayPriority > b->DisplayPriority;
    });
    std::vector<FeatureInfos> infos;
    infos.reserve(listed.size());
    for (const TalvexFeature* feature : listed) infos.push_back(feature->FeatureInfos);
    return infos;
}

TalvexFeatureSet* TalvexConfigurationManager::GetFeatureSet(const FeatureInfos& feature) const {
    const std::uint32_t n = NodeOf(feature.uid);
    return n == kNone ? nullptr : featureCache[n].asset->FeatureSet.Get();
}

bool TalvexConfigurationManager::HasBeenModified(const FeatureSetInfos& set) const {
    auto it = _setIndex.find(set.uid);
    return it != _setIndex.end() && featureSetCache[it->second].modified;
}

bool TalvexConfigurationManager::IsFeatureSetExclusive(const FeatureSetInfos& set) const {
    auto it = _setIndex.find(set.uid);
    return it != _setIndex.end() && featureSetCache[it->second].asset->IsExclusive;
}

bool TalvexConfigurationManager::IsFeatureExclusive(const FeatureInfos& feature) const {
    const std::uint32_t n = NodeOf(feature.uid);
    return n != kNone && featureCache[n].asset->IsExclusive;
}

bool TalvexConfigurationManager::IsNullValue(const FeatureInfos& feature) const {
    const std::uint32_t n = NodeOf(feature.uid);
    return n != kNone && featureCache[n].asset->IsNullValue;
}

// ---- modified flags -----------------------------------------------------------------------------

void TalvexConfigurationManager::ToggleModificationState(const FeatureSetInfos& set, bool isModified) {
    if (auto it = _setIndex.find(set.uid); it != _setIndex.end()) featureSetCache[it->second].modified = isModified;
}

void TalvexConfigurationManager::ResetModificationStates() {
    for (SetEntry& entry : featureSetCache) entry.modified = false;
    ModificationStatesChanged.Raise();
}

void TalvexConfigurationManager::OnViewChanged(const Views::TalvexViewSO* oldView, const Views::TalvexViewSO*) {
    const auto* constants = TalvexConstants::Constants();
    if (!constants || !oldView) return;
    const auto& views = constants->Views.ConfigSteps;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i].Get() != oldView) continue;
        const auto& steps = constants->Features.ConfigSteps;
        if (i < steps.size() && steps[i]) {
            ToggleModificationState(steps[i]->FeatureSetID, true);
            ModificationStatesChanged.Raise();
        }
        return;
    }
}

void TalvexConfigurationManager::OnConfigurationChanged(const FeatureInfosSet& selected, const FeatureInfosSet&) {
    const auto* constants = TalvexConstants::Constants();
    const TalvexFeatureSet* trim = constants ? constants->Features.Trim.Get() : nullptr;
    if (!trim) return;
    for (const FeatureInfos& feature : selected) {
        if (feature.featureSet.uid != trim->FeatureSetID) continue;
        if (feature.featureData && feature.featureData->isPreselected) continue;
        ResetModificationStates();
        ModificationStatesChanged.Raise();
        return;
    }
}

}  // namespace Talvex::Configuration
