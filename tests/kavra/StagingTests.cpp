/*
 * Checks how the staging manager loads, switches and unloads environment scenes and in which order
 * its commands run. A test typically makes a request, then steps frames until the manager is idle
 * or the operation is done. Two records show what happened: RecordCommand writes to the file-wide
 * journal as the pipeline runs, and the EnvironmentLoaded handler set up in StagingTest collects
 * element ids in loaded. Comparing them with exact lists checks order and count at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "Kavra/Configurator.h"
#include "Kavra/Staging.h"
#include "Kavra/VariantDisplay.h"
#include "KavraFixture.h"

using namespace Kavra;

namespace {

// Global because the commands are not created by the tests, which hold no pointer to them.
// StagingTest::SetUp clears it, or entries would carry over from one test to the next in the same
// process.
std::vector<std::string> journal;

// Writes "<label>:start" and, after waiting `frames` frames, "<label>:end @<element>".
class RecordCommand : public StagingCommand {
public:
    std::string label;
    int frames = 0;
    Engine::Routine Execute(StagingCommandContext& context) override {
        // Both facts are copied before the first wait, so the end line reports what the command
        // was started with and nothing reads context after a resume.
        std::string element = context.element.ElementId;
        bool hasScene = context.scene != nullptr;
        journal.push_back(label + ":start");
        for (int i = 0; i < frames; ++i) co_await Engine::WaitForNextFrame();
        // Gives for example 'global:end @env-studio'. The '(no scene)' suffix makes the exact
        // journal comparisons fail if a command was started without its scene.
        journal.push_back(label + ":end @" + element + (hasScene ? "" : " (no scene)"));
    }
    // No test sets label or frames, yet labels such as studio-a turn up in the journal: the values
    // arrive from the content under these two keys, which must therefore match it.
    template <class V>
    void Visit(V& v) {
        v("label", label);
        v("frames", frames);
    }
};

class StagingTest : public KavraFixture {
protected:
    // The journal is cleared before the base SetUp, which loads the scene and already runs a
    // frame; the manager is fetched after it, since the scene has to be loaded first.
    void SetUp() override {
        journal.clear();
        KavraFixture::SetUp();
        manager = StagingManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->EnvironmentLoaded.Add(Engine::EventKey::Tag(this),
                                       [this](const StagingElement& e) { loaded.push_back(e.ElementId); });
    }
    const StagingElement& Env(const char* id) { return *manager->FindByElementId(id); }
    // Runs no frame if the manager is idle already. At the limit it returns quietly instead of
    // hanging, and the checks that follow show the manager unfinished.
    void FramesUntilIdle(int limit = 20) {
        for (int i = 0; i < limit && manager->IsBusy(); ++i) Frame();
    }
    bool SceneLoaded(const char* name) { return Engine::SceneManager::GetSceneByName(name) != nullptr; }

    StagingManager* manager = nullptr;
    std::vector<std::string> loaded;
};

}  // namespace

ENGINE_TYPE(RecordCommand, Kavra::StagingCommand);

TEST_F(StagingTest, ListsEnvironmentsWithElementIdsAndDisplayNames) {
    std::vector<std::string> listed;
    for (const StagingElement& e : manager->Environments()) listed.push_back(e.ElementId + "=" + e.DisplayName());
    EXPECT_EQ(listed, (std::vector<std::string>{"env-studio=Studio", "env-river=River", "env-broken=Broken"}));
    ASSERT_NE(manager->FindByDisplayName("River"), nullptr);
    EXPECT_EQ(manager->FindByDisplayName("River")->ElementId, "env-river");
    EXPECT_EQ(manager->FindByDisplayName("env-river"), nullptr) << "display names and element ids are different keys";
    EXPECT_EQ(manager->FindByElementId("env-moon"), nullptr);
    EXPECT_EQ(manager->Settings.Get(), GlobalStagingSettings::Get());
    EXPECT_EQ(Env("env-studio").Item->Thumbnail, "Images/Thumbnails/color-blue.png");
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(manager->CurrentEnvironment(), nullptr);
}

TEST_F(StagingTest, EnvironmentDisplayInfoSharesThumbnailsWithVariants) {
    RuntimeConfiguratorData data(*Configurator::Instance());
    const DisplayInfoTask task = data.GetEnvironmentDisplayInfoAsync(Env("env-studio"));
    const VariantDisplayInfo& studio = task.Get();  // lives as long as its task
    EXPECT_EQ(studio.Code, "env-studio");
    EXPECT_EQ(studio.Name, "Studio");
    ASSERT_NE(studio.Thumbnail, nullptr);
    EXPECT_EQ(studio.Thumbnail->Width(), 2);
    const Feature* blue = Configurator::Instance()->CurrentProduct()->Table().FindFeature("color-blue");
    // color-blue and env-studio ask for the same image through one data object, so the comparison
    // is of pointers: one decoded image, not two equal ones.
    EXPECT_EQ(VariantDisplayData(*blue, data).GetDisplayInfoAsync().Get().Thumbnail, studio.Thumbnail);
    EXPECT_EQ(data.GetEnvironmentDisplayInfoAsync(Env("env-river")).Get().Thumbnail, nullptr);
}

TEST_F(StagingTest, LoadIsAsyncBusyUntilThePipelineHasRunInOrder) {
    ASSERT_TRUE(manager->LoadEnvironment(Env("env-studio")));
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_FALSE(SceneLoaded("Environments/Studio")) << "the scene loads on a later frame";
    EXPECT_TRUE(journal.empty());

    Frame();  // scene loaded, the global command starts and waits a frame
    EXPECT_TRUE(SceneLoaded("Environments/Studio"));
    EXPECT_EQ(journal, (std::vector<std::string>{"global:start"}));
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_TRUE(loaded.empty());

    FramesUntilIdle();
    // The commands run strictly one after another: global ends before studio-a starts, and
    // studio-a before studio-b, so three commands leave six entries.
    EXPECT_EQ(journal, (std::vector<std::string>{"global:start", "global:end @env-studio", "studio-a:start",
                                                 "studio-a:end @env-studio", "studio-b:start",
                                                 "studio-b:end @env-studio"}));
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(loaded, (std::vector<std::string>{"env-studio"}));
    EXPECT_EQ(manager->CurrentElementId(), "env-studio");
    ASSERT_NE(manager->CurrentScene(), nullptr);
    EXPECT_NE(manager->CurrentScene()->Find("StudioDome"), nullptr);
}

TEST_F(StagingTest, LoadingWhileBusyDoesNothingButLogOnce) {
    ASSERT_TRUE(manager->LoadEnvironment(Env("env-studio")));
    Engine::LogCapture log;
    EXPECT_FALSE(manager->LoadEnvironment(Env("env-river")));
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count("busy; loading 'env-river' ignored"), 1u);
    FramesUntilIdle();
    // Extra frames past idle, so that a river load that had been queued instead of dropped would
    // show up in loaded.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(loaded, (std::vector<std::string>{"env-studio"}));
    EXPECT_FALSE(SceneLoaded("Environments/River"));
}

TEST_F(StagingTest, SwitchingUnloadsThePreviousSceneAndReloadingKeepsIt) {
    manager->LoadEnvironment(Env("env-studio"));
    FramesUntilIdle();
    Engine::Scene* studio = manager->CurrentScene();
    journal.clear();

    manager->LoadEnvironment(Env("env-studio"));  // the same again: pipeline only
    FramesUntilIdle();
    EXPECT_EQ(manager->CurrentScene(), studio);
    // The journal was cleared after the first load, so six entries are the second run alone: a
    // start and an end for three commands.
    EXPECT_EQ(journal.size(), 6u) << "the pipeline ran again";
    EXPECT_EQ(loaded, (std::vector<std::string>{"env-studio", "env-studio"}));

    journal.clear();
    manager->LoadEnvironment(Env("env-river"));
    FramesUntilIdle();
    EXPECT_FALSE(SceneLoaded("Environments/Studio"));
    EXPECT_TRUE(SceneLoaded("Environments/River"));
    EXPECT_EQ(journal, (std::vector<std::string>{"global:start", "global:end @env-river"}))
        << "global commands, then the river's (none)";
    EXPECT_EQ(loaded.back(), "env-river");
    EXPECT_EQ(manager->CurrentElementId(), "env-river");
}

TEST_F(StagingTest, EnterThenUnloadAsync) {
    auto entered = manager->EnterEnvironmentAsync(Env("env-river"));
    ASSERT_NE(entered, nullptr);
    EXPECT_FALSE(entered->IsDone());
    // Entering while busy waits its turn instead of refusing.
    auto second = manager->EnterEnvironmentAsync(Env("env-studio"));
    // Waits on second only: it takes its turn after entered, so both must be done by then.
    for (int i = 0; i < 20 && !second->IsDone(); ++i) Frame();
    EXPECT_TRUE(entered->IsDone());
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(loaded, (std::vector<std::string>{"env-river", "env-studio"}));
    EXPECT_EQ(manager->CurrentElementId(), "env-studio");

    auto unloaded = manager->UnloadEnvironmentAsync();
    EXPECT_TRUE(manager->IsBusy());
    for (int i = 0; i < 5 && !unloaded->IsDone(); ++i) Frame();
    EXPECT_TRUE(unloaded->IsDone());
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(manager->CurrentEnvironment(), nullptr);
    EXPECT_FALSE(SceneLoaded("Environments/Studio"));
    EXPECT_EQ(loaded.size(), 2u) << "an unload is not a load";

    // Unloading with nothing staged completes without waiting for anything.
    auto nothing = manager->UnloadEnvironmentAsync();
    EXPECT_TRUE(nothing->IsDone());
}

TEST_F(StagingTest, EnvironmentWhoseSceneIsMissingLogsAndFreesTheManager) {
    Engine::LogCapture log;
    auto op = manager->EnterEnvironmentAsync(Env("env-broken"));
    for (int i = 0; i < 5 && !op->IsDone(); ++i) Frame();
    // The operation completes on failure too, so done does not mean staged; CurrentEnvironment()
    // and the log tell the difference.
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count("Scene 'Environments/Nowhere' not found"), 1u);
    EXPECT_TRUE(loaded.empty()) << "no load-finished notification";
    EXPECT_EQ(manager->CurrentEnvironment(), nullptr);
    EXPECT_TRUE(manager->LoadEnvironment(Env("env-river")));
}

TEST_F(StagingTest, AnInactiveManagerCompletesRequestsInsteadOfHanging) {
    manager->GetGameObject()->SetActive(false);
    Engine::LogCapture log;
    auto op = manager->EnterEnvironmentAsync(Env("env-river"));
    // Checked before a frame has run: the manager must complete the operation within the call.
    // Together with the refused LoadEnvironment below that makes the two warnings.
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_FALSE(manager->LoadEnvironment(Env("env-river")));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u);
}

// A manager given a start environment stages it when it starts; an id the list lacks is one
// error line and nothing staged.
TEST_F(StagingTest, AStartEnvironmentIsStagedWhenTheManagerStarts) {
    // staged is the expected CurrentElementId(), empty when nothing is staged; errors is the
    // expected number of error lines.
    struct Case {
        const char* id;
        const char* staged;
        std::size_t errors;
    };
    for (const Case& c : {Case{"env-river", "env-river", 0}, Case{"env-moon", "", 1}}) {
        SCOPED_TRACE(c.id);
        Engine::LogCapture log;
        auto* starter = Engine::CreateGameObject(std::string("Starter ") + c.id)->AddComponent<StagingManager>();
        // Set after AddComponent but before the next frame, which is when the manager starts and
        // acts on it.
        starter->StartEnvironment = c.id;
        Frame();
        for (int i = 0; i < 20 && starter->IsBusy(); ++i) Frame();
        EXPECT_EQ(starter->CurrentElementId(), c.staged);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), c.errors);
        EXPECT_EQ(manager->CurrentEnvironment(), nullptr) << "the first manager was given none";
    }
}
