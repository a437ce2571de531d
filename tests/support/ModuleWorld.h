#pragma once
// The configurator as a host runs it: the real start-up on the real content/ scene, with a
// sample data document answered through the bridge and the outbound messages recorded.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Messages.h"
#include "Engine/Runtime.h"
#include "bridges/TalvexRecordingTransport.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexBootstrap.h"

namespace Talvex::Testing {

// The text of hosts/samples/data-<locale>.json; empty when there is none.
inline std::string SampleDocument(const std::string& locale) {
    std::ifstream in(std::string(TALVEX_SAMPLES_DIR) + "/data-" + locale + ".json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ModuleWorld {
public:
    // `contentPack`: a pack of the content root (Engine/ContentPack.h) to read it through.
    explicit ModuleWorld(std::filesystem::path contentRoot = TALVEX_CONTENT_DIR, std::filesystem::path contentPack = {})
        : rt(Engine::RuntimeOptions{.contentRoot = std::move(contentRoot), .contentPack = std::move(contentPack)}) {}

    Engine::Runtime rt;
    // Created after the runtime: the runtime's start clears the bridge's statics.
    std::unique_ptr<Bridges::TalvexRecordingTransport> host;

    // Starts the application and answers "onRequestData" with `document`; true once the
    // start-up has completed within `maxFrames`.
    bool Start(const std::string& document, int maxFrames = 600) {
        host = std::make_unique<Bridges::TalvexRecordingTransport>();
        if (!rt.StartApplication()) return false;
        bool answered = false;
        for (int frame = 0; frame < maxFrames && !TalvexBootstrap::InitCompleted(); ++frame) {
            if (!answered && host->Count(Bridges::TalvexOutbound::RequestData) > 0) {
                Send("InitData", document);
                answered = true;
            }
            rt.Step(1.0f / 60);
        }
        return TalvexBootstrap::InitCompleted();
    }

    // A host call by name on the bridge's scene object, delivered in the next frame.
    void Send(const std::string& method, Engine::MessageArg arg = {}) {
        Engine::Messages::Send("TalvexBridge", method, std::move(arg));
    }

    Configuration::TalvexConfigurationManager& Configuration() {
        return *Configuration::TalvexConfigurationManager::Instance();
    }
    void Select(const std::string& id) { Configuration().SelectFeature(Configuration::FeatureInfos(id)); }

    // The onUpdateConfig documents sent so far.
    std::vector<std::string> UpdateConfigs() const {
        std::vector<std::string> documents;
        for (const auto& call : host->Calls()) {
            if (call.operation == Bridges::TalvexOutbound::OnUpdateConfig)
                documents.push_back(std::get<std::string>(call.args.at(0)));
        }
        return documents;
    }
};

}  // namespace Talvex::Testing
