// After every change the rules evaluate only the features whose rules name a feature that was
// selected or deselected. Random walks of changes on the sample car and on catalogs 10 and 100
// times its size compare every availability with a recompute of the whole rule table.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Log.h"
#include "configuration/TalvexConfigurationManager.h"
#include "rules/TalvexRulesManager.h"
#include "support/GeneratedCatalog.h"
#include "support/ModuleWorld.h"

using namespace Talvex;
using Rules::FeatureAvailability;

namespace {

struct WalkCase {
    int factor;
    int steps;
};

class IncrementalAvailability : public ::testing::TestWithParam<WalkCase> {};

TEST_P(IncrementalAvailability, RandomWalkMatchesAFullRecomputeAfterEveryChange) {
    const WalkCase c = GetParam();
    std::string document;
    const std::filesystem::path root = Testing::GenerateCatalog(c.factor, document);
    // A generated catalog goes when the test ends, also when it fails half-way.
    struct Remove {
        std::filesystem::path path;
        ~Remove() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } remove{c.factor > 1 ? root : std::filesystem::path()};
    Engine::LogCapture log;  // the product framework's lines about the car are not this test's
    {
        Testing::ModuleWorld world(root);
        ASSERT_TRUE(world.Start(document));
        auto& configuration = world.Configuration();
        const auto* rules = Rules::TalvexRulesManager::Instance();
        ASSERT_NE(rules, nullptr);
        std::vector<std::string> ids;
        for (const auto* feature : configuration.GetAllFeatures()) ids.push_back(feature->UID);
        ASSERT_GT(ids.size(), 80u * static_cast<std::size_t>(c.factor));
        ASSERT_GT(rules->Rules().Features().size(), 0u);

        std::uint64_t state = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(c.factor);
        const auto next = [&state] {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return state >> 33;
        };
        std::size_t changedAvailabilities = 0;
        std::unordered_map<std::string, FeatureAvailability> previous;
        for (int step = 0; step < c.steps; ++step) {
            // Mostly single choices; now and then the whole configuration at once.
            const auto pick = next();
            std::string what;
            if (pick % 53 == 0) {
                configuration.LoadDefaultConfiguration();
                what = "the default configuration";
            } else if (pick % 61 == 0) {
                std::vector<Configuration::FeatureInfos> features;
                for (int i = 0; i < 3; ++i) features.emplace_back(ids[next() % ids.size()]);
                configuration.LoadConfiguration(features);
                what = "a loaded configuration of " + features[0].uid + ", " + features[1].uid + ", " + features[2].uid;
            } else {
                what = ids[next() % ids.size()];
                world.Select(what);
            }

            std::unordered_set<std::string> selected;
            for (const auto& feature : configuration.CurrentConfiguration()) selected.insert(feature.uid);
            std::unordered_map<std::string, FeatureAvailability> full;
            for (const std::string& id : ids) full.emplace(id, FeatureAvailability{});
            rules->Rules().Apply(selected, full);
            std::size_t mismatches = 0;
            for (const std::string& id : ids) {
                const FeatureAvailability& incremental = rules->GetFeatureAvailability(id);
                if (incremental != full.at(id) && ++mismatches <= 3) {
                    ADD_FAILURE() << "step " << step << " (" << what << "): " << id << " is "
                                  << Rules::ToString(incremental.status) << " '" << incremental.reasonId << "', the full recompute gives "
                                  << Rules::ToString(full.at(id).status) << " '" << full.at(id).reasonId << "'";
                }
                if (const auto before = previous.find(id); before != previous.end() && before->second != incremental)
                    ++changedAvailabilities;
            }
            ASSERT_EQ(mismatches, 0u) << "step " << step;
            previous = std::move(full);
        }
        // The walk must have moved availabilities, or it compared nothing worth comparing.
        EXPECT_GT(changedAvailabilities, static_cast<std::size_t>(c.steps) / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, IncrementalAvailability,
                         ::testing::Values(WalkCase{1, 600}, WalkCase{10, 300}, WalkCase{100, 80}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return "Times" + std::to_string(info.param.factor);
                         });

}  // namespace
