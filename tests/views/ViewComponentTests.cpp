// Setup choice by width class, interaction mode and alternate mode, and the command component on
// a small view scene: its lists run on enter and leave, an empty entry is one line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewWorld.h"
#include "commands/TalvexCommandSO.h"
#include "views/SetupViewComponentSO.h"
#include "Engine/Services.h"
#include "views/VariableSO.h"
#include "views/ViewCamera.h"
#include "views/ViewCommands.h"
#include "views/ViewServices.h"

namespace Talvex::Testing {
namespace {

using Screen::TalvexWidthState;
using Views::AlternateMode;
using Views::InteractionMode;

// One shape for both sides of the choice: what a setup asks for and what the screen reports.
struct Keys {
    TalvexWidthState width;
    InteractionMode interaction;
    AlternateMode alternate;
};

// `chosen` is an index into `setups`, or -1 when none of them applies.
struct ChoiceCase {
    const char* name;
    std::vector<Keys> setups;
    Keys screen;
    int chosen;
};

// Runs each row through SelectSetup. A setup wider than the screen is out; among those left, a
// matching device outranks a wider width class. In the third row the screen is wide and touch, so
// the narrow touch setup at index 1 beats the large default one at index 0.
TEST(SetupChoice, ByWidthThenDeviceThenAlternateMode) {
    using W = TalvexWidthState;
    using I = InteractionMode;
    using A = AlternateMode;
    const ChoiceCase cases[] = {
        {"narrow fits a medium screen, large does not", {{W::NARROW, I::Default, A::Default}, {W::LARGE, I::Default, A::Default}}, {W::MEDIUM, I::Touch, A::Default}, 0},
        {"the wider one wins on a wide screen", {{W::NARROW, I::Default, A::Default}, {W::LARGE, I::Default, A::Default}}, {W::WIDE, I::Touch, A::Default}, 1},
        {"a touch setup beats a wider default one", {{W::LARGE, I::Default, A::Default}, {W::NARROW, I::Touch, A::Default}}, {W::WIDE, I::Touch, A::Default}, 1},
        {"a landscape setup never applies on desktop", {{W::NARROW, I::Default, A::Landscape}}, {W::WIDE, I::Desktop, A::Default}, -1},
        {"in landscape the landscape setup beats the default", {{W::NARROW, I::Default, A::Default}, {W::NARROW, I::Default, A::Landscape}}, {W::MEDIUM, I::Touch, A::Landscape}, 1},
        {"equal keys keep the first", {{W::NARROW, I::Default, A::Default}, {W::NARROW, I::Default, A::Default}}, {W::MEDIUM, I::Touch, A::Default}, 0},
        {"nothing as narrow as the screen", {{W::MEDIUM, I::Default, A::Default}}, {W::NARROW, I::Touch, A::Default}, -1},
        {"no setups", {}, {W::WIDE, I::Touch, A::Default}, -1},
    };
    for (const ChoiceCase& c : cases) {
        // `owned` keeps the setups alive while `setups` holds plain pointers to them in the same
        // order, so the returned index can be compared with the row directly.
        std::vector<std::unique_ptr<Views::SetupViewComponentSO>> owned;
        std::vector<const Views::SetupViewComponentSO*> setups;
        for (const Keys& k : c.setups) {
            owned.push_back(std::make_unique<Views::SetupViewComponentSO>());
            owned.back()->WidthState = k.width;
            owned.back()->InteractionMode = k.interaction;
            owned.back()->AlternateMode = k.alternate;
            setups.push_back(owned.back().get());
        }
        const Views::SetupKeys screen{c.screen.width, c.screen.interaction, c.screen.alternate};
        // The row without setups passes a count of 0, where the data pointer may be null; the
        // expected answer is still -1.
        EXPECT_EQ(Views::SelectSetup(setups.data(), setups.size(), screen), c.chosen) << c.name;
    }
}

// `any` keeps the mode it was constructed with and must pass on a touch device, so a setup that
// names no device is not filtered out.
TEST(SetupChoice, ADesktopSetupIsDroppedOnATouchDevice) {
    Views::SetupViewComponentSO touch, desktop, any;
    touch.InteractionMode = InteractionMode::Touch;
    desktop.InteractionMode = InteractionMode::Desktop;
    EXPECT_TRUE(Views::AppliesToInteraction(touch, InteractionMode::Touch));
    EXPECT_FALSE(Views::AppliesToInteraction(desktop, InteractionMode::Touch));
    EXPECT_TRUE(Views::AppliesToInteraction(any, InteractionMode::Touch));
}

// A command that does nothing but count. Both routines end without waiting for a frame, so the
// counters can be checked right after the call that starts them.
class CountingCommandSO : public Commands::TalvexCommandSO {
public:
    int runs = 0, inits = 0;
    Engine::Routine ExecuteRoutine() override {
        ++runs;
        co_return;
    }

protected:
    Engine::Routine DoInit() override {
        ++inits;
        co_return;
    }
};

// Registers one command for entering and one for leaving, attaches them to the trim view through a
// setup, and then changes the view there and back, reading the counters after each step.
TEST(ViewCommandsOnAScene, EnterAndLeaveListsRunAndAnEmptyEntryIsOneLine) {
    ViewWorld world;
    // The resource store takes ownership and returns a base pointer. The cast gives back the
    // counting type, so the test can read counters on the very object the scene will use.
    auto* enter = static_cast<CountingCommandSO*>(Engine::Resources::Add("Commands/enter", std::make_unique<CountingCommandSO>()));
    auto* leave = static_cast<CountingCommandSO*>(Engine::Resources::Add("Commands/leave", std::make_unique<CountingCommandSO>()));
    auto setup = std::make_unique<Views::SetupCommandsSO>();
    setup->SetName("commands-trim");
    // The second entry is a handle that refers to nothing. It must cost one log line when the list
    // runs, without stopping the command before it.
    setup->ActivationCommands = {enter, Engine::Handle<Commands::TalvexCommandSO>()};
    setup->DeactivationCommands = {leave};
    // Must be registered before Load, because the scene text refers to the setup by this path.
    Engine::Resources::Add("Views/Setups/commands-trim", std::move(setup));
    world.Load(R"({"$type": "ViewCommands", "ViewComponentSetupSOs": [{"$ref": "Views/Setups/commands-trim"}]})");
    EXPECT_EQ(enter->inits, 1);
    EXPECT_EQ(leave->inits, 1) << "both lists are prepared at start-up";

    // The duration is zero and no frame is stepped afterwards, so the enter list has to run within
    // this call.
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    EXPECT_EQ(enter->runs, 1);
    EXPECT_EQ(leave->runs, 0);
    EXPECT_EQ(world.log.Count("is empty; skipped"), 1u);
    world.Manager().ChangeView(world.Asset("view-main"), 0.0f);
    EXPECT_EQ(leave->runs, 1);
    // Still 1: going to the main view runs only the leave list of trim.
    EXPECT_EQ(enter->runs, 1);
}

}  // namespace
}  // namespace Talvex::Testing

