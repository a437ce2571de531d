// One SelectFeature on the sample car and on generated catalogs with 10 and 100 times its
// features, rules, variants and document entries, with every handler of the change: the
// selection algorithm, the product framework, the rules' recomputation, prices, the saved
// document and its host message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "configuration/ConfigurationServices.h"
#include "configuration/TalvexConfigurationManager.h"
#include "rules/TalvexRulesManager.h"
#include "save/TalvexSaveManager.h"
#include "support/ModuleWorld.h"

namespace {

using namespace Talvex;
namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteJson(const fs::path& path, const Json& j) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << j.dump();
}

// Copy k of a feature id; copy 0 is the original.
std::string Copy(const std::string& id, int k) { return k == 0 ? id : id + "-g" + std::to_string(k); }

// Rewrites every reference to a feature asset so that it names copy k.
void RenameFeatureRefs(Json& j, int k) {
    if (j.is_object()) {
        if (auto it = j.find("$ref"); it != j.end() && it->is_string()) {
            const std::string ref = *it;
            if (ref.rfind("Configuration/Features/", 0) == 0) *it = Copy(ref, k);
        }
        for (auto& [key, value] : j.items()) RenameFeatureRefs(value, k);
    } else if (j.is_array()) {
        for (auto& value : j) RenameFeatureRefs(value, k);
    }
}

// The sample content with `factor - 1` more copies of every feature asset, rule, product variant
// and document feature and price; returns the content root and fills `document`.
fs::path GenerateCatalog(int factor, std::string& document) {
    const fs::path source = TALVEX_CONTENT_DIR;
    Json doc = Json::parse(ReadText(fs::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json"));
    if (factor == 1) {
        document = doc.dump();
        return source;
    }
    const fs::path root = fs::temp_directory_path() / ("talvex-configuration-bench-" + std::to_string(factor));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::copy(source, root, fs::copy_options::recursive);

    for (const auto& entry : fs::recursive_directory_iterator(source / "Configuration" / "Features")) {
        if (!entry.is_regular_file()) continue;
        const Json original = Json::parse(ReadText(entry.path()));
        const fs::path relative = fs::relative(entry.path(), source);
        for (int k = 1; k < factor; ++k) {
            Json feature = original;
            feature["UID"] = Copy(original["UID"], k);
            if (feature.contains("Bundle")) RenameFeatureRefs(feature["Bundle"], k);
            if (feature.contains("Dependencies")) RenameFeatureRefs(feature["Dependencies"], k);
            fs::path target = root / relative;
            target.replace_filename(Copy(relative.stem().string(), k) + ".json");
            WriteJson(target, feature);
        }
    }
    for (const auto& entry : fs::directory_iterator(source / "Configuration" / "FeatureSets")) {
        Json set = Json::parse(ReadText(entry.path()));
        const Json features = set["Features"];
        for (int k = 1; k < factor; ++k) {
            Json copies = features;
            RenameFeatureRefs(copies, k);
            for (auto& ref : copies) set["Features"].push_back(ref);
        }
        WriteJson(root / fs::relative(entry.path(), source), set);
    }
    for (const auto& entry : fs::recursive_directory_iterator(source / "Rules")) {
        if (!entry.is_regular_file()) continue;
        const Json original = Json::parse(ReadText(entry.path()));
        for (int k = 1; k < factor; ++k) {
            Json rule = original;
            RenameFeatureRefs(rule, k);
            WriteJson(root / "Rules" / ("g" + std::to_string(k)) / fs::relative(entry.path(), source / "Rules"), rule);
        }
    }
    for (const auto& entry : fs::directory_iterator(source / "Products")) {
        Json product = Json::parse(ReadText(entry.path()));
        for (auto& set : product["featureSets"]) {
            const Json features = set["features"];
            for (int k = 1; k < factor; ++k) {
                for (Json variant : features) {
                    variant["code"] = Copy(variant["code"], k);
                    set["features"].push_back(variant);
                }
            }
        }
        WriteJson(root / fs::relative(entry.path(), source), product);
    }

    for (auto& set : doc["content"]["configurator"]["configuration"]) {
        const Json features = set["features"];
        for (int k = 1; k < factor; ++k) {
            for (Json feature : features) {
                feature["uid"] = Copy(feature["uid"], k);
                set["features"].push_back(feature);
            }
        }
    }
    auto& prices = doc["session"]["prices"]["featurePrices"];
    const Json originalPrices = prices;
    for (int k = 1; k < factor; ++k) {
        for (Json price : originalPrices) {
            price["uid"] = Copy(price["uid"], k);
            if (price.contains("rules"))
                for (auto& rule : price["rules"]) rule["uid"] = Copy(rule["uid"], k);
            prices.push_back(price);
        }
    }
    document = doc.dump();
    return root;
}

// The real start-up on the generated catalog. `allHandlers` false then takes the rules and the
// save manager out of the change again: the selection algorithm and the framework call alone.
void RunSelectFeature(benchmark::State& state, bool allHandlers) {
    const int factor = static_cast<int>(state.range(0));
    std::string document;
    const fs::path root = GenerateCatalog(factor, document);
    std::size_t errors = 0;
    auto previous = Engine::Log::SetSink([&errors](const Engine::LogEntry& e) {
        if (e.level == Engine::LogLevel::Error && ++errors == 1 && std::getenv("BENCH_LOG")) fprintf(stderr, "%s\n", e.message.c_str());
    });
    {
        Testing::ModuleWorld world(root);
        if (!world.Start(document)) {
            state.SkipWithError("the configurator did not start");
            Engine::Log::SetSink(previous);
            return;
        }
        auto& configuration = world.Configuration();
        if (!allHandlers) {
            auto* rules = Rules::TalvexRulesManager::Instance();
            auto* save = Save::TalvexSaveManager::Instance();
            Engine::Services::Withdraw<Configuration::IFeatureAvailabilitySource>(*rules);
            Configuration::TalvexConfigurationManager::ConfigurationChanged.Remove(rules, &Rules::TalvexRulesManager::OnConfigurationChanged);
            Configuration::TalvexConfigurationManager::ConfigurationChanged.Remove(save, &Save::TalvexSaveManager::OnConfigurationChanged);
        }
        configuration.SelectFeature(Configuration::FeatureInfos("acc-tow-eu"));
        configuration.SelectFeature(Configuration::FeatureInfos("acc-key-fob"));

        // Two paints in turn, so that every change really changes the configuration.
        const Configuration::FeatureInfos paints[] = {Configuration::FeatureInfos("color-c02"),
                                                      Configuration::FeatureInfos("color-c06")};
        std::size_t i = 0;
        for (auto _ : state) {
            configuration.SelectFeature(paints[i++ & 1]);
            world.host->Clear();  // the host takes each message as it comes
        }
        state.counters["features"] = static_cast<double>(configuration.GetAllFeatures().size());
        state.counters["errors"] = static_cast<double>(errors);
    }
    Engine::Log::SetSink(previous);
}
void BM_SelectFeature(benchmark::State& state) { RunSelectFeature(state, true); }
void BM_SelectFeatureConfigurationOnly(benchmark::State& state) { RunSelectFeature(state, false); }
BENCHMARK(BM_SelectFeature)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectFeatureConfigurationOnly)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
