// One SelectFeature on the sample car and on generated catalogs with 10 and 100 times its
// features, rules, variants and document entries, with every handler of the change: the
// selection algorithm, the product framework, the rules' recomputation, prices, the saved
// document and its host message; and with fewer handlers, to tell their shares apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "configuration/ConfigurationServices.h"
#include "configuration/TalvexConfigurationManager.h"
#include "rules/TalvexRulesManager.h"
#include "save/TalvexSaveManager.h"
#include "support/GeneratedCatalog.h"
#include "support/ModuleWorld.h"

namespace {

using namespace Talvex;
namespace fs = std::filesystem;

// The handlers a change runs in a measurement: all of them, all but the save manager's, or the
// selection algorithm and the framework call alone (without the rules and the save manager).
enum class Handlers { All, WithoutSave, ConfigurationOnly };

// The real start-up on the generated catalog, then the handlers left out are taken out of the
// change again.
void RunSelectFeature(benchmark::State& state, Handlers handlers) {
    const int factor = static_cast<int>(state.range(0));
    std::string document;
    const fs::path root = Testing::GenerateCatalog(factor, document);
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
        if (handlers == Handlers::ConfigurationOnly) {
            auto* rules = Rules::TalvexRulesManager::Instance();
            Engine::Services::Withdraw<Configuration::IFeatureAvailabilitySource>(*rules);
            Configuration::TalvexConfigurationManager::ConfigurationChanged.Remove(rules, &Rules::TalvexRulesManager::OnConfigurationChanged);
        }
        if (handlers != Handlers::All) {
            auto* save = Save::TalvexSaveManager::Instance();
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
    if (factor > 1) {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}
void BM_SelectFeature(benchmark::State& state) { RunSelectFeature(state, Handlers::All); }
void BM_SelectFeatureWithoutSave(benchmark::State& state) { RunSelectFeature(state, Handlers::WithoutSave); }
void BM_SelectFeatureConfigurationOnly(benchmark::State& state) { RunSelectFeature(state, Handlers::ConfigurationOnly); }
BENCHMARK(BM_SelectFeature)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectFeatureWithoutSave)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectFeatureConfigurationOnly)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
