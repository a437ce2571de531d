#include "app/TalvexModule.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Services.h"
#include "Engine/Time.h"
#include "bridges/BridgeServices.h"
#include "bridges/BridgesRegistration.h"
#include "bridges/TalvexAndroidBridge.h"
#include "bridges/TalvexBridge.h"
#include "cameras/CamerasRegistration.h"
#include "commands/CommandsRegistration.h"
#include "configuration/ConfigurationRegistration.h"
#include "core/CoreRegistration.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "data/DataRegistration.h"
#include "data/TalvexDataManager.h"
#include "events/EventsRegistration.h"
#include "pricing/PricingRegistration.h"
#include "rules/RulesRegistration.h"
#include "save/SaveRegistration.h"

namespace Talvex::App {

void RegisterModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCore();
        Data::RegisterData();
        Bridges::RegisterBridges();
        Configuration::RegisterConfiguration();
        Rules::RegisterRules();
        Pricing::RegisterPricing();
        Save::RegisterSave();
        Commands::RegisterCommands();
        Events::RegisterEvents();
        Cameras::RegisterCameras();
    });
}

TalvexModule::TalvexModule(std::unique_ptr<Engine::Runtime> runtime) : _runtime(std::move(runtime)) {}

TalvexModule::~TalvexModule() = default;

std::unique_ptr<TalvexModule> TalvexModule::Start(const std::string& contentRoot, bool handheld) {
    RegisterModule();
    if (!Engine::ReadProjectSettings(contentRoot)) return nullptr;
    auto runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{contentRoot});
    runtime->Platform().isHandheld = handheld;
    if (!runtime->StartApplication()) {
        Engine::Log::Error("TalvexModule: the first scene of '" + contentRoot + "' did not load");
        return nullptr;
    }
    return std::unique_ptr<TalvexModule>(new TalvexModule(std::move(runtime)));
}

void TalvexModule::Step(float delta) { _runtime->Step(delta); }

bool TalvexModule::IsIdle() const { return _runtime->IsIdle(); }

std::uint64_t TalvexModule::FrameCount() const { return Engine::Time::FrameCount(); }

void TalvexModule::Send(const std::string& object, const std::string& method, Engine::MessageArg arg) {
    Engine::Messages::Send(object, method, std::move(arg));
}

std::string TalvexModule::BridgeVersion() const {
    auto* bridge = Bridges::TalvexBridge::Instance();
    return bridge ? bridge->GetVersion() : std::string();
}

int TalvexModule::SelectFeature(const std::string& featureId) {
    auto* selector = Engine::Services::Get<Bridges::IFeatureSelector>();
    if (!selector) return -1;
    return selector->SelectFeatureById(featureId) ? 1 : 0;
}

std::string TalvexModule::StateJson() const {
    nlohmann::json s = nlohmann::json::object();
    s["running"] = true;
    auto* bridge = Bridges::TalvexBridge::Instance();
    s["bridge"] = bridge ? nlohmann::json(bridge->GetGameObject()->Name()) : nlohmann::json(nullptr);
    s["androidTransport"] = Bridges::TalvexAndroidBridge::Instance() != nullptr;
    if (auto* state = TalvexStateManager::Instance()) {
        s["IsMobilePlatform"] = state->IsMobilePlatform();
        s["IsMobileWebgl"] = state->IsMobileWebgl;
        s["CDNURL"] = state->CDNURL ? nlohmann::json(*state->CDNURL) : nlohmann::json(nullptr);
    } else {
        s["stateManager"] = nullptr;
    }
    // Only once loaded: a look must not be what loads the settings.
    if (auto* constants = TalvexConstants::IsInit() ? TalvexConstants::Constants() : nullptr) {
        s["ForceMobile"] = constants->Debug.ForceMobile;
        s["Version"] = constants->Debug.Version;
    }
    auto* data = Data::TalvexDataManager::Instance();
    s["dataLoaded"] = data && data->IsLoaded;
    s["locale"] = data && data->IsLoaded ? nlohmann::json(data->GetLocale()) : nlohmann::json(nullptr);
    s["initCompleted"] = TalvexBootstrap::InitCompleted();
    return s.dump();
}

}  // namespace Talvex::App
