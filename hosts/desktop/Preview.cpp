// Boots the configurator module on a content folder without a host app, steps
// a number of frames on the manual clock and reports what happened.
//   talvex_preview [--content DIR] [--frames N]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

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
    std::ifstream projectFile(content + "/Project.json");
    if (!projectFile) {
        std::fprintf(stderr, "talvex_preview: no Project.json in %s\n", content.c_str());
        return 1;
    }
    auto project = nlohmann::json::parse(projectFile, nullptr, false);
    if (project.is_discarded() || !project.contains("firstScene") || !project["firstScene"].is_string()) {
        std::fprintf(stderr, "talvex_preview: %s/Project.json has no \"firstScene\"\n", content.c_str());
        return 1;
    }
    Engine::Runtime runtime(Engine::RuntimeOptions{content});
    if (project.contains("targetFrameRate") && project["targetFrameRate"].is_number_integer())
        runtime.Quality().targetFrameRate = project["targetFrameRate"].get<int>();
    const std::string first = project["firstScene"].get<std::string>();
    if (!runtime.StartApplication(first)) return 1;
    runtime.StepFrames(frames);
    std::size_t objects = 0, components = 0;
    for (auto* scene : Engine::SceneManager::LoadedScenes())
        scene->Walk(true, [&](const Engine::GameObject& g) {
            ++objects;
            components += g.Components().size();
            return true;
        });
    std::printf("{\"scene\":\"%s\",\"frames\":%llu,\"objects\":%zu,\"components\":%zu}\n", first.c_str(),
                static_cast<unsigned long long>(Engine::Time::FrameCount()), objects, components);
    return 0;
}
