/*
 * Turns loaded set and feature assets into arrays addressed by index, with lookups by id and by
 * asset address. LoadFeatureSets has to run first, because LoadFeatures copies each set's infos
 * into its features and derives slots and member lists from the sets; LoadDependencies comes last,
 * as it resolves references through the feature lookups. A feature's index is its position in
 * features_ and holds until the next LoadFeatures. Bundles are flattened into walks in advance,
 * and cycles in bundles or dependencies are logged without stopping the load.
 */
#include "configuration/FeatureCatalogue.h"

#include <algorithm>
#include <memory>

#include "Engine/Log.h"
#include "data/TalvexDataManager.h"

namespace Talvex::Configuration {

namespace {

using Index = FeatureCatalogue::Index;

// The catalogue is the configuration manager's; its lines carry the manager's name.
const char* const kLog = "TalvexConfigurationManager: ";

// Reports every cycle of a feature graph once, as "a -> b -> a". `edges(n)` lists n's successors.
template <class Edges, class Name>
void ReportCycles(std::size_t count, Edges edges, Name name, const char* what) {
    // White nodes are not reached yet, Grey ones lie on the current path and Black ones are
    // finished. An edge to a Grey node therefore closes a cycle, while one to a Black node leads
    // only to what was already examined.
    enum : char { White, Grey, Black };
    std::vector<char> colour(count, White);
    std::vector<Index> path;
    // Iterative so that long chains in generated content cannot exhaust the stack.
    struct Frame {
        Index node;
        // Position of the next edge to follow, so that a node resumes where it left off once its
        // successor is done.
        std::size_t next;
    };
    // One stack for every root: most roots are single features, and a stack each would cost an
    // allocation per feature.
    std::vector<Frame> stack;
    for (Index root = 0; root < count; ++root) {
        if (colour[root] != White) continue;
        stack.assign(1, Frame{root, 0});
        colour[root] = Grey;
        path.assign(1, root);
        while (!stack.empty()) {
            Frame& top = stack.back();
            const std::vector<Index>& out = edges(top.node);
            if (top.next == out.size()) {
                colour[top.node] = Black;
                stack.pop_back();
                path.pop_back();
                continue;
            }
            // The position advances before the push below, which may reallocate the stack and
            // leave top dangling; top must not be used after it.
            const Index m = out[top.next++];
            if (colour[m] == White) {
                colour[m] = Grey;
                stack.push_back({m, 0});
                path.push_back(m);
            } else if (colour[m] == Grey) {
                std::string text;
                // Only the part from m onward belongs to the cycle: with path a, b, c and an edge
                // from c to b, the text is "b -> c -> b". A node that lists itself gives "a -> a".
                auto from = std::find(path.begin(), path.end(), m);
                for (auto it = from; it != path.end(); ++it) text += name(*it) + " -> ";
                text += name(m);
                Engine::Log::Error(std::string(kLog) + what + " cycle " + text);
            }
        }
    }
}

}  // namespace

void FeatureCatalogue::LoadFeatureSets(const std::vector<TalvexFeatureSet*>& assets,
                                       const Data::TalvexDataManager* document) {
    sets_.clear();
    setIndex_.clear();
    for (TalvexFeatureSet* set : assets) {
        // The first asset with an id wins. A later one is left out of the catalogue and its
        // FeatureSetInfos is not touched.
        if (!setIndex_.try_emplace(set->FeatureSetID, static_cast<Index>(sets_.size())).second) continue;
        std::shared_ptr<const Data::Data_FeatureSet> record;
        if (document) document->TryGetFeatureSetData(set->FeatureSetID, record);
        set->FeatureSetInfos = FeatureSetInfos(set->FeatureSetID, std::move(record));
        sets_.push_back(Set{set->FeatureSetInfos, set, set, {}});
    }
}

void FeatureCatalogue::LoadFeatures(const std::vector<TalvexFeature*>& assets, const Data::TalvexDataManager* document,
                                    const ThumbnailLookup& thumbnail) {
    features_.clear();
    featureIndex_.clear();
    featureIds_.clear();
    features_.reserve(assets.size());
    featureIndex_.reserve(assets.size());
    // The probing in IndexAsset and FindAsset needs a power of two for its mask and at least one
    // empty slot to stop at. Doubling from 16 until there are two slots per asset gives both: 8
    // assets keep 16 slots, 100 assets need 200 and get 256.
    std::size_t slots = 16;
    while (slots < assets.size() * 2) slots *= 2;
    assetIndex_.assign(slots, AssetSlot{});
    // The document's table is far larger than the cache: each record is asked for a few features ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        if (i + kAhead < assets.size()) {
            if (document) document->PrefetchFeatureData(assets[i + kAhead]->UID);
            if (thumbnail.prefetch) thumbnail.prefetch(assets[i + kAhead]->UID);
        }
        TalvexFeature* feature = assets[i];
        // Taken from features_ and not from i, because the two drift apart once a duplicate id has
        // been skipped.
        const auto index = static_cast<Index>(features_.size());
        if (!featureIndex_.try_emplace(featureIds_.Add(feature->UID), index).second) continue;
        FeatureSetInfos setInfos;
        // This copies the infos as they are now, so a set must have received its own before its
        // features are loaded.
        if (const TalvexFeatureSet* set = feature->FeatureSet.Get()) setInfos = set->FeatureSetInfos;
        std::shared_ptr<const Data::Data_Feature> record;
        if (document) {
            document->TryGetFeatureData(feature->UID, record);
        } else {
            // Without a document each feature gets a record marked hidden, not a null one.
            auto placeholder = std::make_shared<Data::Data_Feature>();
            placeholder->hide = true;
            record = std::move(placeholder);
        }
        Render::Texture2D* texture = thumbnail.find ? thumbnail.find(feature->UID) : nullptr;
        feature->FeatureInfos = FeatureInfos(feature->UID, std::move(setInfos), std::move(record), texture);

