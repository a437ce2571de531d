// One user change on the sample car, end to end: the selection algorithm, the rules'
// recomputation, prices with the Norwegian tax, the saved document and the host message.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "bridges/TalvexBridge.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"
#include "pricing/TalvexPricingManager.h"
#include "rules/TalvexRulesManager.h"
#include "save/TalvexSaveManager.h"

namespace {

using namespace Talvex;

// Takes the host messages and keeps only the last one, as a host would consume them.
class LastMessageHost : public Bridges::ITalvexBridgeTransport {
public:
    void Deliver(const Bridges::TalvexOutboundCall& call) override {
        if (call.operation == Bridges::TalvexOutbound::OnUpdateConfig) last = std::get<std::string>(call.args.at(0));
    }
    bool ReportsMobilePlatform() const override { return true; }
    std::string last;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_SelectFeatureEndToEnd(benchmark::State& state) {
    // The sample has no product framework here; its "no configurator" line is dropped unseen.
    auto previous = Engine::Log::SetSink([](const Engine::LogEntry&) {});
    {
        Engine::Runtime rt{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
        LastMessageHost host;
        Bridges::TalvexBridge::SetTransportOverride(&host);
        TalvexConstants::Constants();
        Engine::SceneManager::RegisterScene("Bench", [](Engine::Scene& scene) {
            auto* managers = scene.CreateObject("Managers");
            managers->AddComponent<Data::TalvexDataManager>()->SetInitPriority(100);
            managers->AddComponent<Configuration::TalvexConfigurationManager>()->SetInitPriority(80);
            managers->AddComponent<Rules::TalvexRulesManager>()->SetInitPriority(70);
            managers->AddComponent<Pricing::TalvexPricingManager>()->SetInitPriority(60);
            managers->AddComponent<Save::TalvexSaveManager>()->SetInitPriority(50);
        });
        Engine::SceneManager::LoadScene("Bench");
        auto* data = Data::TalvexDataManager::Instance();
        data->InitData(ReadText(std::filesystem::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json"));
        auto* configuration = Configuration::TalvexConfigurationManager::Instance();
        for (ITalvexManager* manager :
             std::vector<ITalvexManager*>{data, configuration, Rules::TalvexRulesManager::Instance(),
                                          Pricing::TalvexPricingManager::Instance(), Save::TalvexSaveManager::Instance()}) {
            dynamic_cast<Engine::Component*>(manager)->StartRoutine(manager->InitManager());
        }
        configuration->LoadDefaultConfiguration();
        configuration->SelectFeature(Configuration::FeatureInfos("acc-tow-eu"));
        configuration->SelectFeature(Configuration::FeatureInfos("acc-key-fob"));

        // Two paints in turn, so that every change really changes the configuration.
        const Configuration::FeatureInfos paints[] = {Configuration::FeatureInfos("color-c02"),
                                                      Configuration::FeatureInfos("color-c06")};
        std::size_t i = 0;
        for (auto _ : state) {
            configuration->SelectFeature(paints[i++ & 1]);
            benchmark::DoNotOptimize(host.last.data());
        }
        state.SetLabel(std::to_string(host.last.size()) + "-byte document");
        Bridges::TalvexBridge::SetTransportOverride(nullptr);
    }
    Engine::Log::SetSink(previous);
}
BENCHMARK(BM_SelectFeatureEndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
