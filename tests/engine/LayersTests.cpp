/*
 * Checks the layer name table through a live Runtime: names read from a project file when the
 * application starts, and names given on demand to free layers. The table is reached through
 * static calls that take no runtime argument, so both tests build a Runtime before asking
 * anything. A name that has no layer, or can get none, answers -1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Layers.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

namespace {

namespace fs = std::filesystem;

TEST(Layers, ProjectFileNamesLayersAtStartAndEachRuntimeStartsFromTheDefaults) {
    const fs::path root = fs::temp_directory_path() / "talvex-layers-project";
    fs::create_directories(root / "Scenes");
    std::ofstream(root / "Project.json")
        << R"({"firstScene": "Empty", "layers": {"Car": 10, "Close": 11, "Bad": "x", "Beyond": 40}})";
    std::ofstream(root / "Scenes" / "Empty.json") << R"({"objects": []})";
    {
        // The scope ends this runtime before the next one is constructed, so the two never
        // overlap.
        Engine::Runtime runtime({root});
        Engine::LogCapture log;
        runtime.StartApplication();
        EXPECT_EQ(Engine::Layers::NameToLayer("Car"), 10);
        EXPECT_EQ(Engine::Layers::NameToLayer("Close"), 11);
        EXPECT_EQ(Engine::Layers::GetMask({"Car", "Close"}), (1u << 10) | (1u << 11));
        EXPECT_EQ(log.Count("layers.Bad"), 1u) << "a name without an index is one line";
        EXPECT_EQ(log.Count("outside 0-31"), 1u);
        EXPECT_EQ(Engine::Layers::NameToLayer("Beyond"), -1);
    }
    // StartApplication is not called on this one, so only the defaults can answer: UI is 5 and Car
    // is unknown.
    Engine::Runtime next({root});
    EXPECT_EQ(Engine::Layers::NameToLayer("Car"), -1);
    EXPECT_EQ(Engine::Layers::NameToLayer("UI"), 5);
    fs::remove_all(root);
}

TEST(Layers, NewNamesTakeTheFirstFreeLayerUntilTheTableIsFull) {
    Engine::Runtime runtime;
    EXPECT_EQ(Engine::Layers::LayerOrNew("UI"), 5) << "a known name keeps its layer";
    EXPECT_EQ(Engine::Layers::LayerOrNew("Fresh"), 3) << "3 is the first layer the defaults leave unnamed";
    EXPECT_EQ(Engine::Layers::LayerOrNew("Fresh"), 3);
    // Names just the layers still empty, which leaves LayerOrNew nothing to give out.
    for (int i = 0; i < Engine::Layers::Count; ++i)
        if (Engine::Layers::LayerToName(i).empty()) Engine::Layers::SetName(i, "L" + std::to_string(i));
    Engine::LogCapture log;
    EXPECT_EQ(Engine::Layers::LayerOrNew("Extra"), -1);
    EXPECT_EQ(Engine::Layers::LayerOrNew(""), -1);
    EXPECT_EQ(log.Count("Layers:"), 2u);
}

}  // namespace
