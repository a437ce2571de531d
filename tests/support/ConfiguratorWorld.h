#pragma once
// The configurator's managers in a scene of their own, started the way the start-up does (data
// document first, then the managers in descending init priority, the priorities being the ones
// the module's start-up scene gives them), with the host's messages recorded. Shared by the
// rules, pricing and save suites.
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "bridges/TalvexBridge.h"
#include "bridges/TalvexRecordingTransport.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"
#include "pricing/TalvexPricingManager.h"
#include "rules/TalvexRulesManager.h"
#include "save/TalvexSaveManager.h"

namespace Talvex::Testing {

inline std::filesystem::path PricingFixtureContent() {
    return std::filesystem::path(TALVEX_FIXTURES_DIR) / "pricing" / "content";
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The init priority of the start-up scene's component of `type` (the manager's registered type
// name), or -1 when the scene has none. The scene is read once per process.
inline int StartupInitPriority(const std::string& type) {
    static const std::map<std::string, int> priorities = [] {
        std::map<std::string, int> found;
        const nlohmann::json scene = nlohmann::json::parse(
            ReadText(std::filesystem::path(TALVEX_CONTENT_DIR) / "Scenes" / "Configurator.json"), nullptr, false);
        auto visit = [&](auto& self, const nlohmann::json& object) -> void {
            if (!object.is_object()) return;
            for (const nlohmann::json& component : object.value("components", nlohmann::json::array()))
                if (component.is_object() && component.value("InitPriority", nlohmann::json()).is_number_integer())
                    found.try_emplace(component.value("$type", ""), component["InitPriority"].get<int>());
            for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) self(self, child);
        };
        if (scene.is_object())
            for (const nlohmann::json& object : scene.value("objects", nlohmann::json::array())) visit(visit, object);
        return found;
    }();
    auto it = priorities.find(type);
    return it == priorities.end() ? -1 : it->second;
}

// A data document for the fixture car: every feature of the fixture content, with prices.
struct FixtureDocument {
    std::string locale = "nb-NO";
    nlohmann::json prices = nlohmann::json::array();
    std::vector<std::string> preselected;
    std::vector<std::string> locked;
    // Features of the content that the document does not describe.
    std::vector<std::string> omitted;
    // The host's default configuration; none gives the built-in one.
    nlohmann::json defaults = nullptr;

    FixtureDocument& Price(const std::string& uid, const std::string& price,
                           std::vector<std::pair<std::string, std::string>> rules = {}) {
        nlohmann::json entry = {{"uid", uid}, {"price", price}};
        if (!rules.empty()) {
            entry["rules"] = nlohmann::json::array();
            for (auto& [ruleUid, rulePrice] : rules) entry["rules"].push_back({{"uid", ruleUid}, {"price", rulePrice}});
        }
        prices.push_back(entry);
        return *this;
    }

    std::string Json() const {
        const std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
            {"trim", {"trim-t1", "trim-t2", "trim-t4"}},
            {"color", {"color-c01", "color-c04", "color-c13"}},
            {"wheels", {"wheels-w3", "wheels-w4"}},
            {"packages", {"package-none", "package-p1", "package-p1-sub", "package-premium-t3"}},
            {"accessories", {"acc-floor-mat-set", "acc-snow-chains", "acc-charger-us"}},
        };
        auto has = [](const std::vector<std::string>& list, const std::string& id) {
            return std::find(list.begin(), list.end(), id) != list.end();
        };
        nlohmann::json configuration = nlohmann::json::array();
        for (const auto& [type, features] : sets) {
            nlohmann::json set = {{"type", type}, {"features", nlohmann::json::array()}};
            for (const auto& uid : features) {
                if (has(omitted, uid)) continue;
                set["features"].push_back({{"uid", uid},
                                           {"isPreselected", has(preselected, uid)},
                                           {"isLockedFeature", has(locked, uid)},
                                           {"displayName", {{"id", uid + "-name"}, {"value", uid}}}});
            }
            configuration.push_back(set);
        }
        nlohmann::json configurator = {{"configuration", configuration},
                                       {"ui", {{"ruleReasons", {{{"id", "rule-reason-trim-t4-only"}, {"value", "T4 only"}}}}}}};
        if (!defaults.is_null()) configurator["defaults"] = defaults;
        const nlohmann::json document = {
            {"session", {{"user", {{"locale", locale}}}, {"prices", {{"featurePrices", prices}}}}},
            {"content", {{"configurator", configurator}}},
        };
        return document.dump();
    }
};

