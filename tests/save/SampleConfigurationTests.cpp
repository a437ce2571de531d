#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ConfiguratorWorld.h"

using namespace Talvex;

namespace {

struct SampleCar : ::testing::Test {
    Testing::ConfiguratorWorld world{std::filesystem::path(TALVEX_CONTENT_DIR)};
    Engine::LogCapture log;  // no product framework here to show the car

    void Start(const std::string& locale) {
        const auto document = Testing::ReadText(std::filesystem::path(TALVEX_SAMPLES_DIR) / ("data-" + locale + ".json"));
        ASSERT_TRUE(world.Start(document));
    }
};

// The host's defaults (trim-t1, interior-eco-leather, wheels-w3, color-c04, package-winter and its
// two parts), in set order. Prices with trim-t1's price rules: 559900 + 0 + 9900 + 9900 + 14900 +
// 0 + 0 = 594600, all of it taxable; weight 2008.6 + 17.8 = 2026.4 kg. Tax: v = float(594600 -
// 503637.6) = 90962.3984375; 12.5 * 2026.4 + 0.25 * v = 48070.5996..., float 48070.6015625,
// up to 48071. Total 642671.
TEST_F(SampleCar, DefaultConfigurationOfTheNorwegianSample) {
    Start("nb-NO");
    world.configuration->LoadDefaultConfiguration();
    const auto documents = world.UpdateConfigs();
    ASSERT_EQ(documents.size(), 1u);
    const std::string expected =
        Testing::ReadText(std::filesystem::path(TALVEX_FIXTURES_DIR) / "save" / "default-nb-NO.json");
    EXPECT_EQ(documents.front(), expected);
}

}  // namespace