namespace Talvex::Testing {
namespace {

// The camera side as the camera manager will provide it: the identity is the camera object's
// first child, activations wait until the test completes them.
struct StandInCameras : Views::IViewCameraActivator {
    std::vector<std::string> calls;
    // The completion callbacks of switches that have been asked for but not finished. While one
    // waits here, the view that asked for it stays inactive.
    std::vector<std::function<void()>> pending;
    // A camera without children stands for itself. The templates built by AddCamera have none, so
    // the identity is never null.
    const Engine::Object* CameraIdentity(Engine::GameObject& camera) const override {
        return camera.Children().empty() ? &camera : camera.Children().front().get();
    }
    Engine::Routine InitCamera(Engine::GameObject& camera) override {
        calls.push_back("init " + camera.Name());
        co_return;
    }
    void ActivateCamera(Engine::GameObject& camera, std::function<void()> done) override {
        calls.push_back("activate " + camera.Name());
        pending.push_back(std::move(done));
    }
    void DeactivateCamera(Engine::GameObject& camera, std::function<void()> done) override {
        calls.push_back("deactivate " + camera.Name());
        pending.push_back(std::move(done));
    }
    void CompleteAll() {
        // Takes the list out before calling anything, since a callback may start another switch
        // and push into `pending` during the loop. The clear() gives the moved-from vector a known
        // empty state, and such new entries wait for the next call.
        auto now = std::move(pending);
        pending.clear();
        for (auto& f : now) f();
    }
};

struct CameraViews : ::testing::Test {
    ViewWorld world;
    // Builds the chain a camera view needs: a template object, a variable that points to it, and a
    // setup that points to the variable. Call it before Load, because the scene text finds the
    // setup by its path.
    void AddCamera(const std::string& setupName, const std::string& cameraName) {
        Engine::Resources::Add("Cameras/" + cameraName,
                               Engine::ReadObjectTree(R"({"$type": "GameObject", "name": ")" + cameraName + R"("})", "test"));
        auto variable = std::make_unique<Views::VariableCameraSO>();
        variable->SetName(cameraName);
        variable->SetTemplate(Engine::Resources::Load<Engine::GameObject>("Cameras/" + cameraName));
        auto* held = static_cast<Views::VariableCameraSO*>(Engine::Resources::Add("Variables/" + cameraName, std::move(variable)));
        auto setup = std::make_unique<Views::SetupCameraSO>();
        setup->TalvexCameraVariable = held;
        Engine::Resources::Add("Views/Setups/" + setupName, std::move(setup));
    }
    // Looked up on each call, since the view exists only after Load.
    Views::TalvexView* Trim() { return world.View("view-config-trim"); }
};

TEST_F(CameraViews, AViewWithACameraBecomesActiveWhenTheCameraSwitchCompletes) {
    StandInCameras cameras;
    // Provided before Load, because the camera is initialised while the scene starts, and the
    // first check expects exactly that one call.
    Engine::Services::Provide<Views::IViewCameraActivator>(cameras);
    AddCamera("camera-trim", "OrbitCamera");
    world.Load(R"({"$type": "ViewCamera", "ViewComponentSetupSOs": [{"$ref": "Views/Setups/camera-trim"}]})");
    EXPECT_EQ(cameras.calls, std::vector<std::string>{"init OrbitCamera"});

    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    EXPECT_FALSE(Trim()->IsActive) << "waits for the camera's activation list";
    EXPECT_TRUE(world.Manager().IsChangingView());
    // Plays the end of the camera blend: the stored callback runs, and only then do the view
    // become active and the change end, still without a frame.
    cameras.CompleteAll();
    EXPECT_TRUE(Trim()->IsActive);
    EXPECT_FALSE(world.Manager().IsChangingView());
    EXPECT_EQ(cameras.calls.back(), "activate OrbitCamera");
    ASSERT_NE(Views::ViewCamera::Current(), nullptr);

    // Back to the same view: the same camera, so no list runs and the view is active at once.
    world.Manager().ChangeView(world.Asset("view-main"), 0.0f);
    // Taken after the change to the main view, so whatever that change recorded is not held
    // against the return to trim.
    const std::size_t before = cameras.calls.size();
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    // CompleteAll is not called this time, so the view would stay inactive if it were waiting for
    // a camera.
    EXPECT_TRUE(Trim()->IsActive);
    EXPECT_EQ(cameras.calls.size(), before);
}

TEST_F(CameraViews, WithoutACameraManagerTheViewActivatesAtOnceWithOneLine) {
    AddCamera("camera-trim", "OrbitCamera");
    world.Load(R"({"$type": "ViewCamera", "ViewComponentSetupSOs": [{"$ref": "Views/Setups/camera-trim"}]})");
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    EXPECT_TRUE(Trim()->IsActive);
    world.Manager().ChangeView(world.Asset("view-main"), 0.0f);
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    EXPECT_TRUE(Trim()->IsActive);
    // The view was entered twice, yet the absent service is reported once. The number of errors is
    // printed if the check fails.
    EXPECT_EQ(world.log.Count("IViewCameraActivator"), 1u) << world.log.Count(Engine::LogLevel::Error);
}

TEST(ViewCommandsOnAScene, NoSetupForTheScreenIsOneLineAndNothingRuns) {
    ViewWorld world;
    auto* enter = static_cast<CountingCommandSO*>(Engine::Resources::Add("Commands/enter", std::make_unique<CountingCommandSO>()));
    auto setup = std::make_unique<Views::SetupCommandsSO>();
    // Setups wider than the screen are dropped, so this one, the only one in the list, leaves
    // nothing to choose.
    setup->WidthState = Screen::TalvexWidthState::ULTRA_WIDE;  // wider than any screen this world reports
    setup->ActivationCommands = {enter};
    Engine::Resources::Add("Views/Setups/commands-wide", std::move(setup));
    world.Load(R"({"$type": "ViewCommands", "ViewComponentSetupSOs": [{"$ref": "Views/Setups/commands-wide"}]})");
    world.Manager().ChangeView(world.Asset("view-config-trim"), 0.0f);
    EXPECT_EQ(enter->runs, 0);
    EXPECT_TRUE(world.View("view-config-trim")->IsActive) << "the view itself still changes";
    EXPECT_EQ(world.log.Count("no setup of"), 1u);
}

}  // namespace
}  // namespace Talvex::Testing

