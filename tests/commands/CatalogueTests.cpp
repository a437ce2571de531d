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
#include "views/VariableSO.h"

namespace Talvex::Commands {
namespace {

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
    const Engine::Object* PreviousCameraSO() const override { return nullptr; }
    const Engine::Object* NextCameraSO() const override { return nullptr; }
};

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
    template <class T>
    T* Asset(const std::string& path) {
        auto asset = std::make_unique<T>();
        asset->SetName(path);
        return static_cast<T*>(Engine::Resources::Add(path, std::move(asset)));
    }
    Views::TalvexViewSO* View(const std::string& name) { return Asset<Views::TalvexViewSO>("Views/" + name); }
    Views::VariableSceneObjectSO* SceneVariable(const std::string& name) {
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

    TalvexCommandExecutor::Instance()->StartRoutine(wait->Init());
    Engine::Time::SetTimeScale(0.0f);
    const double begin = Engine::Time::RealTime();
    Run({wait});
    for (int i = 0; i < 120 && !completed; ++i) Frames(1);
    ASSERT_TRUE(completed) << "real time goes on while game time stands";
    EXPECT_NEAR(completedAt - begin, 1.0, 1.5 / 60);
}

TEST_F(Catalogue, ToggleSceneObjectCreatesItsInstanceOnceAndSwitchesIt) {
    auto* variable = SceneVariable("Stage");
    auto* show = Asset<ToggleSceneObjectCommandSO>("Commands/show");
    show->_variable = variable;
    show->_isActive = true;
    auto* hide = Asset<ToggleSceneObjectCommandSO>("Commands/hide");
    hide->_variable = variable;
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

TEST_F(Catalogue, PlayAnimationWithoutAnAnimationManagerIsOneLineAndEnds) {
    auto* command = Asset<PlayAnimationCommandSO>("Commands/anim");
    command->_animation = holder;
    Run({command});
    EXPECT_TRUE(completed);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error) + log.Count(Engine::LogLevel::Warning), 1u);
}

// ---- scene commands -----------------------------------------------------------------------------

TEST_F(Catalogue, ViewChangeCommandsAskForTheViewAndEndAtOnce) {
    auto* change = holder->AddComponent<ChangeApplicationViewCommand>();
    change->_view = View("view-summary");
    auto* content = holder->AddComponent<SetContentCommand>();
    content->_view = View("view-content-battery");
    Run({change, content});
    EXPECT_TRUE(completed);
    EXPECT_EQ(views.requested, (std::vector<std::string>{"Views/view-summary", "Views/view-content-battery"}));
}

TEST_F(Catalogue, DebugCommandWaitsGameSeconds) {
    auto* debug = holder->AddComponent<DebugCommand>();
    debug->_delay = 1.0f;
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
    const Case cases[] = {
        {"skip, a listed previous view", true, main, false},
        {"skip, no listed view", true, summary, true},
        {"only for, a listed previous view", false, main, true},
        {"only for, no listed view", false, summary, false},
    };
    for (const Case& c : cases) {
        auto* nested = holder->AddComponent<DebugCommand>();
        nested->_delay = 1.0f;
        auto* check = holder->AddComponent<CheckViewTransitionCommand>();
        check->_skipForTheseViews = c.skipForTheseViews;
        check->_previousViewsSOs = {main};
        check->_commands = {nested};
        views.previous = c.previous;
        Run({check});
        EXPECT_EQ(completed, !c.runsNested) << c.name;
        rt.StepSeconds(1.1);
        EXPECT_TRUE(completed) << c.name;
        EXPECT_EQ(check->IsFinished, c.runsNested) << c.name;
    }
}

TEST_F(Catalogue, ANestedListThatHoldsItsOwnCommandStopsWithOneLine) {
    auto* check = holder->AddComponent<CheckViewTransitionCommand>();
    check->_skipForTheseViews = false;
    check->_previousViewsSOs = {View("view-main")};
    views.previous = check->_previousViewsSOs.front().Get();
    check->_commands = {check};
    Run({check});
    Frames(2);
    EXPECT_TRUE(completed) << "the innermost start is refused, so every level completes";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

TEST_F(Catalogue, SnapshotWaitsForTheDrawnFrameShowsTheStillAndWaitsOneMore) {
    auto* snap = holder->AddComponent<SnapShotCameraCommand>();
    Run({snap});
    EXPECT_EQ(views.snapshots, 0) << "not before the frame is drawn";
    Frames(1);
    EXPECT_EQ(views.snapshots, 1);
    EXPECT_FALSE(completed);
    Frames(1);
    EXPECT_TRUE(completed);
}

// ---- staging commands ---------------------------------------------------------------------------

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
    TalvexCommandExecutor::Instance()->StartRoutine([](TalvexLoadTexturesCommand& c, Kavra::StagingCommandContext& ctx, bool& d) -> Engine::Routine {
        co_await c.Execute(ctx);
        d = true;
    }(command, context, done));
    ASSERT_EQ(textures.loaders.size(), 2u);
    textures.loaders[0]();
    Frames(2);
    EXPECT_FALSE(done) << "one of two reported";
    textures.loaders[1]();
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(command._isLoaded);
}

}  // namespace
}  // namespace Talvex::Commands
