#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "support/ConfiguratorWorld.h"

using namespace Talvex;

namespace {

struct SaveFixture : ::testing::Test {
    Testing::ConfiguratorWorld world;
    Testing::FixtureDocument document;
    Engine::LogCapture log;  // the fixture has no product framework to show the car

    // Prices are appended, so one that a test adds before calling Start stands ahead of the
    // default for the same id.
    void Start() {
        document.Price("trim-t1", "1000").Price("trim-t2", "2000").Price("trim-t4", "1234.5");
        document.Price("color-c13", "100").Price("acc-charger-us", "50");
        ASSERT_TRUE(world.Start(document.Json()));
    }
    // Gives an empty string when nothing was sent, so a comparison fails cleanly instead of
    // reading back() of an empty vector.
    std::string LastUpdate() const {
        const auto documents = world.UpdateConfigs();
        return documents.empty() ? std::string() : documents.back();
    }
};

TEST_F(SaveFixture, OneDocumentPerChangeGroupedBySetWithTotalAsText) {
    document.locale = "en-US";
    Start();
    world.configuration->LoadDefaultConfiguration();  // trim-t4, wheels-w4 and color-c04 of the built-in list
    ASSERT_EQ(world.UpdateConfigs().size(), 1u);
    world.Select("acc-charger-us");
    world.Select("color-c13");
    // The default load sent one document and each selection adds one more: 1 + 2 = 3.
    ASSERT_EQ(world.UpdateConfigs().size(), 3u);
    // Sets in configuration order, whatever the order of selection; 1234.5 + 100 + 50.
    EXPECT_EQ(LastUpdate(),
              R"({"configuration":[{"id":"trim-t4"},{"id":"color-c13"},{"id":"wheels-w4"},{"id":"acc-charger-us"}],)"
              R"("plateName":null,"totalPrice":"1384.5"})");
}

TEST_F(SaveFixture, TotalUsesTheCulturesGeneralFormat) {
    // nb-NO writes prices with a decimal comma; the first price of an id wins.
    document.Price("trim-t4", "1234,5");
    // The tax is 12.5 * 2008.6 = 25107.5, taken up to 25108, so the total is 26342.5.
    Start();  // 1234.5 + tax 25108 (2008.6 kg, base under the threshold)
    world.Load({"trim-t4"});
    EXPECT_EQ(LastUpdate(), R"({"configuration":[{"id":"trim-t4"}],"plateName":null,"totalPrice":"26342,5"})");
}

TEST_F(SaveFixture, LoadKeepsOnlyFullyKnownIdsAndClearsAMissingPlate) {
    document.locked = {"acc-charger-us"};
    document.omitted = {"color-c01"};  // an asset without a record in the document
    document.locale = "en-US";
    Start();
    world.Load({"trim-t1", "color-c04"});
    world.configuration->PlateName = "OLD 1";
    world.host->Clear();
    world.save->LoadConfiguration(
        R"({"configuration":[{"id":"trim-t2"},{"id":"no-such-feature"},{"id":"color-c01"}],"plateName":null})");
    // The colour and wheel sets the list leaves empty (color-c01 has no record) take the
    // document's defaults, here the built-in color-c04 and wheels-w4, which have no price.
    EXPECT_EQ(world.CurrentIds(), (std::vector<std::string>{"trim-t2", "color-c04", "wheels-w4", "acc-charger-us"}));
    EXPECT_EQ(world.configuration->PlateName, "");
    ASSERT_EQ(world.UpdateConfigs().size(), 1u);
    EXPECT_EQ(LastUpdate(), R"({"configuration":[{"id":"trim-t2"},{"id":"color-c04"},{"id":"wheels-w4"},)"
                            R"({"id":"acc-charger-us"}],"plateName":null,"totalPrice":"2050"})");
}

TEST_F(SaveFixture, LoadedPlateTextTravelsInTheDocumentTheLoadSends) {
    document.locale = "en-US";
    Start();
    auto* restorer = Engine::Services::Get<Bridges::IConfigurationRestorer>();
    ASSERT_NE(restorer, nullptr);
    restorer->LoadConfiguration(
        R"({"configuration":[{"id":"trim-t1"}],"plateName":"EL 12345","totalPrice":"999"})");
    EXPECT_EQ(world.configuration->PlateName, "EL 12345");
    ASSERT_EQ(world.UpdateConfigs().size(), 1u);
    // The empty sets take their defaults; the built-in wheels-w4 is not available with trim-t1,
    // so the wheels are the set's first, wheels-w3.
    EXPECT_EQ(LastUpdate(), R"({"configuration":[{"id":"trim-t1"},{"id":"color-c04"},{"id":"wheels-w3"}],)"
                            R"("plateName":"EL 12345","totalPrice":"1000"})");
    // Saving for the reserve button serialises the same way.
    EXPECT_EQ(world.save->SerializeConfiguration(world.configuration->CurrentConfiguration()), LastUpdate());
}

TEST_F(SaveFixture, UnusableDocumentsChangeNothingAndLogOneLine) {
    Start();
    world.Load({"trim-t1", "color-c04"});
    world.configuration->PlateName = "KEEP";
    // In order: no configuration key, a null one, truncated JSON, and an object where a list
    // belongs. The first holds a readable plate, which must not be applied on its own.
    for (const char* json : {R"({"plateName":"X"})", R"({"configuration":null})", R"({"configuration":[)",
                             R"({"configuration":{"id":"trim-t2"}})"}) {
        world.host->Clear();
        log.Clear();
        world.save->LoadConfiguration(json);
        EXPECT_EQ(world.CurrentIds(), (std::vector<std::string>{"trim-t1", "color-c04"})) << json;
        EXPECT_EQ(world.configuration->PlateName, "KEEP") << json;
        EXPECT_TRUE(world.UpdateConfigs().empty()) << json;
        EXPECT_EQ(log.Count("LoadConfiguration"), 1u) << json;
    }
}

// Ids this car does not know are left out one line each; a list with nothing known keeps the car.
TEST_F(SaveFixture, SavedIdsTheCarDoesNotKnowAreLoggedAndANothingKnownListKeepsTheCar) {
    struct Case {
        const char* json;
        std::vector<std::string> after;
        std::size_t lines;  // LoadConfiguration lines
        std::size_t updates;
    };
    const Case cases[] = {
        {R"({"configuration":[]})", {"trim-t1", "color-c04"}, 1, 0},
        {R"({"configuration":[{"id":"trim-x9"},{"id":"nope"}]})", {"trim-t1", "color-c04"}, 3, 0},
        // The known trim, and the defaults of the sets the list leaves empty.
        {R"({"configuration":[{"id":"trim-x9"},{"id":"trim-t2"}]})", {"trim-t2", "color-c04", "wheels-w4"}, 1, 1},
        {R"({"configuration":[{"id":null},{"id":"trim-t2"}]})", {"trim-t2", "color-c04", "wheels-w4"}, 1, 1},
    };
    Start();
    for (const auto& c : cases) {
        world.Load({"trim-t1", "color-c04"});
        world.host->Clear();
        log.Clear();
        world.save->LoadConfiguration(c.json);
        EXPECT_EQ(world.CurrentIds(), c.after) << c.json;
        EXPECT_EQ(log.Count("LoadConfiguration"), c.lines) << c.json;
        EXPECT_EQ(world.UpdateConfigs().size(), c.updates) << c.json;
    }
}

// A saved id is the host's text: in the log it stays inside its one line, whole.
TEST_F(SaveFixture, AnUnknownIdIsLoggedWithItsControlCharactersEscaped) {
    Start();
    world.save->LoadConfiguration(
        R"({"configuration":[{"id":"x\n[error] FORGED"},{"id":"cut\u0000here"},{"id":"trim-t2"}]})");
    EXPECT_EQ(log.Count("'x\\n[error] FORGED' names no feature"), 1u);
    EXPECT_EQ(log.Count("'cut\\0here' names no feature"), 1u);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find('\n'), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find('\0'), std::string::npos) << entry.message;
    }
    EXPECT_EQ(world.CurrentIds().front(), "trim-t2");
}

// A list of many entries the car cannot use names the first few and counts the rest.
TEST_F(SaveFixture, ManyUnknownIdsGiveAFewLinesAndACount) {
    Start();
    std::string json = R"({"configuration":[{"id":"trim-t2"})";
    for (int i = 0; i < 100000; ++i) json += R"(,{"id":"nope-)" + std::to_string(i) + "\"}";
    json += R"(,{}]})";
    world.host->Clear();
    world.save->LoadConfiguration(json);
    EXPECT_EQ(log.Count("names no feature of this car"), 5u) << "nope-0 to nope-4";
    EXPECT_EQ(log.Count("nope-4'"), 1u);
    // 100000 unknown ids and one entry without an id, less the five shown.
    EXPECT_EQ(log.Count("99996 more entries"), 1u);
    EXPECT_EQ(log.Count("LoadConfiguration"), 6u);
    EXPECT_EQ(world.UpdateConfigs().size(), 1u) << "the known trim is restored all the same";
    EXPECT_EQ(world.CurrentIds().front(), "trim-t2");
}

}  // namespace
