// The pure stages of a configuration change on the sample car, each on its own: rule
// evaluation over the authored rules, the total with the Norwegian tax, the saved document.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "pricing/PriceFormat.h"
#include "pricing/RegistrationTax.h"
#include "rules/RuleCache.h"
#include "save/ConfigurationData.h"

namespace {

using namespace Talvex;

// The nb-NO sample's default configuration and prices (trim-t1 prices applied).
const std::vector<std::pair<std::string, double>> kConfiguration = {
    {"trim-t1", 559900},       {"color-c04", 0},          {"wheels-w3", 9900},       {"interior-eco-leather", 9900},
    {"package-winter", 14900}, {"package-winter-sub", 0}, {"package-winter-sub2", 0}, {"acc-tow-eu", 12900},
    {"acc-crossbar", 4490},    {"acc-roofbox", 8990},
};

// Keeps what follows the last slash, so "a/b/trim-t1" gives "trim-t1". Without a slash,
// find_last_of returns npos and npos + 1 wraps to 0, which keeps the whole text; a missing "$ref"
// gives an empty id.
std::string FeatureId(const nlohmann::json& ref) {
    const std::string path = ref.value("$ref", "");
    return path.substr(path.find_last_of('/') + 1);
}

// The authored rules, read straight from the content files.
Rules::RuleCache SampleRules(std::unordered_map<std::string, Rules::FeatureAvailability>& availabilities) {
    Rules::RuleCache cache;
    const std::filesystem::path root = std::filesystem::path(TALVEX_CONTENT_DIR) / "Rules";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // The directory iterator returns files in no specified order; sorting makes the rules enter
    // the cache in the same order on every run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        const auto rule = nlohmann::json::parse(in);
        // One list per file: the same conditions are added again with each variant the rule
        // impacts.
        std::vector<std::string> conditions;
        for (const auto& c : rule["ConditionsVariants"]) conditions.push_back(FeatureId(c));
        Rules::FeatureAvailability result;
        // Only the exact text "Hidden" gives HIDDEN; any other status becomes NOT_AVAILABLE. The
        // rule is const, so operator[] cannot add a missing key: "Result" and "status" have to be
        // in the file.
        result.status = rule["Result"]["status"] == "Hidden" ? Rules::FeatureAvailability::Status::HIDDEN
                                                             : Rules::FeatureAvailability::Status::NOT_AVAILABLE;
        result.reasonId = rule["Result"].value("reasonId", "");
        for (const auto& i : rule["ImpactedVariants"]) {
            cache.Add(FeatureId(i), conditions, result);
            // A feature named by several rules still gets a single entry, at its default
            // availability until Apply runs.
            availabilities[FeatureId(i)] = {};
        }
    }
    // The rest of the sample's 90 or so features have no rules but an availability.
    for (int i = 0; i < 70; ++i) availabilities["feature-" + std::to_string(i)] = {};
    return cache;
}

void BM_RuleEvaluation(benchmark::State& state) {
    std::unordered_map<std::string, Rules::FeatureAvailability> availabilities;
    // Reading and parsing the rule files happens here, ahead of the timed loop. The call also
    // fills the keys of availabilities.
    const Rules::RuleCache cache = SampleRules(availabilities);
    std::unordered_set<std::string> configuration;
    for (const auto& [id, price] : kConfiguration) configuration.insert(id);
    for (auto _ : state) {
        // Puts every entry back to its default so that no result of the last Apply carries over.
        // The keys stay in the map, and this reset is part of the measured time.
        for (auto& [id, a] : availabilities) a = {};
        cache.Apply(configuration, availabilities);
        benchmark::DoNotOptimize(availabilities);
    }
}
BENCHMARK(BM_RuleEvaluation)->Unit(benchmark::kMicrosecond);

// The ten prices add up to 620980 before any tax. The list is built once, so the loop times
// ConfigurationPrice alone.
void BM_TotalWithNorwegianTax(benchmark::State& state) {
    std::vector<Pricing::PricedFeature> features;
    for (const auto& [id, price] : kConfiguration) features.push_back({id, price});
    for (auto _ : state) benchmark::DoNotOptimize(Pricing::ConfigurationPrice("nb-NO", features));
}
BENCHMARK(BM_TotalWithNorwegianTax)->Unit(benchmark::kMicrosecond);

void BM_SavedDocument(benchmark::State& state) {
    const auto& culture = Pricing::PriceCulture("nb-NO");
    for (auto _ : state) {
        // The data is made anew each round, so the time covers filling in the ids and formatting
        // the total as well as writing the document.
        Save::ConfigurationData data;
        auto& elements = data.configuration.emplace();
        for (const auto& [id, price] : kConfiguration) elements.push_back({id});
        data.totalPrice = culture.FormatGeneral(686361);
        benchmark::DoNotOptimize(Save::WriteConfigurationData(data));
    }
}
BENCHMARK(BM_SavedDocument)->Unit(benchmark::kMicrosecond);

void BM_LocalizedPrice(benchmark::State& state) {
    const auto& culture = Pricing::PriceCulture("nb-NO");
    // The amount is a constant and the culture is looked up beforehand, which leaves only the
    // formatting in the loop.
    for (auto _ : state) benchmark::DoNotOptimize(Pricing::FormatPrice(culture, 686361));
}
BENCHMARK(BM_LocalizedPrice)->Unit(benchmark::kMicrosecond);

}  // namespace
