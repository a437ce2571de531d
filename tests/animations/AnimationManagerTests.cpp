// The animation manager on a small scene: a car whose door swings open over one second and closes
// over half a second, stepped in frames of 1/64 s so that frame counts are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "Anim/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "animations/PlayAnimationCommand.h"
#include "animations/TalvexAnimation.h"
#include "animations/TalvexAnimationManager.h"
#include "animations/TalvexAnimatorBehaviour.h"
#include "commands/TalvexCommandExecutor.h"

namespace Talvex::Animations {
namespace {

// A power of two is exact in a float, so 64 of these steps add up to exactly 1.0. A step of 1/60
// would carry rounding error and could shift the end of a clip by a frame.
constexpr float Frame = 1.0f / 64.0f;
constexpr int OpenFrames = 64;   // DoorOpen: 1 s
constexpr int CloseFrames = 32;  // DoorClose: 0.5 s

glm::vec4 Yaw(float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    return {q.x, q.y, q.z, q.w};
}

// Valid only for a pure turn about Y, where y and w are the sine and cosine of half the angle:
// 0.7071 and 0.7071 give 2 * 45 = 90 degrees. The negated quaternion is the same rotation but
// would read as -270.
float YawOf(const Engine::GameObject& g) {
    const glm::quat q = g.GetTransform().localRotation;
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

// The track path is relative to the object with the animator, so it must match the Body and Door
// children that SetUp creates under the car. The resource store takes over the clip, and callers
// keep a plain pointer to it.
Anim::AnimationClip* Clip(const std::string& path, float from, float to, float seconds) {
    auto clip = std::make_unique<Anim::AnimationClip>();
    Anim::Track& t = clip->tracks.emplace_back();
    t.path = "Body/Door";
    t.property = Anim::TrackProperty::Rotation;
    t.keys = {Anim::Key{0.0f, Yaw(from), {}, {}}, Anim::Key{seconds, Yaw(to), {}, {}}};
    return static_cast<Anim::AnimationClip*>(Engine::Resources::Add(path, std::move(clip)));
}

// With a duration of zero the states switch without a blend, so the door's angle comes from one
// clip and the frame counts stay those of the clips alone.
Anim::Transition When(std::string from, std::string to, Anim::ConditionMode mode) {
    Anim::Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.duration = 0.0f;
    t.conditions.push_back({"DoorOpen", mode, 0.0f});
    return t;
}

// Layer 0 rests at first, then plays "Open" or "Close" on "DoorOpen".
Anim::AnimatorController* DoorController() {
    auto c = std::make_unique<Anim::AnimatorController>();
    c->parameters.push_back({"DoorOpen", Anim::ParameterType::Bool});
    Anim::Layer& layer = c->layers.emplace_back();
    layer.name = "Doors";
    // The order matters: the broken-clip test replaces the clips of states 1 and 2 by index. Rest
    // has no clip and leaves the door alone.
    layer.states.push_back({"Rest", {}, 1.0f, {}});
    layer.states.push_back({"Open", Clip("Anim/Open", 0, 90, 1.0f), 1.0f, {}});
    layer.states.push_back({"Close", Clip("Anim/Close", 90, 0, 0.5f), 1.0f, {}});
    // Nothing leads back to Rest, and Close can be reached only from Open. A test that wants the
    // closing motion must therefore open the door first.
    layer.transitions = {When("Rest", "Open", Anim::ConditionMode::If), When("Close", "Open", Anim::ConditionMode::If),
                         When("Open", "Close", Anim::ConditionMode::IfNot)};
    return static_cast<Anim::AnimatorController*>(Engine::Resources::Add("Anim/Door", std::move(c)));
}

TalvexAnimation* AnimationAsset(const std::string& path, std::string parameter, bool toggle, bool value) {
    auto a = std::make_unique<TalvexAnimation>();
    a->SetParameterName(std::move(parameter));
    a->ParameterToggleValue = toggle;
    a->ParameterBoolValue = value;
    return static_cast<TalvexAnimation*>(Engine::Resources::Add(path, std::move(a)));
}

// Members are initialised in declaration order, so the runtime and the log capture exist before
// the animation assets below are added to the resources. They are also destroyed after the other
// members. GoogleTest builds a new fixture for each test, so no door position carries over.
struct AnimationManagerTest : ::testing::Test {
    Engine::Runtime rt;
    Engine::LogCapture log;
    Engine::GameObject* car = nullptr;
    Engine::GameObject* door = nullptr;
    Anim::Animator* animator = nullptr;
    TalvexAnimationManager* manager = nullptr;
    // The three assets drive the same parameter: the first sets it to true, the second to false,
    // and the third inverts whatever it holds.
    TalvexAnimation* open = AnimationAsset("Animations/open", "DoorOpen", false, true);
    TalvexAnimation* close = AnimationAsset("Animations/close", "DoorOpen", false, false);
    TalvexAnimation* toggle = AnimationAsset("Animations/toggle", "DoorOpen", true, true);

    void SetUp() override {
        car = Engine::CreateGameObject("Car");
        door = car->CreateChild("Body")->CreateChild("Door");
        animator = car->AddComponent<Anim::Animator>();
        animator->SetController(DoorController());
        // The manager sits on an object of its own, outside the car, so tests can destroy the car
        // and go on using the manager.
        manager = Engine::CreateGameObject("Animations")->AddComponent<TalvexAnimationManager>();
        manager->SetAnimator(animator);
        // Two frames pass with "DoorOpen" not yet set, so each test starts with the door at rest.
        rt.StepFrames(2, Frame);
    }

    // Plays and steps until the completion; the frames it took, or -1 after `limit` frames.
    int PlayAndCount(const TalvexAnimation* animation, int limit = 200) {
        bool done = false;
        manager->PlayAnimation(animation, [&] { done = true; });
        // The flag is checked before the first step, so a completion called from inside
        // PlayAnimation counts as 0 frames. Tests use that 0 to tell "nothing to wait for" from a
        // real wait.
        for (int frame = 0; frame <= limit; ++frame) {
            if (done) return frame;
            rt.Step(Frame);
        }
        return -1;
    }
};

TEST_F(AnimationManagerTest, AParameterChangeRunsItsTransitionAndTheWaitEndsWhenTheClipHasPlayed) {
    bool done = false;
    manager->PlayAnimation(open, [&] { done = true; });
    EXPECT_TRUE(manager->GetAnimationState("DoorOpen")) << "the parameter is set at once";
    rt.Step(Frame);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Open"));
    EXPECT_TRUE(manager->IsAnimating(0));
    // One frame has already been stepped above, so the count starts at 1.
    int frames = 1;
    float lastProgress = 0.0f;
    // The limit of 200 turns a completion that never comes into a failed assertion below instead
    // of an endless loop.
    while (!done && frames < 200) {
        const float progress = animator->GetCurrentStateInfo(0).normalizedTime;
        // A drop would mean that the state had been entered again or had wrapped around while the
        // wait was running.
        EXPECT_GE(progress, lastProgress) << "progress never goes back";
        lastProgress = progress;
        rt.Step(Frame);
        ++frames;
    }
    ASSERT_TRUE(done);
    // The controller takes the value on the next frame and needs the clip's 64 frames to reach 1;
    // the wait sees it on the frame after that at the latest.
    EXPECT_GE(frames, OpenFrames);
    EXPECT_LE(frames, OpenFrames + 2);
    EXPECT_GE(animator->GetCurrentStateInfo(0).normalizedTime, 1.0f);
    EXPECT_FALSE(manager->IsAnimating(0));
    EXPECT_NEAR(YawOf(*door), 90.0f, 1e-3f);
}

TEST_F(AnimationManagerTest, ToggleInvertsTheParameterEachTimeAndWaitsForEachMotion) {
    const int opened = PlayAndCount(toggle);
    EXPECT_TRUE(manager->GetAnimationState("DoorOpen"));
    EXPECT_NEAR(YawOf(*door), 90.0f, 1e-3f);
    EXPECT_GE(opened, OpenFrames);
    // Toggling back to false: the old value (true) equals ParameterBoolValue, so the manager only
    // waits while the layer moves; the close starts a frame later, so it ends at once.
    const int closed = PlayAndCount(toggle);
    EXPECT_FALSE(manager->GetAnimationState("DoorOpen"));
    // This only rules out the -1 of a timeout, because the wait may end before the door has moved.
    EXPECT_GE(closed, 0);
    // One frame for the controller to take the new value, then the 32 frames of the closing clip.
    rt.StepFrames(CloseFrames + 1, Frame);
    EXPECT_NEAR(YawOf(*door), 0.0f, 1e-3f);
}

TEST_F(AnimationManagerTest, AClosingAnimationWaitsForTheCloseClip) {
    // The door has to be open first, as the closing transition starts from Open. The check also
    // stops the test here if the opening did not play in full.
    ASSERT_GE(PlayAndCount(open), OpenFrames);
    const int frames = PlayAndCount(close);
    EXPECT_GE(frames, CloseFrames);
    EXPECT_LE(frames, CloseFrames + 2);
    EXPECT_NEAR(YawOf(*door), 0.0f, 1e-3f);
}

TEST_F(AnimationManagerTest, AParameterAlreadyAtItsValueOnlyWaitsForTheCurrentStateToFinish) {
    ASSERT_GE(PlayAndCount(open), OpenFrames);
    // The parameter is already true and the opening clip has played out, so the completion comes
    // before a single frame is stepped.
    EXPECT_EQ(PlayAndCount(open), 0) << "at rest in the open state: nothing to wait for";
    // Mid-motion: the second play waits for the same motion to end, not for a new one.
    animator->SetBool("DoorOpen", false);
    // Setting the parameter on the animator itself starts the closing without the manager. After
    // 16 of its 32 frames about 16 remain, hence the accepted range of 15 to 17; a wait for a
    // whole new motion would take at least 32.
    rt.StepFrames(CloseFrames / 2, Frame);
    ASSERT_TRUE(manager->IsAnimating(0));
    const int frames = PlayAndCount(close);
    EXPECT_GE(frames, CloseFrames / 2 - 1);
    EXPECT_LE(frames, CloseFrames / 2 + 1);
}

// Requests of one parameter made in one frame, before the controller takes the first: the last
// one decides what the car does, and every request's wait ends with that motion (or at once
// when the controller never sees a change).
TEST_F(AnimationManagerTest, RequestsOfOneParameterInOneFrameEndWithWhatTheLastAsked) {
    struct Case {
        const char* name;
        bool startOpen;
        std::vector<const char*> requests;  // "open", "close" or "toggle", all in one frame
        bool finalValue;
        // Per request, the frames its wait takes: the motion the controller plays in the end, or
        // 0 for a request that has nothing to wait for.
        std::vector<int> frames;
    };
    const Case cases[] = {
        // The controller never sees true, so no motion starts and neither wait may hold on.
        {"open then close from closed", false, {"open", "close"}, false, {0, 0}},
        {"close then open from open", true, {"close", "open"}, true, {0, 0}},
        {"open then toggle from closed", false, {"open", "toggle"}, false, {0, 0}},
        {"two toggles from closed", false, {"toggle", "toggle"}, false, {0, 0}},
        {"close then toggle from open", true, {"close", "toggle"}, true, {0, 0}},
        // The first and the last ask for the same motion; the one between asked for none.
        {"open, close, open from closed", false, {"open", "close", "open"}, true, {OpenFrames, 0, OpenFrames}},
        {"open twice from closed", false, {"open", "open"}, true, {OpenFrames, OpenFrames}},
        // Already open: the first has nothing to wait for, the close plays.
        {"open then close from open", true, {"open", "close"}, false, {0, CloseFrames}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startOpen != manager->GetAnimationState("DoorOpen")) ASSERT_GE(PlayAndCount(c.startOpen ? open : close), 0);
        rt.StepFrames(2, Frame);
        const float yawBefore = YawOf(*door);
        // The frames stepped before the one in which each request completed.
        std::vector<int> doneAt(c.requests.size(), -1);
        int frame = 0;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            const std::string kind = c.requests[i];
            const TalvexAnimation* animation = kind == "open" ? open : kind == "close" ? close : toggle;
            manager->PlayAnimation(animation, [&doneAt, &frame, i] { doneAt[i] = frame; });
        }
        const int limit = 3 * OpenFrames;
        for (; frame <= limit && std::count(doneAt.begin(), doneAt.end(), -1) > 0; ++frame) rt.Step(Frame);
        for (std::size_t i = 0; i < doneAt.size(); ++i) {
            EXPECT_NE(doneAt[i], -1) << "request " << i << " never finished";
            EXPECT_GE(doneAt[i], std::max(0, c.frames[i] - 1)) << "request " << i;
            EXPECT_LE(doneAt[i], c.frames[i] + 2) << "request " << i;
        }
        EXPECT_EQ(manager->GetAnimationState("DoorOpen"), c.finalValue);
        rt.StepFrames(OpenFrames + 2, Frame);
        EXPECT_NEAR(YawOf(*door), c.finalValue ? 90.0f : 0.0f, 1e-3f);
        const bool moved = std::any_of(c.frames.begin(), c.frames.end(), [](int f) { return f > 0; });
        if (!moved) EXPECT_NEAR(YawOf(*door), yawBefore, 1e-3f) << "no motion was asked for in the end";
    }
}

TEST_F(AnimationManagerTest, AMissingControllerOrParameterIsOneLineAndTheCallerGoesOn) {
    TalvexAnimation* unknown = AnimationAsset("Animations/unknown", "SunroofOpen", false, true);
    // In each of these failures the completion is still called, and at once. A caller that chains
    // work on it would otherwise be stuck.
    EXPECT_EQ(PlayAndCount(unknown), 0);
    EXPECT_EQ(log.Count("'SunroofOpen', which the car's controller does not have"), 1u);
    EXPECT_FALSE(manager->GetAnimationState("SunroofOpen"));
    EXPECT_EQ(PlayAndCount(nullptr), 0);

    // This takes the animator and the door with it, so the fixture's pointers to them must not be
    // used from here on.
    Engine::DestroyImmediate(car);
    EXPECT_EQ(PlayAndCount(open), 0);
    EXPECT_EQ(log.Count("no animation controller to play"), 1u);
    EXPECT_FALSE(manager->GetAnimationState("DoorOpen")) << "without a controller every parameter reads false";
    EXPECT_FALSE(manager->IsAnimating(0));
}

TEST_F(AnimationManagerTest, TheCarGoingAwayMidMotionEndsTheWait) {
    bool done = false;
    manager->PlayAnimation(open, [&] { done = true; });
    // Ten of the 64 frames leave the motion clearly unfinished when the car is destroyed.
    rt.StepFrames(10, Frame);
    ASSERT_FALSE(done);
    Engine::DestroyImmediate(car);
    // A single frame has to be enough for the manager to notice that its animator is gone and call
    // the completion.
    rt.Step(Frame);
    EXPECT_TRUE(done);
}

TEST_F(AnimationManagerTest, ThePlayCommandsWaitForTheMotionInTheirList) {
    // The list mixes both kinds of command, one a component on an object and one an asset, to show
    // that the executor waits for each alike.
    auto* command = Engine::CreateGameObject("Command")->AddComponent<PlayAnimationCommand>();
    command->Animation = open;
    auto commandSO = std::make_unique<PlayAnimationCommandSO>();
    commandSO->_animation = close;
    auto* so = static_cast<PlayAnimationCommandSO*>(Engine::Resources::Add("Commands/close", std::move(commandSO)));
    bool done = false;
    Commands::TalvexCommandExecutor::Instance()->ExecuteCommands(manager, {command, so}, [&] { done = true; });
    // 62 frames are fewer than the 64 the opening needs, so the second command cannot have set the
    // parameter to false yet.
    rt.StepFrames(OpenFrames - 2, Frame);
    EXPECT_FALSE(done);
    EXPECT_TRUE(manager->GetAnimationState("DoorOpen")) << "the close waits for the open to end";
    // That makes 102 frames in total: 96 for the two clips and six to spare for the frames lost
    // when a motion starts or its end is noticed.
    rt.StepFrames(CloseFrames + 8, Frame);
    EXPECT_TRUE(done);
    EXPECT_FALSE(manager->GetAnimationState("DoorOpen"));
    EXPECT_NEAR(YawOf(*door), 0.0f, 1e-3f);
}

TEST_F(AnimationManagerTest, AStateBehaviourIsFinishedOncePlayedThroughAndClearedOnEachEntry) {
    // The animator takes ownership of the behaviour, so the test asks for it back as a plain
    // pointer to read its flag.
    ASSERT_TRUE(animator->AddBehaviour(0, "Open", std::make_unique<TalvexAnimatorBehaviour>()));
    auto* behaviour = animator->GetBehaviour<TalvexAnimatorBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    manager->PlayAnimation(open);
    rt.StepFrames(OpenFrames / 2, Frame);
    EXPECT_FALSE(behaviour->_isFinished);
    // 65 frames in all, one more than the clip's length, to allow for the frame on which the state
    // is entered.
    rt.StepFrames(OpenFrames / 2 + 1, Frame);
    EXPECT_TRUE(behaviour->_isFinished) << "at 0.99 of the clip";
    // Open can only be entered again by way of Close, so the door has to shut before the second
    // play.
    ASSERT_GE(PlayAndCount(close), CloseFrames);
    manager->PlayAnimation(open);
    rt.StepFrames(2, Frame);
    EXPECT_FALSE(behaviour->_isFinished) << "entering the state again starts over";
}

// Clips that content gets wrong: keys out of order play in time order; a clip whose only track
// has no keys is one line from the clip, and the play ends instead of waiting for a motion.
TEST_F(AnimationManagerTest, BrokenClipsNeitherHangThePlayNorReachTheTransforms) {
    auto* controller = animator->controller.Get();
    auto* unsorted = Clip("Anim/Unsorted", 0, 45, 0.5f);
    // The key at 0.5 s now comes before the key at 0 s, as in a badly exported clip.
    std::swap(unsorted->tracks[0].keys[0], unsorted->tracks[0].keys[1]);
    auto empty = std::make_unique<Anim::AnimationClip>();
    empty->tracks.emplace_back().path = "Body/Door";
    auto* keyless = static_cast<Anim::AnimationClip*>(Engine::Resources::Add("Anim/Keyless", std::move(empty)));
    // State 1 is Open and state 2 is Close, as DoorController lists them.
    controller->layers[0].states[1].clip = unsorted;
    controller->layers[0].states[2].clip = keyless;
    // The clips were swapped inside a controller already in use, so it is set again for the
    // animator to start over with them.
    animator->SetController(controller);
    rt.Step(Frame);

    // The replacement opening clip lasts 0.5 s, the same 32 frames as the usual closing clip,
    // which is why CloseFrames is the bound for an opening here.
    EXPECT_GE(PlayAndCount(open), CloseFrames);
    EXPECT_NEAR(YawOf(*door), 45.0f, 1e-3f) << "the keys in time order";
    const int frames = PlayAndCount(close);
    // Zero or more excludes the -1 of a timeout, and at most 2 shows that the play did not wait
    // for a motion that cannot happen.
    EXPECT_GE(frames, 0);
    EXPECT_LE(frames, 2);
    EXPECT_EQ(log.Count("Anim/Keyless"), 1u) << log.Entries().size();
    EXPECT_TRUE(std::isfinite(YawOf(*door)));
}

}  // namespace
}  // namespace Talvex::Animations
