// Model files prepared ahead of their spawn: the spawn is the same as without the prefetch, and
// what the preparation found is logged by the spawn, once.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "GlbBuilder.h"
#include "MeshData.h"
#include "Render/MeshRenderer.h"
#include "Render/Model.h"
#include "Render/Registration.h"

namespace {

namespace fs = std::filesystem;

// gtest makes a new fixture object per test, so each test starts with a new folder and TearDown
// deletes it with all it holds. The process id in the name keeps test processes that run at the
// same time out of each other's files.
class ModelPrefetch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("talvex-prefetch-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const fs::path path = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete before its path is returned to a loader.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Both quads share one material and one set of vertex data but become two nodes with a mesh
    // each. A spawn should therefore give two children with one mesh part apiece.
    static std::vector<std::uint8_t> TwoQuads() {
        RenderTest::GlbBuilder glb;
        const int red = glb.AddMaterial("Red", {1, 0, 0, 1});
        glb.AddQuad("Left", {-1, 0, 0}, red);
        glb.AddQuad("Right", {1, 0, 0}, red);
        return glb.Build();
    }
    // The spawned children's names, with whether each draws a mesh.
    static std::vector<std::string> Spawned(const Engine::GameObject& root) {
        std::vector<std::string> out;
        for (const auto& child : root.Children()) {
            auto* r = child->GetComponent<Render::MeshRenderer>();
            // The suffix needs a renderer, a mesh and exactly one part. A child without geometry
            // shows as its bare name, so comparing the lists checks names, order and meshes at
            // once.
            out.push_back(child->Name() + (r && r->Mesh && r->Mesh->parts.size() == 1 ? " draws" : ""));
        }
        return out;
    }

    fs::path dir;
};

TEST_F(ModelPrefetch, SpawnsWhatALoadWithoutItSpawns) {
    Engine::Runtime runtime;
    const fs::path path = Write("quads.glb", TwoQuads());
    // Spawned before any prefetch of this path, which makes it the reference for the second spawn.
    auto* direct = Engine::CreateGameObject("Direct");
    ASSERT_TRUE(Render::LoadModelInto(path, *direct));

    Render::PrefetchModel(path);
    Render::PrefetchModel(path);  // a second prefetch of the file is the same one
    auto* prefetched = Engine::CreateGameObject("Prefetched");
    ASSERT_TRUE(Render::LoadModelInto(path, *prefetched));
    EXPECT_EQ(Spawned(*prefetched), Spawned(*direct));
    EXPECT_EQ(Spawned(*prefetched), (std::vector<std::string>{"Left draws", "Right draws"}));
    EXPECT_NE(prefetched->GetComponent<Render::Model>(), nullptr);
}

TEST_F(ModelPrefetch, ABrokenFileIsLoggedOnceWhenItIsSpawned) {
    Engine::Runtime runtime;
    // The magic and version 2 are there, but the file ends after 8 bytes, before the total length
    // that completes the 12-byte GLB header.
    const fs::path path = Write("broken.glb", {'g', 'l', 'T', 'F', 2, 0, 0, 0});
    // The capture starts before the prefetches. An error logged there as well as at the spawn
    // would bring the count below to two, and so would a line about the missing file.
    Engine::LogCapture log;
    Render::PrefetchModel(path);
    Render::PrefetchModel(dir / "missing.glb");

    auto* target = Engine::CreateGameObject("Car");
    EXPECT_FALSE(Render::LoadModelInto(path, *target));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(log.Count("Model 'broken' does not load"), 1u);
    EXPECT_TRUE(target->Children().empty());
    EXPECT_FALSE(Render::LoadModelInto(dir / "missing.glb", *target));
    EXPECT_EQ(log.Count("missing.glb' not found"), 1u);
}

// The project's "prefetchModels" start before the first scene; what names no model file is one
// line each, and the spawn is the same as ever.
TEST_F(ModelPrefetch, TheProjectsModelsArePreparedFromTheStart) {
    Render::RegisterStartHooks();
    Write("quads.glb", TwoQuads());
    fs::create_directories(dir / "Scenes");
    // One entry of each kind: a file that exists, a path with no file behind it, and a number. The
    // number sits at index 2, counted from zero, which is the index its message carries.
    std::ofstream(dir / "Project.json") << R"({"firstScene": "Empty", "prefetchModels": ["quads.glb", "gone.glb", 7]})";
    std::ofstream(dir / "Scenes" / "Empty.json") << R"({"objects": []})";
    Engine::Runtime runtime({dir});
    Engine::LogCapture log;
    ASSERT_TRUE(runtime.StartApplication());
    // Only the number is dropped from the list. The path without a file stays in it, because it is
    // still a well-formed entry.
    EXPECT_EQ(runtime.Project().prefetchModels, (std::vector<std::string>{"quads.glb", "gone.glb"}));
    EXPECT_EQ(log.Count("prefetchModels[2] expected a model file path"), 1u);
    EXPECT_EQ(log.Count("prefetchModels names 'gone.glb', which is not a file"), 1u);
    // The two lines above are the only errors of the whole start, so the model that does exist
    // adds none.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);

    auto* car = Engine::CreateGameObject("Car");
    ASSERT_TRUE(Render::LoadModelInto(dir / "quads.glb", *car));
    EXPECT_EQ(Spawned(*car), (std::vector<std::string>{"Left draws", "Right draws"}));
}

// A GLB of the given JSON chunk and binary chunk.
std::vector<std::uint8_t> Glb(std::string json, std::vector<std::uint8_t> bin = {}) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin.push_back(0);
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::size_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    u32(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size()));
    u32(json.size());
    u32(0x4E4F534A);  // JSON
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        u32(bin.size());
        u32(0x004E4942);  // BIN
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
// A document with one node whose extras nest `levels` arrays (the document itself is one more).
std::string NestedExtras(std::size_t levels) {
    return R"({"asset":{"version":"2.0"},"nodes":[{"name":"A"}],"extras":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}";
}

