#pragma once
// The authored selection logic of the configuration steps: feature sets and their features, as
// settings assets under "Configuration/FeatureSets" and "Configuration/Features/<Step>". Texts,
// flags and prices come from the data document and are joined by id when the configuration
// manager loads the assets.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Asset.h"
#include "Engine/Object.h"
#include "Engine/Serialization.h"
#include "configuration/FeatureInfos.h"
#include "core/IResettable.h"

namespace Talvex::Configuration {

class TalvexFeature;

// A run-time flag that keeps a feature in every change. It reads and assigns like a bool; every
// write that changes a value is counted, so that a list of the flagged features knows when to be
// made again instead of reading every feature's flags on every change.
class ForcingFlag {
public:
    ForcingFlag() = default;
    ForcingFlag(const ForcingFlag& other) : value_(other.value_) { if (value_) ++changes_; }
    ForcingFlag& operator=(const ForcingFlag& other) { return *this = other.value_; }
    ForcingFlag& operator=(bool value) {
        if (value_ != value) {
            value_ = value;
            ++changes_;
        }
        return *this;
    }
    operator bool() const { return value_; }

    // How many times any flag changed since the process started.
    static std::uint64_t Changes() { return changes_; }

private:
    bool value_ = false;
    static inline std::uint64_t changes_ = 0;
};

class TalvexFeatureSet : public Engine::Asset {
public:
    // Equals the `type` of the document's feature set.
    std::string FeatureSetID;
    // At most one feature of the set is selected; selecting one replaces the others.
    bool IsExclusive = false;
    std::vector<Engine::Handle<TalvexFeature>> Features;
    std::vector<Engine::Handle<TalvexFeature>> DefaultSelectedFeatures;

    // Run time only: filled when the set is loaded.
    Configuration::FeatureSetInfos FeatureSetInfos;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("FeatureSetID", FeatureSetID);
        v("IsExclusive", IsExclusive);
        v("Features", Features);
        v("DefaultSelectedFeatures", DefaultSelectedFeatures);
    }
};

class TalvexFeature : public Engine::Asset, public IResettable {
public:
    // Equals the document's `uid` and the product framework's variant code.
    std::string UID;
    // Higher values are listed first.
    int DisplayPriority = 0;
    Engine::Handle<TalvexFeatureSet> FeatureSet;
    // Selected and deselected together with this feature, recursively.
    std::vector<Engine::Handle<TalvexFeature>> Bundle;
    // This feature stays selected only while all of these are.
    std::vector<Engine::Handle<TalvexFeature>> Dependencies;
    // Selecting it deselects the set's other features, even in a non-exclusive set.
    bool IsExclusive = false;
    // Selecting it clears its set; it is never selected itself and not listed.
    bool IsNullValue = false;

    // Run time only, set by the rules manager from the document's flags.
    ForcingFlag IsPreselected;
    ForcingFlag isLockedFeature;
    // Run time only: filled when the feature is loaded.
    Configuration::FeatureInfos FeatureInfos;

    // Clears the run-time fields; the authored ones stay.
    void Reset() override;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("UID", UID);
        v("DisplayPriority", DisplayPriority);
        v("FeatureSet", FeatureSet);
        v("Bundle", Bundle);
        v("Dependencies", Dependencies);
        v("IsExclusive", IsExclusive);
        v("IsNullValue", IsNullValue);
    }
};

}  // namespace Talvex::Configuration
