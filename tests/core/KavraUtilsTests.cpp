/*
 * Tests KavraUtils against a configurator scene loaded from fixture content. For each test the
 * fixture loads the scene, steps one frame so that the product exists, and runs Init, which fills
 * the caches that the tests then query by id or name. RecordCommand gives the staging pipeline a
 * step of chosen length, so that its busy state can be observed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "core/KavraUtils.h"
#include "core/TalvexBootstrap.h"

using namespace Talvex;

namespace {
// The fixture's staging pipeline names this command; it spends `frames` frames.
class RecordCommand : public Kavra::StagingCommand {
public:
    std::string label;
    // At 0 the command ends without waiting; each further frame keeps the pipeline busy for
    // longer.
    int frames = 0;
    Engine::Routine Execute(Kavra::StagingCommandContext&) override {
        for (int i = 0; i < frames; ++i) co_await Engine::WaitForNextFrame();
    }
    template <class V>
    void Visit(V& v) {
        // These strings are the field names used in the content, so renaming one here means
        // changing the fixture's files as well.
        v("label", label);
        v("frames", frames);
    }
};
}  // namespace
ENGINE_TYPE(RecordCommand, Kavra::StagingCommand);

namespace {
struct KavraFixture : ::testing::Test {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "kavra" / "content"}};
    void SetUp() override {
        ASSERT_NE(Engine::SceneManager::LoadScene("Configurator"), nullptr);
        rt.Step(0.016f);  // the configurator spawns its product in Start
        // The instance is tested first, so a missing configurator fails the assertion instead of
        // being dereferenced.
        ASSERT_TRUE(Kavra::Configurator::Instance() && Kavra::Configurator::Instance()->CurrentProduct());
        auto* host = Engine::CreateGameObject("host")->AddComponent<Engine::Component>();
        // Must come after the frame above, since the product it caches is spawned there.
        auto init = host->StartRoutine(KavraUtils::Init());
        ASSERT_FALSE(init.IsRunning()) << "Init ends in one step";
    }
};
}  // namespace

TEST_F(KavraFixture, InitCachesFeaturesAndEnvironments) {
    EXPECT_NE(KavraUtils::CurrentProduct(), nullptr);
    ASSERT_NE(KavraUtils::SpawnPointTransform(), nullptr);
    EXPECT_EQ(KavraUtils::SpawnPointTransform()->GetGameObject().Name(), "SpawnPoint");
    EXPECT_TRUE(KavraUtils::KavraFeatureSets().contains("color"));
    const Kavra::Feature* red = nullptr;
    EXPECT_TRUE(KavraUtils::TryGetKavraFeature("color-red", red));
    EXPECT_EQ(red->Name, "Signal Red");
    const Kavra::Feature* none = nullptr;
    EXPECT_FALSE(KavraUtils::TryGetKavraFeature("color-nope", none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(KavraUtils::EnvironmentNames().at("env-river"), "River");
    // The search runs by display name here, the opposite direction to the id-to-name map above.
    ASSERT_NE(KavraUtils::GetEnvironmentElementByName("Studio"), nullptr);
    EXPECT_EQ(KavraUtils::GetEnvironmentElementByName("Studio")->ElementId, "env-studio");
}

TEST_F(KavraFixture, ChangeConfigurationPassesKnownIdsOn) {
    // A local type is accepted because ChangeConfiguration is a template over the element type,
    // and uid is the only member this one offers.
    struct Info {
        std::string uid;
    };
    // The unknown id comes first, which shows that it does not stop the ids after it.
    KavraUtils::ChangeConfiguration(std::vector<Info>{{"color-nope"}, {"color-blue"}, {"wheels-w1"}}, std::vector<Info>{});
    EXPECT_TRUE(KavraUtils::CurrentProduct()->IsShown("color-blue"));
    EXPECT_TRUE(KavraUtils::CurrentProduct()->IsShown("wheels-w1"));
}

TEST_F(KavraFixture, FeatureTextureIsTheThumbnail) {
    Render::Texture2D* thumb = nullptr;
    EXPECT_TRUE(KavraUtils::TryGetFeatureTexture("color-red", thumb));
    ASSERT_NE(thumb, nullptr);
    EXPECT_GT(thumb->Width(), 0);
    // thumb still holds the red texture here, so the null check below proves that a miss clears
    // the output.
    EXPECT_FALSE(KavraUtils::TryGetFeatureTexture("color-nope", thumb));
    EXPECT_EQ(thumb, nullptr);
}

TEST_F(KavraFixture, SelectEnvByNameIgnoresUnknownNamesAndBusyStaging) {
    auto* staging = Kavra::StagingManager::Instance();
    ASSERT_NE(staging, nullptr);
    KavraUtils::SelectEnvByName("Moon");
    EXPECT_FALSE(staging->IsBusy());
    KavraUtils::SelectEnvByName("Studio");
    // Busy right after the call, before a frame is stepped, so the next request is sure to meet a
    // running pipeline.
    EXPECT_TRUE(staging->IsBusy());
    KavraUtils::SelectEnvByName("River");  // busy: dropped
    // The limit of 20 frames keeps a pipeline that never finishes from hanging the test.
    for (int i = 0; i < 20 && staging->IsBusy(); ++i) rt.Step(0.016f);
    ASSERT_FALSE(staging->IsBusy());
    // Still the studio once the pipeline is idle, so the River request was not queued for later.
    EXPECT_EQ(staging->CurrentElementId(), "env-studio");
}
