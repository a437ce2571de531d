// A restored configuration is judged against the cleared car: what the previous car's rules
// selected, hid or forbade must not change which of the host's saved features come back. And
// what comes back is a car the rules allow and that is complete, whatever the host saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// What makes a car one the buyer could have built: every feature allowed by the rules, every
// dependency there, one feature in each exclusive set. Empty when it is such a car.
std::vector<std::string> Faults(const Testing::ConfiguratorWorld& world) {
    using Status = Rules::FeatureAvailability::Status;
    std::vector<std::string> faults;
    for (const auto& feature : world.configuration->CurrentConfiguration()) {
        const Status status = world.rules->GetFeatureAvailability(feature.uid).status;
        if (status == Status::NOT_AVAILABLE || status == Status::HIDDEN)
            faults.push_back(feature.uid + " is " + std::string(Rules::ToString(status)));
        Configuration::TalvexFeature* asset = nullptr;
        if (world.configuration->TryGetFeature(feature.uid, asset))
            for (const auto& dependency : asset->Dependencies)
                if (dependency && !world.configuration->IsSelected(Configuration::FeatureInfos(dependency->UID)))
                    faults.push_back(feature.uid + " lacks " + dependency->UID);
    }
    for (const auto* set : world.configuration->GetAllFeatureSets()) {
        if (!set->IsExclusive) continue;
        const std::size_t held = world.configuration->GetSelectedFeatures(set->FeatureSetInfos).size();
        if (held != 1) faults.push_back(set->FeatureSetID + " holds " + std::to_string(held));
    }
    return faults;
}

Ids Sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct CompleteCase {
    const char* name;
    Ids saved;
    Ids restored;  // in any order
    Ids leftOut;   // each named in one line
};

// The Norwegian sample's defaults fill what a list leaves empty: trim-t1, color-c04, wheels-w3
// and interior-eco-leather (its default packages belong to no exclusive set).
TEST(Restore, EverySavedListGivesACarTheBuyerCouldHaveBuilt) {
    const CompleteCase cases[] = {
        // trim-t2's rules forbid the performance wheels; the sample's wheels-w3 takes their place.
        {"a trim with wheels it forbids", {"trim-t2", "wheels-w4"},
         {"trim-t2", "color-c04", "wheels-w3", "interior-eco-leather"}, {"wheels-w4"}},
        {"a roof box without its crossbar", {"acc-roofbox"},
         {"trim-t1", "color-c04", "wheels-w3", "interior-eco-leather"}, {"acc-roofbox"}},
        {"a roof box with its crossbar", {"acc-crossbar", "acc-roofbox"},
         {"trim-t1", "color-c04", "wheels-w3", "interior-eco-leather", "acc-crossbar", "acc-roofbox"}, {}},
        {"a complete car the rules allow", {"trim-t4", "color-c13", "wheels-w4", "interior-eco-suede", "package-p1",
                                            "acc-crossbar", "acc-carrier-two-bikes"},
         {"trim-t4", "color-c13", "wheels-w4", "interior-eco-suede", "package-p1", "package-p1-sub",
          "package-p1-sub2", "acc-crossbar", "acc-carrier-two-bikes"},
         {}},
        {"a paint the trim hides", {"trim-t2", "color-c14", "wheels-w2", "interior-eco-fabric"},
         {"trim-t2", "color-c04", "wheels-w2", "interior-eco-fabric"}, {"color-c14"}},
        {"a package the trim forbids, with its parts", {"trim-t1", "color-c02", "wheels-w3", "interior-eco-i1", "package-t1-t3"},
         {"trim-t1", "color-c02", "wheels-w3", "interior-eco-i1"}, {"package-t1-t3", "package-t1-t3-sub", "package-t1-t3-sub2"}},
        {"snow chains on wheels that forbid them", {"trim-t4", "wheels-w3", "acc-snow-chains"},
         {"trim-t4", "color-c04", "wheels-w3", "interior-eco-leather"}, {"acc-snow-chains"}},
        {"a tow hitch the trim forbids", {"trim-t2", "acc-tow-hitch-global", "acc-tow-eu"},
         {"trim-t2", "color-c04", "wheels-w3", "interior-eco-leather", "acc-tow-eu"}, {"acc-tow-hitch-global"}},
        {"winter wheels without the winter package", {"trim-t1", "acc-winter-wheel-normal"},
         {"trim-t1", "color-c04", "wheels-w3", "interior-eco-leather"}, {"acc-winter-wheel-normal"}},
        {"winter wheels with the winter package", {"trim-t1", "package-winter", "acc-winter-wheel-normal"},
         {"trim-t1", "color-c04", "wheels-w3", "interior-eco-leather", "package-winter", "package-winter-sub",
          "package-winter-sub2", "acc-winter-wheel-normal"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        Testing::ConfiguratorWorld world{std::filesystem::path(TALVEX_CONTENT_DIR)};
        ASSERT_TRUE(world.Start(Norwegian()));
        world.configuration->LoadDefaultConfiguration();
        const std::size_t before = world.UpdateConfigs().size();

        world.save->LoadConfiguration(SavedDocument(c.saved));

        EXPECT_EQ(Sorted(world.CurrentIds()), Sorted(c.restored));
        EXPECT_EQ(Faults(world), std::vector<std::string>{});
        const auto documents = world.UpdateConfigs();
        ASSERT_EQ(documents.size(), before + 1) << "one onUpdateConfig for the restore";
        // The host hears the car as restored, priced as the configurator prices it.
        const auto sent = nlohmann::json::parse(documents.back());
        Ids ids;
        for (const auto& f : sent["configuration"]) ids.push_back(f["id"]);
        EXPECT_EQ(ids, world.CurrentIds());
        EXPECT_EQ(sent["totalPrice"], world.pricing->CultureInfo().FormatGeneral(world.pricing->GetCurrentConfigurationPrice()));
        for (const auto& id : c.leftOut) EXPECT_EQ(log.Count("'" + id + "' "), 1u) << id;
        EXPECT_EQ(log.Count("left out"), c.leftOut.size());
    }
}

}  // namespace
