// The order in which a configuration change reaches the managers is the order in which they
// subscribed during the real start-up: the price in "onUpdateConfig" depends on the rules
// running before the save manager serialises the total.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "configuration/ConfigurationServices.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/StartupServices.h"
#include "data/LanguageChangeServices.h"
#include "data/TalvexDataManager.h"
#include "rules/TalvexRulesManager.h"
#include "save/TalvexSaveManager.h"
#include "support/ModuleWorld.h"

namespace Talvex {
namespace {

using Configuration::TalvexConfigurationManager;

// Starts a fresh ModuleWorld in each test and follows a configuration change through the managers
// behind it. Two tests compare the owner addresses held by the static ConfigurationChanged event,
// one reads the onUpdateConfig messages recorded for the host, and the last looks up the providers
// in the service registry. Start must succeed before any Instance() is read, because the managers
// and their subscriptions come from that start-up.
TEST(ChangePipeline, HandlersRunInTheOrderTheRealStartUpSubscribedThem) {
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("nb-NO")));

    // Owners are plain addresses, so each entry must be the very pointer the manager subscribed
    // with; a base-class pointer at another offset would not match.
    const std::vector<const void*> expected = {
        Data::TalvexDataManager::Instance(),
        TalvexConfigurationManager::Instance(),
        Rules::TalvexRulesManager::Instance(),
        Save::TalvexSaveManager::Instance(),
    };
    for (const void* manager : expected) ASSERT_NE(manager, nullptr);
    auto owners = TalvexConfigurationManager::ConfigurationChanged.Owners();
    // Checked before the resize, which would otherwise pad a list of three with a null and blur
    // the failure. Owners after the fourth may be there and are ignored.
    ASSERT_GE(owners.size(), expected.size());
    owners.resize(expected.size());
    EXPECT_EQ(owners, expected) << "data manager, configuration, rules, then save";
}

// The configuration's event is static and outlives its manager: a manager destroyed after the
// configuration manager must still take its handler out, or the next change calls a dead object.
TEST(ChangePipeline, ManagersDestroyedAfterTheConfigurationManagerStopListening) {
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("nb-NO")));
    auto& changed = TalvexConfigurationManager::ConfigurationChanged;
    Engine::DestroyImmediate(TalvexConfigurationManager::Instance());
    ASSERT_EQ(Engine::Services::Find<Data::IConfigurationEvents>(), nullptr) << "its role is gone with it";
    // Keeps two pointers per manager, since the conversion to Engine::Object may change the
    // address and the event knows only the owner's.
    struct Later {
        const char* name;
        const void* owner;  // the address its handler is registered under
        Engine::Object* object;
    };
    // All pointers are collected while the three managers still live, before the loop destroys the
    // first one.
    const Later later[] = {
        {"data", Data::TalvexDataManager::Instance(), Data::TalvexDataManager::Instance()},
        {"rules", Rules::TalvexRulesManager::Instance(), Rules::TalvexRulesManager::Instance()},
        {"save", Save::TalvexSaveManager::Instance(), Save::TalvexSaveManager::Instance()},
    };
    for (const Later& manager : later) {
        ASSERT_NE(manager.owner, nullptr) << manager.name;
        const auto before = changed.Owners();
        // Exactly one handler must be there first; without this check a manager that never
        // subscribed would pass the zero count below.
        ASSERT_EQ(std::count(before.begin(), before.end(), manager.owner), 1) << manager.name;
        Engine::DestroyImmediate(manager.object);
        const auto after = changed.Owners();
        // The object is gone by now: its address is only compared, not followed.
        EXPECT_EQ(std::count(after.begin(), after.end(), manager.owner), 0) << manager.name;
    }
}

TEST(ChangePipeline, TheTotalSentToTheHostIncludesWhatTheRulesSelected) {
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("nb-NO")));
    // The start-up sends updates of its own, so only the difference counts. The assertion on
    // `before + 1` also guarantees that back() has an element.
    const auto before = world.UpdateConfigs().size();
    world.Select("trim-t3");
    const auto updates = world.UpdateConfigs();
    ASSERT_EQ(updates.size(), before + 1) << "one onUpdateConfig per change";
    EXPECT_NE(updates.back().find(R"({"id":"trim-t3"})"), std::string::npos) << updates.back();
    // The start-up on nb-NO selects trim-t1, so choosing trim-t3 has to remove it from the
    // message, not just add to it.
    EXPECT_EQ(updates.back().find(R"({"id":"trim-t1"})"), std::string::npos) << "the exclusive set holds one trim";
}

TEST(ModuleWiring, EveryStartUpServiceHasItsProviderOnTheRealScene) {
    // Declared before the world so that it also records what the start-up logs.
    Engine::LogCapture log;
    Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Testing::SampleDocument("nb-NO")));
    auto* configuration = TalvexConfigurationManager::Instance();
    EXPECT_EQ(Engine::Services::Find<IDataDocumentSource>(), static_cast<IDataDocumentSource*>(Data::TalvexDataManager::Instance()));
    EXPECT_NE(Engine::Services::Find<IHostConnection>(), nullptr);
    EXPECT_EQ(Engine::Services::Find<IDefaultConfigurationLoader>(), static_cast<IDefaultConfigurationLoader*>(configuration));
    EXPECT_EQ(Engine::Services::Find<Configuration::IFeatureAvailabilitySource>(),
              static_cast<Configuration::IFeatureAvailabilitySource*>(Rules::TalvexRulesManager::Instance()));
    // From here on most lookups ask only that some provider exists, so the class behind a role can
    // change without touching this test.
    EXPECT_NE(Engine::Services::Find<Data::IPriceReset>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Data::IConfigurationRequester>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Bridges::IConfigurationRestorer>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Bridges::IMonthlyPriceReceiver>(), nullptr);
    EXPECT_NE(Engine::Services::Find<IFirstViewProvider>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Data::IViewNavigation>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Data::IScreenOrientation>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Configuration::IViewChangeEvents>(), nullptr);
    EXPECT_NE(Engine::Services::Find<Bridges::IPixelRatioReceiver>(), nullptr);
    EXPECT_EQ(log.Count("No service provides"), 0u);
}

}  // namespace
}  // namespace Talvex