namespace Talvex::Testing {
namespace {

TEST(Variables, ADocumentInTheSceneIsAdoptedAndKeepsOnlyTheDevicesLayout) {
    ViewWorld world;
    world.Load();
    auto* ui = Engine::FindObjectOfType<UI::UIDocument>();
    ui->SetVisualTreeAsset(UI::DocumentAsset::Parse(R"(<UXML><VisualElement name="body">
        <VisualElement name="main"/><VisualElement name="main-mobile"/></VisualElement></UXML>)"));
    // Switching the component off and on makes the document build its tree from the asset just
    // set.
    ui->SetEnabled(false);
    ui->SetEnabled(true);
    // The template is a bare object without a UIDocument component, so the document found below
    // can only be the one from the scene.
    Engine::Resources::Add("UI/Templates/UI", Engine::ReadObjectTree(R"({"$type": "GameObject", "name": "UI"})", "test"));
    // Held by the runtime, as content assets are: the view manager resets it at its teardown.
    auto& variable = *static_cast<Views::VariableUIDocumentSO*>(
        Engine::Resources::Add("Variables/UI", std::make_unique<Views::VariableUIDocumentSO>()));
    variable.SetTemplate(Engine::Resources::Load<Engine::GameObject>("UI/Templates/UI"));
    Engine::GameObject* container = world.Manager().GetContainer("UI Documents");
    world.Manager().StartRoutine(variable.Init(container));
    EXPECT_EQ(variable.Get(), ui) << "adopted, not copied";
    // A copy would have been placed under this container, so its being empty confirms that nothing
    // was instantiated.
    EXPECT_TRUE(container->Children().empty());
    EXPECT_NE(ui->RootVisualElement()->Q("main"), nullptr) << "a desktop keeps its layout";
    EXPECT_EQ(ui->RootVisualElement()->Q("main-mobile"), nullptr);
}

TEST(Variables, AnInstanceIsCreatedOnceAndForgottenWhenTheViewManagerGoes) {
    ViewWorld world;
    world.Load();
    Engine::Resources::Add("Variables/Objects/Prop", Engine::ReadObjectTree(R"({"$type": "GameObject", "name": "Prop"})", "test"));
    auto* variable = static_cast<Views::VariableSceneObjectSO*>(
        Engine::Resources::Add("Variables/prop", std::make_unique<Views::VariableSceneObjectSO>()));
    variable->SetTemplate(Engine::Resources::Load<Engine::GameObject>("Variables/Objects/Prop"));
    Engine::GameObject* container = world.Manager().GetContainer("Instances");
    world.Manager().StartRoutine(variable->Init(container));
    // The second Init must find the existing instance and leave it alone; otherwise the container
    // would hold two children.
    world.Manager().StartRoutine(variable->Init(container));
    ASSERT_EQ(container->Children().size(), 1u);
    EXPECT_EQ(variable->Get(), container->Children().front().get());
    EXPECT_EQ(variable->Get()->Name(), "Prop") << "the template's name, without a copy suffix";
    EXPECT_TRUE(variable->IsInit);

    // Destroys the manager at once, so its teardown has run before the next line. The variable
    // belongs to the resources, not to the manager, and can still be read.
    Engine::DestroyImmediate(world.Manager().GetGameObject());
    EXPECT_FALSE(variable->IsInit);
    EXPECT_EQ(variable->GetValue(), nullptr);
}

}  // namespace
}  // namespace Talvex::Testing
