// Every sample market starts with one feature in each exclusive set, whichever defaults the host's
// document and the authored sets name, and with the total the host expects.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "configuration/TalvexConfigurationManager.h"
#include "configuration/TalvexFeature.h"
#include "support/ModuleWorld.h"

namespace Talvex {
namespace {

using Configuration::TalvexConfigurationManager;
using Configuration::TalvexFeature;

struct MarketCase {
    const char* locale;
    const char* trim;   // the host's document names it; the trim set's own default is trim-t4
    const char* total;  // as the first onUpdateConfig reports it
};

TEST(MarketStart, EachExclusiveSetHoldsOneFeatureAndTheTotalIsTheMarketsOwn) {
    const MarketCase cases[] = {
        {"nb-NO", "trim-t1", "642671"},
        // Preselected by the Danish document; with the set's trim-t4 also kept it was 1050064.
        {"da-DK", "trim-t3", "376260"},
        {"sv-SE", "trim-t3", "549900"},
        {"en-US", "trim-t4", "61740"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Testing::ModuleWorld world;
        ASSERT_TRUE(world.Start(Testing::SampleDocument(c.locale)));
        auto& configuration = world.Configuration();
        std::map<std::string, std::vector<std::string>> exclusive;  // set id -> its selected features
        for (const auto& infos : configuration.CurrentConfiguration()) {
            TalvexFeature* feature = nullptr;
            ASSERT_TRUE(configuration.TryGetFeature(infos.uid, feature));
            if (feature->FeatureSet && feature->FeatureSet->IsExclusive)
                exclusive[feature->FeatureSet->FeatureSetID].push_back(infos.uid);
        }
        for (const char* set : {"trim", "color", "wheels", "interior"}) {
            ASSERT_EQ(exclusive[set].size(), 1u) << set;
        }
        EXPECT_EQ(exclusive["trim"].front(), c.trim);
        const auto updates = world.UpdateConfigs();
        ASSERT_FALSE(updates.empty());
        EXPECT_NE(updates.back().find(std::string(R"("totalPrice":")") + c.total + "\""), std::string::npos)
            << updates.back();
    }
}

}  // namespace
}  // namespace Talvex
