// The build's pack of content/ starts the configurator exactly as the folder does, without a line
// about the pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "support/ModuleWorld.h"

namespace Talvex {
namespace {

// Holds what one start leaves to compare: the host's config updates, the loaded asset count and
// the warnings. StartOn fills it from a fresh world, once with an empty pack path for the folder
// and once with the built pack, and the test expects equal results.
struct Started {
    std::vector<std::string> updates;
    std::size_t assets = 0;
    std::size_t warnings = 0;
};

Started StartOn(std::filesystem::path pack) {
    // Opened before the world, so warnings from mounting the pack and from the start are counted
    // too.
    Engine::LogCapture log;
    Started started;
    Testing::ModuleWorld world(TALVEX_CONTENT_DIR, std::move(pack));
    EXPECT_TRUE(world.Start(Testing::SampleDocument("nb-NO")));
    world.Select("color-c04");
    world.rt.Step(1.0f / 60);
    started.updates = world.UpdateConfigs();
    started.assets = Engine::Resources::LoadedCount();
    started.warnings = log.Count(Engine::LogLevel::Warning);
    return started;
}

TEST(PackedStart, TheBuildsPackStartsTheConfiguratorAsTheFolderDoes) {
    const Started folder = StartOn({});
    const Started packed = StartOn(TALVEX_CONTENT_PACK);
    // Without this, two starts that both sent nothing would compare as equal.
    ASSERT_GE(folder.updates.size(), 2u) << "the start and the paint change each reach the host";
    EXPECT_EQ(packed.updates, folder.updates);
    EXPECT_EQ(packed.assets, folder.assets);
    EXPECT_EQ(packed.warnings, folder.warnings) << "a pack that matches content/ is used without a line";
}

}  // namespace
}  // namespace Talvex
