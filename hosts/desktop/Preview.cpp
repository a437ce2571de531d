// Boots the configurator module on a content folder without a host app, steps
// a number of frames on the manual clock and reports what happened.
//   talvex_preview [--content DIR] [--frames N]
#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

int main(int argc, char** argv) {
    std::string content = "content";
    int frames = 10;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--content") && i + 1 < argc) content = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--help")) {
            std::puts("usage: talvex_preview [--content DIR] [--frames N]");
            return 0;
        } else {
            std::fprintf(stderr, "talvex_preview: unknown argument %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    Engine::Runtime runtime(Engine::RuntimeOptions{content});
    if (!runtime.StartApplication()) return 1;
    runtime.StepFrames(frames);
    std::size_t objects = 0, components = 0;
    for (auto* scene : Engine::SceneManager::LoadedScenes())
        scene->Walk(true, [&](const Engine::GameObject& g) {
            ++objects;
            components += g.Components().size();
            return true;
        });
    std::printf("{\"scene\":\"%s\",\"frames\":%llu,\"objects\":%zu,\"components\":%zu}\n",
                Engine::SceneManager::GetActiveScene()->Name().c_str(),
                static_cast<unsigned long long>(Engine::Time::FrameCount()), objects, components);
    return 0;
}