        Feature node;
        node.handle = feature;
        node.asset = feature;
        node.set = feature->FeatureSet.Get();
        IndexAsset(feature, index);
        features_.push_back(std::move(node));
    }
    // These run after the loop because sets and bundles may refer to any feature, including one
    // loaded later than the feature that names it.
    AssignSetSlots();
    ListSetMembers();
    ResolveBundles();
}

void FeatureCatalogue::AssignSetSlots() {
    // The loaded sets first, then any other set a feature names.
    setSlots_.clear();
    // Slots go by asset address, and the loaded sets come first, so slot k below sets_.size() is
    // sets_[k]. With two sets loaded, a feature that names a third set gives it slot 2, and
    // further features of that set share it.
    std::unordered_map<const TalvexFeatureSet*, Index> slotOf;
    for (const Set& set : sets_) {
        slotOf.emplace(set.asset, static_cast<Index>(setSlots_.size()));
        setSlots_.push_back(set.asset);
    }
    for (Feature& node : features_) {
        if (!node.set) continue;
        auto [it, added] = slotOf.emplace(node.set, static_cast<Index>(setSlots_.size()));
        if (added) setSlots_.push_back(node.set);
        node.setSlot = it->second;
    }
}

void FeatureCatalogue::ListSetMembers() {
    members_.clear();
    // The member list is changing even if no flag has, so the cached forced members must be
    // rebuilt on the next request.
    forcedStamp_ = kStale;
    for (Set& set : sets_) {
        set.features.clear();
        for (const auto& handle : set.asset->Features) {
            // An empty handle also yields kNone, so it drops out together with features that were
            // not loaded.
            if (Index n = FeatureOf(handle.Get()); n != kNone) {
                set.features.push_back(n);
                members_.push_back(Member{features_[n].asset, n});
            }
        }
    }
}

const std::vector<Index>& FeatureCatalogue::ForcedMembers() const {
    // The list is rebuilt only when the change count of the forcing flags differs from the one it
    // was built at. The returned reference shows the new contents after a rebuild, so a caller
    // that changes flags while looping over it should copy it first.
    if (forcedStamp_ != ForcingFlag::Changes()) {
        forced_.clear();
        for (const Member& member : members_)
            if (member.asset->IsPreselected || member.asset->isLockedFeature) forced_.push_back(member.feature);
        forcedStamp_ = ForcingFlag::Changes();
    }
    return forced_;
}

void FeatureCatalogue::ResolveBundles() {
    // Bundles are turned into indices once, for the cycle report as well as the walks.
    std::vector<std::vector<Index>> members(features_.size());
    for (Index n = 0; n < features_.size(); ++n) {
        for (const auto& handle : features_[n].asset->Bundle) {
            const TalvexFeature* member = handle.Get();
            if (!member) continue;
            const Index m = FeatureOf(member);
            if (m == kNone) {
                Engine::Log::Error(std::string(kLog) + features_[n].asset->UID + " bundles '" + member->UID +
                                   "', which is not a loaded feature");
                continue;
            }
            members[n].push_back(m);
        }
    }
    ReportCycles(
        features_.size(), [&](Index n) -> const std::vector<Index>& { return members[n]; },
        [&](Index n) { return features_[n].asset->UID; }, "bundle");

    // Each walk is the feature, then its bundle depth-first; a member already on the current
    // path (a cycle, reported above) is not entered again.
    std::vector<char> onPath(features_.size(), 0);
    auto build = [&](auto& self, Index n, std::vector<Index>& out) -> void {
        out.push_back(n);
        onPath[n] = 1;
        for (Index m : members[n])
            if (!onPath[m]) self(self, m, out);
        // Leaving the path lets the same member appear again through another branch: if A bundles
        // B and C, and both bundle D, the walk of A is A, B, D, C, D. In a cycle between A and B,
        // the walk of A is A, B and that of B is B, A.
        onPath[n] = 0;
    };
    for (Index n = 0; n < features_.size(); ++n) {
        features_[n].walk.clear();
        build(build, n, features_[n].walk);
    }
}

