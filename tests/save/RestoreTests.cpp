// A restored configuration is judged against the cleared car: what the previous car's rules
// selected, hid or forbade must not change which of the host's saved features come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ConfiguratorWorld.h"
#include "save/TalvexSaveManager.h"

using namespace Talvex;

namespace {

using Ids = std::vector<std::string>;

std::string SavedDocument(const Ids& ids) {
    std::string json = R"({"configuration":[)";
    for (std::size_t i = 0; i < ids.size(); ++i) json += (i ? "," : "") + std::string(R"({"id":")") + ids[i] + "\"}";
    return json + R"(],"plateName":null,"totalPrice":"0"})";
}

std::string Norwegian() { return Testing::ReadText(std::filesystem::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json"); }

// The configuration `saved` gives when the host restores it after the buyer chose `before`.
Ids RestoredAfter(const Ids& before, const Ids& saved) {
    Engine::LogCapture quiet;  // no product framework here to show the car
    Testing::ConfiguratorWorld world{std::filesystem::path(TALVEX_CONTENT_DIR)};
    EXPECT_TRUE(world.Start(Norwegian()));
    world.configuration->LoadDefaultConfiguration();
    for (const auto& id : before) world.Select(id);
    world.save->LoadConfiguration(SavedDocument(saved));
    return world.CurrentIds();
}

TEST(Restore, TheFloorMatsTheHostSavedStayAfterACarWhosePackageSelectedThem) {
    const Ids saved = {"trim-t3", "color-c02", "wheels-w2", "interior-eco-fabric", "acc-floor-mat-set", "acc-roofbox"};
    Engine::LogCapture quiet;
    Testing::ConfiguratorWorld world{std::filesystem::path(TALVEX_CONTENT_DIR)};
    ASSERT_TRUE(world.Start(Norwegian()));
    world.configuration->LoadDefaultConfiguration();
    world.Select("trim-t3");
    world.Select("package-premium-t3");
    const auto before = world.UpdateConfigs().size();
    world.save->LoadConfiguration(SavedDocument(saved));
    const auto documents = world.UpdateConfigs();
    ASSERT_EQ(documents.size(), before + 1) << "one onUpdateConfig for the load";
    EXPECT_NE(documents.back().find(R"({"id":"acc-floor-mat-set"})"), std::string::npos) << documents.back();
    const Ids ids = world.CurrentIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "acc-floor-mat-set"), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "package-premium-t3"), ids.end()) << "the package was not saved";
}

struct RestoreCase {
    const char* name;
    Ids before;  // what the buyer chose before the restore; its rules select, hide or forbid
    Ids saved;
};

TEST(Restore, TheRestoredListIsWhatSelectingItOnAnEmptyCarGives) {
    const RestoreCase cases[] = {
        {"a package whose rule selects the mats", {"trim-t3", "package-premium-t3"},
         {"trim-t3", "color-c02", "wheels-w2", "interior-eco-fabric", "acc-floor-mat-set", "acc-roofbox"}},
        {"a trim whose rules forbid the t3 packages", {"trim-t4"},
         {"trim-t3", "color-c04", "wheels-w2", "interior-eco-fabric", "package-premium-t3"}},
        {"a trim whose rules hide wheels", {"trim-t2"},
         {"trim-t4", "color-c04", "wheels-w4", "interior-eco-i1"}},
        {"nothing chosen before", {}, {"trim-t1", "color-c06", "wheels-w3", "interior-eco-leather", "acc-crossbar", "acc-roofbox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty car: the host's list restored straight after the start, before any default.
        Ids onEmpty;
        {
            Engine::LogCapture quiet;
            Testing::ConfiguratorWorld world{std::filesystem::path(TALVEX_CONTENT_DIR)};
            ASSERT_TRUE(world.Start(Norwegian()));
            world.save->LoadConfiguration(SavedDocument(c.saved));
            onEmpty = world.CurrentIds();
        }
        EXPECT_EQ(RestoredAfter(c.before, c.saved), onEmpty);
    }
}

}  // namespace
