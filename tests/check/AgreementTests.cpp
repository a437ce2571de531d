// The checker's replay of picks against the configurator itself: the real start-up on the sample
// car, the same picks sent to the configuration manager. Both must hold the same features.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Content.h"
#include "Market.h"
#include "Space.h"
#include "Why.h"
#include "support/ModuleWorld.h"

namespace {

using namespace Talvex::Check;

std::set<std::string> CheckerHolds(const std::string& document, const std::vector<std::string>& picks) {
    Report report;
    Content content;
    EXPECT_TRUE(LoadContent(TALVEX_CONTENT_DIR, report, content));
    const Market market = CheckMarket(document, content, report);
    EXPECT_TRUE(market.loaded);
    const Space space = BuildSpace(content, &market);
    std::vector<std::string> notes;
    const std::vector<char> held = Configure(space, picks, notes);
    EXPECT_TRUE(notes.empty());
    std::set<std::string> ids;
    for (int f = 0; f < space.n; ++f)
        if (held[static_cast<std::size_t>(f)]) ids.insert(space.Id(f));
    return ids;
}

std::set<std::string> ModuleHolds(const std::string& locale, const std::vector<std::string>& picks) {
    Talvex::Testing::ModuleWorld world;
    EXPECT_TRUE(world.Start(Talvex::Testing::SampleDocument(locale)));
    for (const std::string& pick : picks) world.Select(pick);
    std::set<std::string> ids;
    for (const auto& feature : world.Configuration().CurrentConfiguration()) ids.insert(feature.uid);
    return ids;
}

TEST(CheckAgreement, WhyHoldsWhatTheConfiguratorHolds) {
    struct Case {
        const char* locale;
        std::vector<std::string> picks;
    };
    // Defaults per market; exclusive sets replacing; a bundle and its members; a non-exclusive
    // set's picks toggling; a null value clearing its set.
    const Case cases[] = {
        {"nb-NO", {}},
        {"en-US", {}},
        {"da-DK", {"trim-t1", "color-c13"}},
        {"sv-SE", {"trim-t3", "package-premium-t3"}},
        {"nb-NO", {"acc-roofbox", "acc-crossbar", "acc-roofbox"}},
        {"nb-NO", {"trim-t2", "package-t2-t3", "package-none"}},
        {"en-US", {"package-winter", "trim-t4", "wheels-w2-black"}},
    };
    for (const Case& c : cases) {
        std::string name = c.locale;
        for (const std::string& pick : c.picks) name += " " + pick;
        SCOPED_TRACE(name);
        // One runtime at a time: the checker's catalogue is gone before the module starts.
        const std::set<std::string> checker =
            CheckerHolds(std::string(TALVEX_SAMPLES_DIR) + "/data-" + c.locale + ".json", c.picks);
        const std::set<std::string> module = ModuleHolds(c.locale, c.picks);
        EXPECT_FALSE(module.empty());
        EXPECT_EQ(checker, module);
    }
}

}  // namespace
