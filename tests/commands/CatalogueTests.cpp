// The command catalogue stepped with the manual clock: per kind, what each command changed and
// what its routine waited for. The views, playables and textures are stand-ins provided on the
// services, as their managers provide them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "Engine/Time.h"
#include "commands/AssetCommands.h"
#include "commands/CommandServices.h"
#include "commands/SceneCommands.h"
#include "commands/StagingCommands.h"
#include "commands/TalvexCommandExecutor.h"
#include "Render/MeshRenderer.h"
#include "core/TalvexConstantsData.h"
#include "data/TalvexDataManager.h"
#include "views/VariableSO.h"

namespace Talvex::Commands {
namespace {

// Records what commands ask for and answers with pointers the test sets beforehand. Requested
// views are kept by asset name, which the fixture sets to the full path, such as
// "Views/view-main".
struct StandInViews : IViewFacilities {
    std::vector<std::string> requested;
    const Views::TalvexViewSO* current = nullptr;
    const Views::TalvexViewSO* previous = nullptr;
    Engine::GameObject* container = nullptr;
    int snapshots = 0;
    void RequestView(Views::TalvexViewSO* view) override { requested.push_back(view->Name()); }
    const Views::TalvexViewSO* CurrentViewSO() const override { return current; }
    const Views::TalvexViewSO* PreviousViewSO() const override { return previous; }
    Engine::GameObject* Container(const std::string&) override { return container; }
    void ShowCameraSnapshot() override { ++snapshots; }
    const Engine::Object* previousCamera = nullptr;
    const Engine::Object* nextCamera = nullptr;
    const Engine::Object* PreviousCameraSO() const override { return previousCamera; }
    const Engine::Object* NextCameraSO() const override { return nextCamera; }
};

// Play notes its call and then takes a frame, while Stop ends at once. The difference lets a test
// see whether a command waits for the routine it started.
struct StandInPlayables : IPlayables {
    std::vector<std::string> calls;
    Engine::Routine Play(Engine::Object& p) override {
        calls.push_back("play " + p.Name());
        co_await Engine::WaitForNextFrame();
    }
    Engine::Routine Stop(Engine::Object& p) override {
        calls.push_back("stop " + p.Name());
        co_return;
    }
};

struct Catalogue : ::testing::Test {
    Engine::Runtime rt;
    Engine::LogCapture log;
    StandInViews views;
    Engine::GameObject* holder = nullptr;
    bool completed = false;
    double completedAt = -1;

