// What a host sends that the module must survive: prices that are no amount, picks the rules
// forbid. Each case runs the real start-up on the shipped content.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "support/ModuleWorld.h"

namespace Talvex {
namespace {

// The sample document with the price of `featureID` replaced by `price`.
std::string WithPrice(const std::string& featureID, const std::string& price) {
    auto document = nlohmann::json::parse(Testing::SampleDocument("nb-NO"));
    for (auto& entry : document["session"]["prices"]["featurePrices"])
        if (entry["uid"] == featureID) entry["price"] = price;
    return document.dump();
}

class TotalsOfBadPrices : public testing::TestWithParam<const char*> {};

TEST_P(TotalsOfBadPrices, AreStillPlainNumbersTheHostCanRead) {
    Engine::LogCapture log;
    Testing::ModuleWorld world;
    // The sample's default trim.
    ASSERT_TRUE(world.Start(WithPrice("trim-t1", GetParam())));
    const auto updates = world.UpdateConfigs();
    ASSERT_FALSE(updates.empty());
    const auto total = nlohmann::json::parse(updates.back())["totalPrice"].get<std::string>();
    EXPECT_TRUE(std::regex_match(total, std::regex("[0-9]+(,[0-9]+)?"))) << total;
    EXPECT_GE(log.Count("'trim-t1' is not an amount"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Prices, TotalsOfBadPrices,
                         testing::Values("NaN", "Infinity", "1e309", "12abc", "",
                                         "1250000003761866500000000000000",
                                         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                         "999999999999999999999999999999999999999999999999999999"));

}  // namespace
}  // namespace Talvex