void FeatureCatalogue::LoadDependencies() {
    // All nodes are cleared before any is filled, because the loop below also writes to the
    // dependents of other nodes.
    for (Feature& node : features_) {
        node.dependencies.clear();
        node.dependents.clear();
    }
    for (Index f = 0; f < features_.size(); ++f) {
        for (const auto& handle : features_[f].asset->Dependencies) {
            const TalvexFeature* dependency = handle.Get();
            if (!dependency) continue;
            const Index d = FeatureOf(dependency);
            if (d == kNone) {
                Engine::Log::Error(std::string(kLog) + features_[f].asset->UID + " depends on '" + dependency->UID +
                                   "', which is not a loaded feature");
                continue;
            }
            features_[f].dependencies.push_back(d);
            auto& dependents = features_[d].dependents;
            // A dependency listed twice stays twice in dependencies, but its dependents name this
            // feature once.
            if (std::find(dependents.begin(), dependents.end(), f) == dependents.end()) dependents.push_back(f);
        }
    }
    ReportCycles(
        features_.size(), [&](Index n) -> const std::vector<Index>& { return features_[n].dependencies; },
        [&](Index n) { return features_[n].asset->UID; }, "dependency");
}

// Goes through the handles instead of the raw asset pointers, since an asset may have been
// destroyed since loading. The catalogue's own arrays stay as they are.
void FeatureCatalogue::ResetAssets() {
    for (Feature& node : features_)
        if (TalvexFeature* feature = node.handle.Get()) feature->Reset();
    for (Set& set : sets_)
        if (TalvexFeatureSet* asset = set.handle.Get()) asset->FeatureSetInfos = FeatureSetInfos{};
}

FeatureCatalogue::Index FeatureCatalogue::FeatureOf(const std::string& uid) const {
    const Index* found = featureIndex_.find(uid);
    return found == nullptr ? kNone : *found;
}

FeatureCatalogue::Index FeatureCatalogue::FeatureOf(const TalvexFeature* feature) const {
    if (!feature) return kNone;
    // The same address is the same loaded asset while that one lives; any other asset (a second
    // one of an id, or one read later at a freed address) is found by its id.
    if (const Index n = FindAsset(feature); n != kNone && features_[n].handle) return n;
    return FeatureOf(feature->UID);
}

namespace {
// The low address bits vary little because of alignment, so they are shifted out. The last shift
// applies to the product and brings its better mixed higher bits down to where the mask reads
// them.
std::size_t AssetHash(const TalvexFeature* asset) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(asset) >> 4) * 0x9e3779b97f4a7c15ull >> 16);
}
}  // namespace

// Linear probing: a taken slot sends the search to the next one, wrapping at the end. The loop has
// no other exit, so it relies on the spare slots LoadFeatures reserved.
void FeatureCatalogue::IndexAsset(const TalvexFeature* asset, Index feature) {
    const std::size_t mask = assetIndex_.size() - 1;
    for (std::size_t i = AssetHash(asset) & mask;; i = (i + 1) & mask) {
        if (assetIndex_[i].asset == asset) return;  // the first one stays
        if (assetIndex_[i].asset == nullptr) {
            assetIndex_[i] = AssetSlot{asset, feature};
            return;
        }
    }
}

FeatureCatalogue::Index FeatureCatalogue::FindAsset(const TalvexFeature* asset) const {
    // Before the first LoadFeatures the table has no slots, and size() - 1 would wrap round to a
    // huge mask.
    if (assetIndex_.empty()) return kNone;
    const std::size_t mask = assetIndex_.size() - 1;
    for (std::size_t i = AssetHash(asset) & mask;; i = (i + 1) & mask) {
        if (assetIndex_[i].asset == asset) return assetIndex_[i].feature;
        // An empty slot proves the asset absent, which holds because entries are never removed
        // singly; the table is only replaced as a whole.
        if (assetIndex_[i].asset == nullptr) return kNone;
    }
}

FeatureCatalogue::Index FeatureCatalogue::SetOf(const std::string& featureSetId) const {
    auto it = setIndex_.find(featureSetId);
    return it == setIndex_.end() ? kNone : it->second;
}

}  // namespace Talvex::Configuration