    void SetUp() override {
        holder = Engine::CreateGameObject("Commands");
        views.container = Engine::CreateGameObject("Instances");
        Engine::Services::Provide<IViewFacilities>(views);
    }
    // Starts the list and returns without stepping a frame. If completed is already true
    // afterwards, the list ended without waiting; otherwise the test has to step the clock until
    // the callback sets it. Clearing the flag first lets one test run several lists.
    void Run(CommandList list) {
        completed = false;
        TalvexCommandExecutor::Instance()->ExecuteCommands(nullptr, std::move(list), [this] {
            completed = true;
            completedAt = Engine::Time::RealTime();
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    // Hands a new asset to the resources under its path and returns a plain pointer to it. The
    // resources own the asset, so tests must not delete it. The name equals the path, which is
    // what the recorded view requests are compared with.
    template <class T>
    T* Asset(const std::string& path) {
        auto asset = std::make_unique<T>();
        asset->SetName(path);
        return static_cast<T*>(Engine::Resources::Add(path, std::move(asset)));
    }
    Views::TalvexViewSO* View(const std::string& name) { return Asset<Views::TalvexViewSO>("Views/" + name); }
    // Builds the two parts a scene variable needs: a template object registered under
    // "Variables/Objects/", and the variable asset that points to it. The template starts
    // inactive, so showing an instance is a visible change.
    Views::VariableSceneObjectSO* SceneVariable(const std::string& name) {
        // The name is pasted into the JSON as it stands, so it must not contain quotes or
        // backslashes.
        auto tree = Engine::ReadObjectTree(R"({"$type": "GameObject", "name": ")" + name + R"(", "active": false})", "test");
        Engine::Resources::Add("Variables/Objects/" + name, std::move(tree));
        auto* variable = Asset<Views::VariableSceneObjectSO>("Variables/" + name);
        variable->SetTemplate(Engine::Resources::Load<Engine::GameObject>("Variables/Objects/" + name));
        return variable;
    }
};

// ---- asset commands -----------------------------------------------------------------------------

TEST_F(Catalogue, WaitCommandWaitsRealSecondsUnderAPausedClockAndAFrameUnprepared) {
    auto* wait = Asset<WaitCommandSO>("Commands/wait");
    wait->_delay = 1.0f;
    Run({wait});
    Frames(1);
    EXPECT_TRUE(completed) << "never prepared: one frame";

    // Init is what prepares the delay. The run above skipped it and so took a single frame; this
    // second run of the same command waits the full second.
    TalvexCommandExecutor::Instance()->StartRoutine(wait->Init());
    Engine::Time::SetTimeScale(0.0f);
    const double begin = Engine::Time::RealTime();
    Run({wait});
    // At most 120 frames, two seconds of real time, so a wait that followed the stopped game clock
    // would fail the next check rather than loop for ever.
    for (int i = 0; i < 120 && !completed; ++i) Frames(1);
    ASSERT_TRUE(completed) << "real time goes on while game time stands";
    // Completion can only be noticed on a frame, and a frame lasts 1/60 s. The tolerance of a
    // frame and a half, 0.025 s, allows for that step.
    EXPECT_NEAR(completedAt - begin, 1.0, 1.5 / 60);
}

TEST_F(Catalogue, ToggleSceneObjectCreatesItsInstanceOnceAndSwitchesIt) {
    auto* variable = SceneVariable("Stage");
    auto* show = Asset<ToggleSceneObjectCommandSO>("Commands/show");
    show->_variable = variable;
    show->_isActive = true;
    auto* hide = Asset<ToggleSceneObjectCommandSO>("Commands/hide");
    hide->_variable = variable;
    // Both commands are prepared before the instances are counted. The second has to find the
    // instance the first created, or the container would hold two.
    TalvexCommandExecutor::Instance()->StartRoutine(show->Init());
    TalvexCommandExecutor::Instance()->StartRoutine(hide->Init());
    ASSERT_EQ(views.container->Children().size(), 1u) << "one instance for both commands, under the container";
    Engine::GameObject* stage = views.container->Children().front().get();
    EXPECT_EQ(stage->Name(), "Stage");
    Run({show});
    EXPECT_TRUE(completed) << "ends without waiting";
    EXPECT_TRUE(stage->ActiveSelf());
    Run({hide});
    EXPECT_FALSE(stage->ActiveSelf());
    // This command has neither a variable nor an Init run, yet it must still complete, because the
    // commands after it in a list depend on that.
    auto* broken = Asset<ToggleSceneObjectCommandSO>("Commands/broken");
    Run({broken});
    EXPECT_TRUE(completed) << "no variable: nothing to switch, and the list goes on";
}

TEST_F(Catalogue, PlayableCommandPlaysOnceThenStopsUntilReset) {
    StandInPlayables playables;
    Engine::Services::Provide<IPlayables>(playables);
    auto* variable = SceneVariable("Pulse");
    auto* command = Asset<PlayableCommandSO>("Commands/pulse");
    command->_playable = variable;
    TalvexCommandExecutor::Instance()->StartRoutine(command->Init());
    Run({command});
    EXPECT_FALSE(completed) << "waits for the playable's Play";
    Frames(1);
    EXPECT_TRUE(completed);
    Run({command});
    command->Reset();
    Run({command});
    EXPECT_EQ(playables.calls, (std::vector<std::string>{"play Pulse", "stop Pulse", "play Pulse"}));
}

// ---- scene commands -----------------------------------------------------------------------------

TEST_F(Catalogue, ViewChangeCommandsAskForTheViewAndEndAtOnce) {
    auto* change = holder->AddComponent<ChangeApplicationViewCommand>();
    change->_view = View("view-summary");
    auto* content = holder->AddComponent<SetContentCommand>();
    content->_view = View("view-content-battery");
    Run({change, content});
    EXPECT_TRUE(completed);
    // The requests appear in list order. The names are full asset paths, not the short names given
    // to View.
    EXPECT_EQ(views.requested, (std::vector<std::string>{"Views/view-summary", "Views/view-content-battery"}));
}

TEST_F(Catalogue, DebugCommandWaitsGameSeconds) {
    auto* debug = holder->AddComponent<DebugCommand>();
    debug->_delay = 1.0f;
    // At half speed one game second takes two real ones. After 1.5 s only 0.75 has passed; after
    // 2.1 s it is 1.05, just over the delay.
    Engine::Time::SetTimeScale(0.5f);
    Run({debug});
    rt.StepSeconds(1.5);
    EXPECT_FALSE(completed) << "0.75 game seconds so far";
    rt.StepSeconds(0.6);
    EXPECT_TRUE(completed);
}

TEST_F(Catalogue, ViewTransitionCheckSkipsOrWaitsForItsNestedList) {
    auto* main = View("view-main");
    auto* summary = View("view-summary");
    struct Case {
        const char* name;
        bool skipForTheseViews;
        const Views::TalvexViewSO* previous;
        bool runsNested;
    };
    // The nested list runs when exactly one of the two holds: the previous view is listed, or the
    // check is set to skip. The four rows cover every combination.
    const Case cases[] = {
        {"skip, a listed previous view", true, main, false},
        {"skip, no listed view", true, summary, true},
        {"only for, a listed previous view", false, main, true},
        {"only for, no listed view", false, summary, false},
    };
    for (const Case& c : cases) {
        // New commands for each case, so an IsFinished left by an earlier row can't influence a
        // later one.
        auto* nested = holder->AddComponent<DebugCommand>();
        nested->_delay = 1.0f;
        auto* check = holder->AddComponent<CheckViewTransitionCommand>();
        check->_skipForTheseViews = c.skipForTheseViews;
        check->_previousViewsSOs = {main};
        check->_commands = {nested};
        views.previous = c.previous;
        Run({check});
        // The nested command waits one second, so a list that is complete straight after Run must
        // have skipped it.
        EXPECT_EQ(completed, !c.runsNested) << c.name;
        rt.StepSeconds(1.1);
        EXPECT_TRUE(completed) << c.name;
        // IsFinished tells a nested list that ran from one that was skipped: after a skip the
        // outer list completes while the flag stays false.
        EXPECT_EQ(check->IsFinished, c.runsNested) << c.name;
    }
}

TEST_F(Catalogue, CameraTransitionCheckLooksAtThePreviousAndTheNextCamera) {
    Engine::GameObject* orbit = Engine::CreateGameObject("orbit");
    Engine::GameObject* interior = Engine::CreateGameObject("interior");
    auto* nested = holder->AddComponent<DebugCommand>();
    nested->_delay = 1.0f;
    auto* check = holder->AddComponent<CheckCameraTransitionCommand>();
    // Only the list of next cameras is filled, so the outcome turns on nextCamera alone;
    // previousCamera is orbit throughout.
    check->_nextVariableCameraSOs = {interior};
    check->_commands = {nested};

    views.previousCamera = orbit;
    views.nextCamera = interior;
    Run({check});
    EXPECT_TRUE(completed) << "skipped: the next camera is listed";

    views.nextCamera = orbit;
    Run({check});
    EXPECT_FALSE(completed) << "not listed: waits for the nested list";
    rt.StepSeconds(1.1);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(check->IsFinished);
}

TEST_F(Catalogue, ANestedListThatHoldsItsOwnCommandStopsWithOneLine) {
    auto* check = holder->AddComponent<CheckViewTransitionCommand>();
    // The previous view is listed and the check is not set to skip, so the nested list really
    // starts. In the other mode the command would be skipped and never reach itself.
    check->_skipForTheseViews = false;
    check->_previousViewsSOs = {View("view-main")};
    views.previous = check->_previousViewsSOs.front().Get();
    check->_commands = {check};
    Run({check});
    Frames(2);
    EXPECT_TRUE(completed) << "the innermost start is refused, so every level completes";
    // One line for the whole chain: the levels that unwind after the refusal must not add their
    // own.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

// Runs its list inline, inside the list that runs it.
class InlineListCommand : public TalvexCommand {
public:
    CommandList commands;
    int runs = 0;
    // The run is counted before the nested list starts, so the level whose start is refused is
    // included. Awaiting the list keeps every outer level open until the inner one ends, and so
    // the nesting depth grows with each run.
    Engine::Routine ExecuteRoutine() override {
        ++runs;
        co_await TalvexCommandExecutor::Instance()->ExecuteCommandsRoutine(this, commands);
    }
};

TEST_F(Catalogue, AnInlineListThatHoldsItselfIsBoundedWithOneLine) {
    auto* nested = holder->AddComponent<InlineListCommand>();
    nested->commands = {nested};
    Run({nested});
    EXPECT_TRUE(completed);
    // The first run comes from the outer list, and each permitted nested start adds one more. With
    // a limit of 3 that would be 1 + 3 = 4 runs, the fourth having its start refused.
    EXPECT_EQ(nested->runs, TalvexCommandExecutor::MaxNestedStarts + 1) << "the outer list's run, then one per nested list";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    Run({nested});
    EXPECT_TRUE(completed) << "the count went back down: a later run is bounded the same way";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

TEST_F(Catalogue, SnapshotWaitsForTheDrawnFrameShowsTheStillAndWaitsOneMore) {
    auto* snap = holder->AddComponent<SnapShotCameraCommand>();
    Run({snap});
    // Starting the command takes no still yet. The first frame brings it and the second ends the
    // command, so whatever follows in a list begins a frame after the still was requested.
    EXPECT_EQ(views.snapshots, 0) << "not before the frame is drawn";
    Frames(1);
    EXPECT_EQ(views.snapshots, 1);
    EXPECT_FALSE(completed);
    Frames(1);
    EXPECT_TRUE(completed);
}

// Writes each request as one string with its flags spelled out, so a single comparison covers
// order, names and flags. A missing view is noted as "none".
struct StandInEnvironments : IEnvironmentChanges {
    std::vector<std::string> calls;
    bool night = true, switching = false;
    void ChangeToPreviousEnvironment(Views::TalvexViewSO* view) override { calls.push_back("previous then " + (view ? view->Name() : "none")); }
    void ChangeEnvironment(const std::string& name, bool curtain, bool dayNight, bool atNight) override {
        calls.push_back("change " + name + (curtain ? " curtain" : "") + (dayNight ? " daynight" : "") + (atNight ? " night" : " day"));
    }
    bool IsNight() const override { return night; }
    bool IsSwitchingDayNight() const override { return switching; }
    void ApplyDayNight(bool atNight, float duration) override {
        // The cast drops fractions of a second, so 5.0 reads as "5"; tests have to use whole
        // durations to tell them apart.
        calls.push_back(std::string(atNight ? "night" : "day") + " over " + std::to_string(static_cast<int>(duration)));
    }
};

TEST_F(Catalogue, EnvironmentChangeAsksByDisplayNameOrForThePreviousOne) {
    StandInEnvironments environments;
    Engine::Services::Provide<IEnvironmentChanges>(environments);
    auto* river = Asset<Kavra::StagingItem>("Staging/Items/river");
    // The display name differs from the asset path on purpose: the expected call holds
    // "env-river", which shows which of the two the command passes on.
    river->DisplayName = "env-river";
    auto* change = holder->AddComponent<ChangeEnvironmentCommand>();
    change->_newEnv = river;
    auto* back = holder->AddComponent<ChangeEnvironmentCommand>();
    back->_loadPreviousEnvInstead = true;
    back->_newView = View("view-main");
    // The first command sets no flags, so "curtain" and "day" in the expected call are its
    // defaults. The second passes its view along in place of an environment name.
    Run({change, back});
    EXPECT_TRUE(completed);
    EXPECT_EQ(environments.calls, (std::vector<std::string>{"change env-river curtain day", "previous then Views/view-main"}));
}

// ---- staging commands ---------------------------------------------------------------------------

struct StagingFixture : Catalogue {
    Kavra::StagingElement element;
    std::unique_ptr<Kavra::StagingCommandContext> context;
    void SetUp() override {
        // The base part has to come first, because it creates the holder that the staging manager
        // is added to.
        Catalogue::SetUp();
        context = std::make_unique<Kavra::StagingCommandContext>(
            Kavra::StagingCommandContext{*holder->AddComponent<Kavra::StagingManager>(), element, nullptr});
    }
    // Runs the staging command as the framework does; `done` is set when its routine ends.
    void Stage(Kavra::StagingCommand& command, bool& done) {
        // The lambda captures nothing and takes its inputs as parameters. It is a temporary, gone
        // when this statement ends, and captures would go with it while the coroutine may still be
        // suspended; parameters live in the coroutine's own frame. They are references, so the
        // command and the flag must outlive the routine.
        TalvexCommandExecutor::Instance()->StartRoutine(
            [](Kavra::StagingCommand& c, Kavra::StagingCommandContext& ctx, bool& d) -> Engine::Routine {
                co_await c.Execute(ctx);
                d = true;
            }(command, *context, done));
    }
};

TEST_F(StagingFixture, DayNightUsesTheTransitionOnlyWhileSwitchingAndWaitsAFrame) {
    StandInEnvironments environments;
    Engine::Services::Provide<IEnvironmentChanges>(environments);
    auto constants = std::make_unique<TalvexConstantsData>();
    // The command reads its transition time from these constants, so they are registered before it
    // first runs.
    constants->Environments.TransitionDayNightDuration = 5.0f;
    Engine::Resources::Add("Data/Constants", std::move(constants));
    TalvexDayNightCommand command;
    bool done = false;
    Stage(command, done);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    // Only now does the duration count. Before, switching was false and the command asked for
    // night over 0 seconds; with it true and night false, it asks for day over the 5 seconds from
    // the constants.
    environments.switching = true;
    environments.night = false;
    done = false;
    Stage(command, done);
    // No frame is stepped after the second start: the change is requested before the command waits
    // its frame.
    EXPECT_EQ(environments.calls, (std::vector<std::string>{"night over 0", "day over 5"}));
    // The line joins the duration and the night flag without a space, so "0True" means 0 seconds
    // and night.
    EXPECT_TRUE(log.Contains("TalvexDayNightCommand => 0True"));
    EXPECT_TRUE(log.Contains("TalvexDayNightCommand => 5False"));
}

TEST_F(StagingFixture, UnloadTexturesWaitsForTheRelease) {
    TalvexUnloadTexturesCommand command;
    bool done = false;
    Stage(command, done);
    EXPECT_FALSE(done) << "the release completes on the next frame";
    Frames(2);
    EXPECT_TRUE(done);
}

TEST_F(StagingFixture, StudioFindsTheDomeAndTheSessionColourOnceTheDocumentIsThere) {
    // The command looks the dome up by this object name and needs the renderer on it, so both
    // exist before the command starts.
    Engine::GameObject* dome = Engine::CreateGameObject("StudioDome");
    dome->AddComponent<Render::MeshRenderer>();
    TalvexStudioCommand command;
    command._skyboxName = "StudioDome";
    bool done = false;
    Stage(command, done);
    EXPECT_TRUE(done) << "ends at once; the preparation waits for the document";
    // The colour has no value until the document arrives, and the command finishing doesn't change
    // that.
    EXPECT_FALSE(command.StudioColor);
    Data::TalvexData data;
    data.session.studioColor = "#FF0000";
    // Raising the event plays the part of a document that has just loaded, and it must come after
    // the command has started. "#FF0000" gives red 255/255 = 1 and green 0.
    Data::TalvexDataManager::_postDataLoadedActions.Raise(data);
    ASSERT_TRUE(command.StudioColor);
    EXPECT_FLOAT_EQ(command.StudioColor->r, 1.0f);
    EXPECT_FLOAT_EQ(command.StudioColor->g, 0.0f);
    EXPECT_TRUE(command.DomeRenderer);
}

// Promises two reports through its return value and keeps both callbacks rather than calling them,
// so the test decides when each loader reports.
struct StandInTextures : IEnvironmentTextureLoads {
    std::vector<std::function<void()>> loaders;
    std::size_t StartPendingLoads(std::function<void()> onReported) override {
        for (int i = 0; i < 2; ++i) loaders.push_back(onReported);
        return 2;
    }
};

TEST_F(Catalogue, LoadTexturesWaitsForEveryLoaderToReport) {
    StandInTextures textures;
    Engine::Services::Provide<IEnvironmentTextureLoads>(textures);
    TalvexLoadTexturesCommand command;
    bool done = false;
    auto* manager = holder->AddComponent<Kavra::StagingManager>();
    Kavra::StagingElement element;
    Kavra::StagingCommandContext context{*manager, element, nullptr};
    // Inputs are passed as parameters for the same reason as in Stage: the routine is suspended
    // beyond this statement, when captures of the temporary lambda would be gone.
    TalvexCommandExecutor::Instance()->StartRoutine([](TalvexLoadTexturesCommand& c, Kavra::StagingCommandContext& ctx, bool& d) -> Engine::Routine {
        co_await c.Execute(ctx);
        d = true;
    }(command, context, done));
    ASSERT_EQ(textures.loaders.size(), 2u);
    // One report out of two, followed by two frames: neither a single report nor the passing of
    // time may end the wait.
    textures.loaders[0]();
    Frames(2);
    EXPECT_FALSE(done) << "one of two reported";
    textures.loaders[1]();
    // The last report doesn't resume the routine by itself in this test's terms; one frame is
    // allowed for the wait to notice it.
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(command._isLoaded);
}

}  // namespace
}  // namespace Talvex::Commands