// The parser recurses once per level of nesting, so a file nested deeper than the content reader
// allows (64 levels) is refused before it is parsed: one line, on the model worker as in place.
// Brackets inside strings and in the binary chunk are no nesting.
TEST_F(ModelPrefetch, JsonNestedTooDeeplyIsOneLineAndShallowFilesLoad) {
    Engine::Runtime runtime;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;
    };
    const std::string brackets(2u << 20, '[');
    const Case cases[] = {
        {"2 MB of [ as text", Bytes(brackets), false},
        {"a reference to 2 MB of [", Bytes(R"({"variable": {"$ref": )" + brackets), false},
        {"extras 100 deep in a GLB", Glb(NestedExtras(100)), false},
        {"extras 64 deep", Bytes(NestedExtras(64)), false},
        {"extras 63 deep", Bytes(NestedExtras(63)), true},
        {"brackets in a name", Bytes(R"({"asset":{"version":"2.0"},"nodes":[{"name":")" + std::string(10000, '[') + R"("}]})"), true},
        {"brackets in the binary chunk",
         Glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4096}],"nodes":[{"name":"A"}]})",
             std::vector<std::uint8_t>(4096, '[')),
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path path = Write("nested" + std::to_string(n++) + ".gltf", c.bytes);
        Engine::LogCapture log;
        Render::PrefetchModel(path);
        auto* prefetched = Engine::CreateGameObject("Prefetched");
        EXPECT_EQ(Render::LoadModelInto(path, *prefetched), c.loads) << c.name;
        auto* inPlace = Render::LoadModelFromMemory(c.bytes, "InPlace", dir);
        EXPECT_EQ(inPlace != nullptr, c.loads) << c.name;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), c.loads ? 0u : 2u) << c.name;
        EXPECT_EQ(log.Count("nested deeper than 64 levels"), c.loads ? 0u : 2u) << c.name;
        if (inPlace) Engine::DestroyImmediate(inPlace);
        Engine::DestroyImmediate(prefetched);
    }
}

}  // namespace
