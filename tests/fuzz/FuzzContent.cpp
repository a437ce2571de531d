// Feeds arbitrary bytes to the asset, template and scene readers: every input
// must end in a logged error or a usable object, never a crash. The input is
// also loaded as a content file named Fuzz/Input, so references to itself
// ({"$ref": "Fuzz/Input"}) take the path a real asset would.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"

namespace {
struct FuzzRecord {
    int number = 0;
    std::string text;
    std::vector<glm::vec3> points;
    template <class V>
    void Visit(V& v) {
        v("number", number);
        v("text", text);
        v("points", points);
    }
};
struct FuzzComponent : Engine::Component {
    Engine::Handle<Engine::GameObject> target;
    Engine::Handle<FuzzComponent> peer;
    FuzzRecord record;
    std::vector<FuzzRecord> records;
    Engine::CallList calls;
    glm::vec4 colour{1};
    template <class V>
    void Visit(V& v) {
        v("target", target);
        v("peer", peer);
        v("record", record);
        v("records", records);
        v("calls", calls);
        v("colour", colour);
    }
};
}  // namespace
ENGINE_TYPE(FuzzComponent, Engine::Component);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (Engine::Log::SetSink([](const Engine::LogEntry&) {}), true);
    (void)quiet;
    static const std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() / ("talvex-fuzz-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Fuzz");
        return dir;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(root / "Fuzz" / "Input.json", std::ios::binary | std::ios::trunc) << text;
    Engine::Runtime rt(Engine::RuntimeOptions{root});
    Engine::Resources::LoadObject("Fuzz/Input");
    if (auto tree = Engine::ReadObjectTree(text, "fuzz.json")) {
        Engine::Instantiate(*tree);
    }
    Engine::Scene* scene = Engine::SceneManager::CreateScene("fuzz");
    Engine::ReadSceneFile(text, "fuzz.json", *scene);
    rt.Step(0.016f);
    return 0;
}
