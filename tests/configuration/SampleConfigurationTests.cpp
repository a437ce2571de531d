// The sample car's feature content against the sample data documents and the product.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/KavraUtils.h"
#include "data/TalvexDataManager.h"

namespace Talvex::Configuration {
namespace {

using Ids = std::vector<std::string>;

// A file that cannot be opened yields an empty string and no exception, so the first check on the
// text is the InitData assertion in SetUp.
std::string ReadSample(const std::string& locale) {
    std::ifstream in(std::filesystem::path(TALVEX_SAMPLES_DIR) / ("data-" + locale + ".json"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Brings the managers up in the order they need: scene, one frame, product routine, data document,
// then the configuration manager. A failed ASSERT in SetUp makes gtest skip the test body, so
// tests can use config without a null check.
struct SampleFixture : testing::Test {
    Engine::Runtime rt{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    TalvexConfigurationManager* config = nullptr;
    std::string document;

    void SetUp() override {
        // The rules manager is never initialised here: every feature is merely available.
        ASSERT_NE(Engine::SceneManager::LoadScene("Configurator"), nullptr);
        rt.Step(0.016f);
        // A bare component is enough here: it only gives the product's Init routine something to
        // run on.
        auto* host = Engine::CreateGameObject("host")->AddComponent<Engine::Component>();
        host->StartRoutine(KavraUtils::Init());
        auto* data = Data::TalvexDataManager::Instance();
        config = TalvexConfigurationManager::Instance();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(config, nullptr);
        document = ReadSample("nb-NO");
        ASSERT_TRUE(data->InitData(document));
        config->StartRoutine(config->InitManager());
        // No frame is stepped after StartRoutine, so InitManager has to finish within that call
        // for this to hold.
        ASSERT_TRUE(config->IsInitialized());
    }
};

TEST_F(SampleFixture, NorwegianDefaultConfiguration) {
    Engine::LogCapture log;
    config->LoadDefaultConfiguration();
    Ids all;
    for (const auto& f : config->CurrentConfiguration()) all.push_back(f.uid);
    // The comparison includes order: one choice each for the first four sets, then the winter
    // package followed by its two parts.
    EXPECT_EQ(all, (Ids{"trim-t1", "color-c04", "wheels-w3", "interior-eco-leather", "package-winter",
                        "package-winter-sub", "package-winter-sub2"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    auto* product = KavraUtils::CurrentProduct();
    ASSERT_NE(product, nullptr);
    for (const auto& id : all) EXPECT_TRUE(product->IsShown(id)) << id;
    EXPECT_FALSE(product->IsShown("trim-t4")) << "the asset default lost to the host's";
}

TEST_F(SampleFixture, EveryDocumentFeatureIsAnAssetAndAVariant) {
    const auto json = nlohmann::json::parse(document);
    std::size_t count = 0;
    for (const auto& set : json["content"]["configurator"]["configuration"]) {
        TalvexFeatureSet* asset = nullptr;
        EXPECT_TRUE(config->TryGetFeatureSet(set["type"].get<std::string>(), asset)) << set["type"];
        for (const auto& feature : set["features"]) {
            const std::string id = feature["uid"].get<std::string>();
            TalvexFeature* f = nullptr;
            // This one is an ASSERT because f is dereferenced on the next line.
            ASSERT_TRUE(config->TryGetFeature(id, f)) << id;
            EXPECT_EQ(f->FeatureSet.Get(), asset) << id;
            const Kavra::Feature* variant = nullptr;
            EXPECT_TRUE(KavraUtils::TryGetKavraFeature(id, variant)) << id;
            ++count;
        }
    }
    // The loop shows that each document feature has an asset; equal totals rule out extra assets.
    // This relies on uids being unique in the document, as a repeated one would be counted twice.
    EXPECT_EQ(config->GetAllFeatures().size(), count) << "no asset without a document feature";
    EXPECT_EQ(config->GetAllFeatureSets().size(), 6u);
}

TEST_F(SampleFixture, PackagesBringTheirPartsAndAccessoriesNeedTheirBase) {
    config->LoadDefaultConfiguration();
    // Packages are not exclusive, so package-p1 joins the default winter package. Its parts are
    // never requested; they come in through its bundle.
    config->SelectFeature("package-p1");
    const Ids packages = [&] {
        Ids ids;
        for (const auto& f : config->GetSelectedFeatures("packages")) ids.push_back(f.uid);
        return ids;
    }();
    EXPECT_EQ(packages, (Ids{"package-winter", "package-winter-sub", "package-winter-sub2", "package-p1",
                             "package-p1-sub", "package-p1-sub2"}));
    config->SelectFeatures({"acc-crossbar", "acc-roofbox"});
    // Selecting the held crossbar a second time toggles it off, and the roof box, which depends on
    // it, goes too. That empties the set.
    config->SelectFeature("acc-crossbar");
    EXPECT_TRUE(config->GetSelectedFeatures("accessories").empty());
    // The null value takes out all six packages and does not appear in the selection itself.
    config->SelectFeature("package-none");
    EXPECT_TRUE(config->GetSelectedFeatures("packages").empty());
}

}  // namespace
}  // namespace Talvex::Configuration
