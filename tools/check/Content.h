#pragma once
// The authored content as the configurator loads it: feature sets, features and rules from the
// folders the settings asset names, and the product's variant table with its car model. The
// checker walks the JSON files itself so that every fault names its file and JSON path; the
// feature sets and features it reasons about are the configuration manager's own catalogue,
// loaded through the engine, so the model keeps exactly what the module keeps (first of two
// assets with one id wins, bundles, dependencies, set membership), and the rules are the ones
// the rules manager takes, read the same way.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Findings.h"
#include "Engine/Runtime.h"
#include "configuration/FeatureAvailability.h"
#include "configuration/FeatureCatalogue.h"

namespace Talvex::Check {

using Status = Rules::FeatureAvailability::Status;

struct FeatureSetNode {
    std::string id;
    std::string file;  // content path without ".json"
    bool exclusive = false;
    std::vector<std::string> features;  // ids as listed, loaded ones only
    std::vector<std::string> defaults;
};

struct FeatureNode {
    std::string uid;
    std::string file;
    int set = -1;  // index into Content::sets; -1 when its set is not loaded
    int displayPriority = 0;
    bool exclusive = false;
    bool nullValue = false;
    std::vector<std::string> bundle;        // loaded ids
    std::vector<std::string> dependencies;  // loaded ids
};

struct RuleNode {
    std::string file;
    std::vector<std::string> conditions;  // loaded ids; the rule is dropped when one is missing
    std::vector<std::string> impacted;    // loaded ids
    std::vector<int> impactedIndex;       // position of each impacted id in ImpactedVariants
    Rules::FeatureAvailability result;
    bool dropped = false;  // the module ignores it (no conditions, or a condition names nothing)
};

// The configuration manager's catalogue of the content, with the runtime whose assets it holds.
// Only one is alive at a time: its runtime is the current one.
struct LoadedCatalogue {
    std::unique_ptr<Engine::Runtime> runtime;  // declared first: outlives the catalogue's handles
    Configuration::FeatureCatalogue catalogue;
};

struct Content {
    std::filesystem::path root;
    std::vector<FeatureSetNode> sets;   // the catalogue's sets, in its order
    std::vector<FeatureNode> features;  // the catalogue's features: index n is catalogue feature n
    std::vector<RuleNode> rules;        // load order
    std::unordered_map<std::string, int> featureIndex;
    std::unordered_map<std::string, int> setIndex;
    // Ids of the product's variant table, for the features the product cannot show.
    std::vector<std::string> variantCodes;
    // What the model was taken from; shared so that spaces and copies see one catalogue.
    std::shared_ptr<LoadedCatalogue> loaded;

    const FeatureNode* Feature(const std::string& uid) const;
    // The feature's set, or null.
    const FeatureSetNode* SetOf(const FeatureNode& feature) const;
    std::string FileOf(const std::string& uid) const;  // "<file>.json", or the id itself
};

// Loads the content folder; false when it cannot be read at all (no folder).
bool LoadContent(const std::filesystem::path& root, Report& report, Content& content);

}  // namespace Talvex::Check