class ConfiguratorWorld {
public:
    explicit ConfiguratorWorld(std::filesystem::path contentRoot = PricingFixtureContent())
        : rt(Engine::RuntimeOptions{std::move(contentRoot)}) {}

    Engine::Runtime rt;
    // Created after the runtime: the runtime's start clears the bridge's statics.
    std::unique_ptr<Bridges::TalvexRecordingTransport> host;
    Data::TalvexDataManager* data = nullptr;
    Configuration::TalvexConfigurationManager* configuration = nullptr;
    Rules::TalvexRulesManager* rules = nullptr;
    Pricing::TalvexPricingManager* pricing = nullptr;
    Save::TalvexSaveManager* save = nullptr;

    // Loads the scene, takes the document and initialises the managers; false when the
    // document was rejected or the start-up scene lacks one of the managers.
    bool Start(const std::string& document) {
        host = std::make_unique<Bridges::TalvexRecordingTransport>();
        TalvexConstants::Constants();
        Engine::SceneManager::RegisterScene("PricingWorld", [](Engine::Scene& scene) {
            auto* managers = scene.CreateObject("Managers");
            managers->AddComponent<Data::TalvexDataManager>();
            managers->AddComponent<Configuration::TalvexConfigurationManager>();
            managers->AddComponent<Rules::TalvexRulesManager>();
            managers->AddComponent<Pricing::TalvexPricingManager>();
            managers->AddComponent<Save::TalvexSaveManager>();
        });
        if (Engine::SceneManager::LoadScene("PricingWorld") == nullptr) return false;
        data = Data::TalvexDataManager::Instance();
        configuration = Configuration::TalvexConfigurationManager::Instance();
        rules = Rules::TalvexRulesManager::Instance();
        pricing = Pricing::TalvexPricingManager::Instance();
        save = Save::TalvexSaveManager::Instance();
        if (!data || !configuration || !rules || !pricing || !save) return false;
        // Each manager's priority as the start-up scene gives it, by the manager's type name.
        bool complete = true;
        auto take = [&](auto* manager) {
            const std::string type = manager->GetType() ? manager->GetType()->name : std::string();
            const int priority = StartupInitPriority(type);
            if (priority < 0) {
                Engine::Log::Error("ConfiguratorWorld: the start-up scene has no " + type);
                complete = false;
            }
            manager->SetInitPriority(priority);
            return std::pair<ITalvexManager*, Engine::Component*>{manager, manager};
        };
        std::vector<std::pair<ITalvexManager*, Engine::Component*>> managers{take(data), take(configuration), take(rules),
                                                                           take(pricing), take(save)};
        if (!complete) return false;
        // The start-up's order: the data manager takes the document first, then the managers
        // initialise by descending priority. Nothing in their start-up waits, so each runs to its
        // end inside the call.
        std::stable_sort(managers.begin(), managers.end(), [](const auto& a, const auto& b) {
            return a.first->InitPriority() > b.first->InitPriority();
        });
        if (!data->InitData(document)) return false;
        for (const auto& [manager, component] : managers) component->StartRoutine(manager->InitManager());
        return true;
    }

    // The onUpdateConfig documents sent so far.
    std::vector<std::string> UpdateConfigs() const {
        std::vector<std::string> documents;
        for (const auto& call : host->Calls()) {
            if (call.operation == Bridges::TalvexOutbound::OnUpdateConfig)
                documents.push_back(std::get<std::string>(call.args.at(0)));
        }
        return documents;
    }

    void Select(const std::string& id) { configuration->SelectFeature(Configuration::FeatureInfos(id)); }
    void Load(const std::vector<std::string>& ids) {
        std::vector<Configuration::FeatureInfos> features(ids.begin(), ids.end());
        configuration->LoadConfiguration(features);
    }
    std::vector<std::string> CurrentIds() const {
        std::vector<std::string> ids;
        for (const auto& f : configuration->CurrentConfiguration()) ids.push_back(f.uid);
        return ids;
    }
};

}  // namespace Talvex::Testing
