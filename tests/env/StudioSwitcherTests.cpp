// The studio backdrop on the real start-up: it takes the theme's studio colour once the data
// document is in, is the theme manager's studio tint while the studio is staged, and fades.
#include <gtest/gtest.h>

#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "Kavra/Staging.h"
#include "env/StudioSwitcher.h"
#include "support/ModuleWorld.h"
#include "theme/TalvexThemeManager.h"
#include "theme/ThemeServices.h"

namespace {

using Talvex::Env::StudioSwitcher;

class StudioBackdrop : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp and keeps the test body from running, so the tests can
        // dereference switcher without checking it.
        ASSERT_TRUE(world.Start(Talvex::Testing::SampleDocument("nb-NO")));
        world.rt.StepFrames(30);
        switcher = Engine::FindObjectOfType<StudioSwitcher>();
        ASSERT_NE(switcher, nullptr) << "the studio is staged at start";
    }
    // A failed lookup is a non-fatal EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the caller then gets a default theme's colour.
    glm::vec4 ThemeStudioColor(const std::string& id) {
        Talvex::Theme::Theme theme;
        EXPECT_TRUE(Talvex::Theme::TalvexThemeManager::Instance()->TryGetThemeFromId(id, theme)) << id;
        return theme.studioColor;
    }
    Talvex::Testing::ModuleWorld world;
    StudioSwitcher* switcher = nullptr;
};

TEST_F(StudioBackdrop, TakesTheDocumentsThemeAndFadesToANewOne) {
    const glm::vec4 light = ThemeStudioColor("light-theme"), dark = ThemeStudioColor("dark-theme");
    ASSERT_NE(light, dark);
    ASSERT_TRUE(switcher->DomeColor());
    EXPECT_EQ(*switcher->DomeColor(), light) << "the sample document's theme is the light one";

    auto* tint = Engine::Services::Find<Talvex::Theme::IStudioTint>();
    ASSERT_EQ(tint, switcher);
    EXPECT_TRUE(tint->IsStudioCurrent());
    tint->TintStudio(dark, 2.0f);
    // Half of the two-second fade, so the colour must be neither end value. The 1.1 seconds that
    // follow bring the total to 2.1, past the end, which is why an exact match is expected there.
    world.rt.StepSeconds(1.0);
    const glm::vec4 halfway = *switcher->DomeColor();
    EXPECT_NE(halfway, light);
    EXPECT_NE(halfway, dark);
    world.rt.StepSeconds(1.1);
    EXPECT_EQ(*switcher->DomeColor(), dark);
    switcher->switchDayNight(light, 0);
    EXPECT_EQ(*switcher->DomeColor(), light) << "no duration: at once";
}

TEST_F(StudioBackdrop, IsNoTintOnceAnotherEnvironmentIsStaged) {
    auto* staging = Kavra::StagingManager::Instance();
    ASSERT_NE(staging, nullptr);
    auto done = staging->EnterEnvironmentAsync(*staging->FindByElementId("env-river"));
    // At most 300 steps of 1/60 second, five simulated seconds, so a transition that never
    // completes fails the assertion below instead of hanging the test.
    for (int i = 0; i < 300 && !done->IsDone(); ++i) world.rt.Step(1.0f / 60);
    ASSERT_TRUE(done->IsDone());
    world.rt.StepFrames(2);
    EXPECT_EQ(Engine::FindObjectOfType<StudioSwitcher>(), nullptr);
    EXPECT_EQ(Engine::Services::Find<Talvex::Theme::IStudioTint>(), nullptr);
}

}  // namespace
