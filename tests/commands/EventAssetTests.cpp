/*
 * Checks how event assets deliver a raised value to their listeners, first by raising directly and
 * then through a command run from a list. Listeners are kept under keys made from the address of a
 * local variable, so a test can remove one later by naming the same variable. They note what they
 * hear in local vectors or counters, and the expectations read these once Raise or the list has
 * returned, with no frame stepped in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/CallList.h"
#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "commands/TalvexCommandExecutor.h"
#include "events/RaiseEventCommand.h"
#include "events/TalvexEvents.h"

namespace Talvex::Events {
namespace {

TEST(EventAssets, ListenersRunInOrderAndRemovalTakesTheMostRecentRegistration) {
    Engine::Runtime rt;
    TalvexEventString event;
    std::vector<std::string> heard;
    // Only the addresses matter: they serve as two distinct keys, and the values are never read.
    const int a = 0, b = 0;
    event.Raise("nobody listens");  // nothing happens
    event.Register(Engine::EventKey::Tag(&a), [&](const std::string& v) { heard.push_back("a:" + v); });
    event.Register(Engine::EventKey::Tag(&b), [&](const std::string& v) {
        heard.push_back("b:" + v);
        event.Register(Engine::EventKey::Tag(&heard), [&](const std::string& w) { heard.push_back("late:" + w); });
    });
    event.Register(Engine::EventKey::Tag(&a), [&](const std::string& v) { heard.push_back("a2:" + v); });
    event.Raise("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:x", "b:x", "a2:x"})) << "one added during a raise waits for the next";
    heard.clear();
    // Key a was used twice, so this removes a2 and leaves the first listener, which hears y below.
    event.Unregister(Engine::EventKey::Tag(&a));
    event.Unregister(Engine::EventKey::Tag(&rt));  // never registered: nothing happens
    event.Unregister(Engine::EventKey::Tag(&heard));
    event.Unregister(Engine::EventKey::Tag(&b));
    event.Raise("y");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:y"}));
}

TEST(EventAssets, AFeatureEventCarriesARecordWithTheIdOnly) {
    Engine::Runtime rt;
    TalvexEventFeature event;
    std::vector<Configuration::FeatureInfos> heard;
    event.Register(Engine::EventKey::Tag(&heard), [&](const Configuration::FeatureInfos& f) { heard.push_back(f); });
    event.Raise("color-c04");
    // An empty id is delivered too, as a record with an empty uid.
    event.Raise("");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].uid, "color-c04");
    EXPECT_TRUE(heard[1].uid.empty());
}

TEST(EventAssets, TheRaiseEventCommandMakesItsBoundCallsFromAList) {
    Engine::Runtime rt;
    auto* event = static_cast<TalvexEventDouble*>(Engine::Resources::Add("Events/price", std::make_unique<TalvexEventDouble>()));
    auto* plain = static_cast<TalvexEvent*>(Engine::Resources::Add("Events/plain", std::make_unique<TalvexEvent>()));
    std::vector<double> heard;
    int plainRaises = 0;
    event->Register(Engine::EventKey::Tag(&heard), [&](double v) { heard.push_back(v); });
    plain->Register(Engine::EventKey::Tag(&plainRaises), [&] { ++plainRaises; });
    auto* command = Engine::CreateGameObject("raise")->AddComponent<RaiseEventCommand>();
    // 4999.5 is exact in a float, so the value still compares equal after it is widened to double.
    command->_event.calls = {{event, "Raise", 4999.5f}, {plain, "Raise", {}}};
    bool completed = false;
    Commands::TalvexCommandExecutor::Instance()->ExecuteCommands(nullptr, {command}, [&] { completed = true; });
    EXPECT_TRUE(completed) << "the command ends at once";
    EXPECT_EQ(heard, (std::vector<double>{4999.5}));
    EXPECT_EQ(plainRaises, 1);
}

}  // namespace
}  // namespace Talvex::Events
