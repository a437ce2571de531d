#pragma once
// The loaded feature sets and features: indexed by id, joined with their document records,
// each feature's bundle flattened into the walk a change takes and its dependencies resolved
// to indices. Features are referred to by their index here. The assets' flags are read live:
// the rules set IsPreselected and isLockedFeature after loading; the list of the features they
// force is made again whenever any of those flags changed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Object.h"
#include "configuration/FeatureInfos.h"
#include "configuration/TalvexFeature.h"
#include "core/ViewMap.h"

namespace Talvex::Data {
class TalvexDataManager;
}

namespace Talvex::Configuration {

class FeatureCatalogue {
public:
    using Index = std::uint32_t;
    static constexpr Index kNone = static_cast<Index>(-1);

    struct Set {
        FeatureSetInfos key;
        Engine::Handle<TalvexFeatureSet> handle;  // keeps the asset loaded
        TalvexFeatureSet* asset = nullptr;
        std::vector<Index> features;  // the set's loaded features, authoring order
    };
    struct Feature {
        Engine::Handle<TalvexFeature> handle;
        TalvexFeature* asset = nullptr;
        TalvexFeatureSet* set = nullptr;
        Index setSlot = kNone;           // identity of the owning set among all sets seen
        std::vector<Index> walk;          // itself, then its bundle depth-first
        std::vector<Index> dependencies;  // resolved Dependencies
        std::vector<Index> dependents;    // features listing it among their Dependencies
    };
    // A feature listed by a loaded set, with its asset beside it for a quick look at its flags.
    struct Member {
        const TalvexFeature* asset;
        Index feature;
    };
    // The product framework's thumbnail of a feature; null when it has none. `prefetch`, when
    // given, hears each id a few features before `find` is asked for it.
    struct ThumbnailLookup {
        std::function<Render::Texture2D*(const std::string& featureId)> find;
        std::function<void(std::string_view featureId)> prefetch;
    };

    // Replaces the sets; the first one of an id wins. Without a document the sets have no record.
    void LoadFeatureSets(const std::vector<TalvexFeatureSet*>& assets, const Data::TalvexDataManager* document);
    // Replaces the features (the first one of an id wins) and resolves their bundles, reporting
    // bundle cycles; dependencies stay empty until LoadDependencies. Without a document every
    // feature gets a hidden placeholder record.
    void LoadFeatures(const std::vector<TalvexFeature*>& assets, const Data::TalvexDataManager* document,
                      const ThumbnailLookup& thumbnail);
    // Resolves every feature's Dependencies, reporting unknown ones and cycles.
    void LoadDependencies();
    // Clears the run-time fields of every loaded asset that is still alive.
    void ResetAssets();

    Index FeatureOf(const std::string& uid) const;
    Index FeatureOf(const TalvexFeature* feature) const;
    Index SetOf(const std::string& featureSetId) const;

    const std::vector<Set>& Sets() const { return sets_; }
    const std::vector<Feature>& Features() const { return features_; }
    const Feature& operator[](Index feature) const { return features_[feature]; }
    // Every set a loaded feature names, the loaded ones included; features of one set share a slot.
    std::size_t SetSlotCount() const { return setSlots_.size(); }
    // Every loaded set's features, sets in load order.
    const std::vector<Member>& SetMembers() const { return members_; }
    // The set members whose asset is preselected or locked, in SetMembers order.
    const std::vector<Index>& ForcedMembers() const;

private:
    void AssignSetSlots();
    void ListSetMembers();
    void ResolveBundles();

    std::vector<Set> sets_;
    std::unordered_map<std::string, Index> setIndex_;
    std::vector<Feature> features_;
    // By id, over copies of the assets' ids made when the features are loaded (which also makes
    // the catalogue move-only).
    KeyText featureIds_;
    ViewMap<Index> featureIndex_;
    // The loaded assets themselves: sets, bundles and dependencies name features by asset, and
    // finding those by address spares a hash of the id for each. Open addressing, at most half
    // full; a null asset marks a free slot.
    struct AssetSlot {
        const TalvexFeature* asset = nullptr;
        Index feature = kNone;
    };
    std::vector<AssetSlot> assetIndex_;
    void IndexAsset(const TalvexFeature* asset, Index feature);
    Index FindAsset(const TalvexFeature* asset) const;
    std::vector<const TalvexFeatureSet*> setSlots_;
    std::vector<Member> members_;
    // ForcedMembers, as of forcedStamp_ (ForcingFlag::Changes() when listed; kStale after the
    // members changed).
    static constexpr std::uint64_t kStale = ~std::uint64_t{0};
    mutable std::vector<Index> forced_;
    mutable std::uint64_t forcedStamp_ = kStale;
};

}  // namespace Talvex::Configuration
