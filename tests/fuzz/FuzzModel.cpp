// Feeds arbitrary bytes to the glTF model loader (text and binary): every input must end
// in a logged error or a model, never a crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Render/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Engine::Log::SetSink([](const Engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    Engine::Runtime runtime;
    Engine::SceneManager::CreateScene("Fuzz");
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (auto* root = Render::LoadModelFromMemory(bytes, "Fuzz", "/nonexistent")) {
        if (auto* model = root->GetComponent<Render::Model>())
            for (const auto& v : model->Variants()) model->SelectVariant(v);
    }
    return 0;
}
