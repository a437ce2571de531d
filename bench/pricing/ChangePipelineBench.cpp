// One user change on the sample car, end to end as the real start-up wires it: the selection
// algorithm, the rules' recomputation, prices with the Norwegian tax, the saved document and
// the host message.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Log.h"
#include "configuration/TalvexConfigurationManager.h"
#include "support/ModuleWorld.h"

namespace {

using namespace Talvex;

void BM_SelectFeatureEndToEnd(benchmark::State& state) {
    auto previous = Engine::Log::SetSink([](const Engine::LogEntry&) {});
    {
        Testing::ModuleWorld world;
        if (!world.Start(Testing::SampleDocument("nb-NO"))) {
            state.SkipWithError("the configurator did not start");
            Engine::Log::SetSink(previous);
            return;
        }
        auto& configuration = world.Configuration();
        configuration.SelectFeature(Configuration::FeatureInfos("acc-tow-eu"));
        configuration.SelectFeature(Configuration::FeatureInfos("acc-key-fob"));

        // Two paints in turn, so that every change really changes the configuration.
        const Configuration::FeatureInfos paints[] = {Configuration::FeatureInfos("color-c02"),
                                                      Configuration::FeatureInfos("color-c06")};
        std::size_t i = 0;
        std::size_t bytes = 0;
        for (auto _ : state) {
            configuration.SelectFeature(paints[i++ & 1]);
            // The host takes each message as it comes; the change's document is one of them (the
            // monthly price's request follows it).
            bytes = 0;
            for (const auto& call : world.host->Calls())
                if (call.operation == Bridges::TalvexOutbound::OnUpdateConfig)
                    bytes = std::get<std::string>(call.args.at(0)).size();
            world.host->Clear();
            if (bytes == 0) {
                state.SkipWithError("a change sent no configuration to the host");
                break;
            }
        }
        state.SetLabel(std::to_string(bytes) + "-byte document");
    }
    Engine::Log::SetSink(previous);
}
BENCHMARK(BM_SelectFeatureEndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
