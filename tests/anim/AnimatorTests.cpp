/*
 * Runs the animator inside an engine runtime and checks states, poses, parameters, behaviours and
 * log lines after exact numbers of frames. Helpers build clips and controllers in memory, put an
 * animator on a small car with a Body/Door child, and read the door's rotation back in degrees. A
 * typical test sets a parameter, steps the runtime and compares the result with values worked out
 * from the 1/64 s frame. The last test loads the same kinds of objects from JSON files instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "Anim/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Routine.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "Engine/Time.h"

using namespace Anim;

namespace {

// Binary fractions keep frame sums exact, so frame counts below are exact too.
constexpr float Frame = 1.0f / 64.0f;

// Packs the rotation as x, y, z, w, the order the rotation keys use. 90 degrees gives about (0,
// 0.707, 0, 0.707).
glm::vec4 Yaw(float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    return {q.x, q.y, q.z, q.w};
}

// Inverts Yaw by doubling the half-angle held in y and w. It holds for turns about y alone; a tilt
// in x or z would go unseen.
float YawOf(const Engine::GameObject& g) {
    const glm::quat q = g.GetTransform().localRotation;
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

AnimationClip* AddClip(const std::string& path, std::vector<Track> tracks, bool loop = false) {
    auto clip = std::make_unique<AnimationClip>();
    clip->tracks = std::move(tracks);
    clip->loop = loop;
    return static_cast<AnimationClip*>(Engine::Resources::Add(path, std::move(clip)));
}

// Two linear keys make each pose easy to work out: 0 to 90 degrees over 1 s stands at 22.5 after
// 0.25 s. Equal angles give a constant pose.
Track Swing(const std::string& path, float fromDegrees, float toDegrees, float seconds = 1.0f) {
    Track t;
    t.path = path;
    t.property = TrackProperty::Rotation;
    t.interpolation = Interpolation::Linear;
    t.keys = {Key{0.0f, Yaw(fromDegrees), {}, {}}, Key{seconds, Yaw(toDegrees), {}, {}}};
    return t;
}

// A null clip makes a state without motion, whose normalised time reads 1.
State& AddState(Layer& layer, std::string name, AnimationClip* clip) {
    State& s = layer.states.emplace_back();
    s.name = std::move(name);
    s.clip = clip;
    return s;
}

// The defaults suit the door, whose transitions test DoorOpen with If or IfNot. Callers that
// compare numbers, with Greater or Equals, pass a threshold.
Transition When(std::string from, std::string to, float duration, ConditionMode mode, std::string parameter = "DoorOpen",
                float threshold = 0.0f) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.duration = duration;
    t.conditions.push_back(Condition{std::move(parameter), mode, threshold});
    return t;
}

// A door that rests closed, swings open over 1 s when "DoorOpen" is set and back when cleared.
AnimatorController* DoorController(float fade) {
    AnimationClip* open = AddClip("Anim/DoorOpen", {Swing("Body/Door", 0, 90)});
    AnimationClip* close = AddClip("Anim/DoorClose", {Swing("Body/Door", 90, 0)});
    auto c = std::make_unique<AnimatorController>();
    c->parameters.push_back(Parameter{"DoorOpen", ParameterType::Bool});
    // Kick and Speed drive none of the transitions below; the bad-input test uses them.
    c->parameters.push_back(Parameter{"Kick", ParameterType::Trigger});
    c->parameters.push_back(Parameter{"Speed", ParameterType::Float});
    Layer& layer = c->layers.emplace_back();
    layer.name = "Doors";
    layer.defaultState = "Idle";
    AddState(layer, "Idle", nullptr);
    AddState(layer, "Open", open);
    AddState(layer, "Close", close);
    // No transition leads back to Idle, so once it is left the door moves between Open and Close.
    // A fade of 0 switches at once.
    layer.transitions.push_back(When("Idle", "Open", fade, ConditionMode::If));
    layer.transitions.push_back(When("Close", "Open", fade, ConditionMode::If));
    layer.transitions.push_back(When("Open", "Close", fade, ConditionMode::IfNot));
    return static_cast<AnimatorController*>(Engine::Resources::Add("Anim/Door", std::move(c)));
}

struct Car {
    Engine::GameObject* root;
    Engine::GameObject* door;
    Animator* animator;
};

// The children are made before the controller is set, because clips name them by path from the
// animator's object and a path without an object is reported at that point.
Car MakeCar(AnimatorController* controller) {
    Car car;
    car.root = Engine::CreateGameObject("Car");
    car.door = car.root->CreateChild("Body")->CreateChild("Door");
    car.animator = car.root->AddComponent<Animator>();
    car.animator->SetController(controller);
    return car;
}

// GoogleTest builds a new fixture for each test, so the runtime is new each time and exists before
// the body makes clips or objects.
struct AnimatorTest : ::testing::Test {
    Engine::Runtime rt;
};

}  // namespace

TEST_F(AnimatorTest, AParameterChangeRunsItsTransitionWithACrossFade) {
    Car car = MakeCar(DoorController(0.25f));
    rt.StepFrames(3, Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(car.animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(YawOf(*car.door), 0.0f);

    car.animator->SetBool("DoorOpen", true);
    EXPECT_TRUE(car.animator->GetBool("DoorOpen"));
    rt.StepFrames(8, Frame);  // 0.125 s: halfway through the 0.25 s fade
    ASSERT_TRUE(car.animator->IsInTransition(0));
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Idle")) << "the source stays current while fading";
    EXPECT_EQ(car.animator->GetNextStateInfo(0).nameHash, StringToHash("Open"));
    // The target's clock starts with the fade, and its clip lasts 1 s, so 0.125 s reads as 0.125.
    EXPECT_FLOAT_EQ(car.animator->GetNextStateInfo(0).normalizedTime, 0.125f);
    // The rest pose blended half way towards the clip's pose at 0.125 s (11.25 degrees).
    EXPECT_NEAR(YawOf(*car.door), 11.25f * 0.5f, 1e-3f);

    // After 16 frames the fade is complete. Open becomes current with the 0.25 it gathered while
    // fading in, not from 0, and the pose is the clip's alone: 0.25 * 90 = 22.5 degrees.
    rt.StepFrames(8, Frame);
    EXPECT_FALSE(car.animator->IsInTransition(0));
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Open"));
    EXPECT_FLOAT_EQ(car.animator->GetCurrentStateInfo(0).normalizedTime, 0.25f);
    EXPECT_NEAR(YawOf(*car.door), 22.5f, 1e-3f);
}

// One clock setting and the frames it needs, 64 / (timeScale * speed): half time scale gives 64 /
// 0.5 = 128, double speed 64 / 2 = 32.
struct ProgressCase {
    const char* what;
    float timeScale;
    float speed;
    int frames;  // frames of 1/64 s until the 1 s clip's state reaches 1
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.what; }
};

class AnimatorProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(AnimatorProgress, TheWatchedStateReachesOneAfterTheClipsLength) {
    const ProgressCase& c = GetParam();
    Engine::Runtime rt;
    Car car = MakeCar(DoorController(0.0f));
    car.animator->speed = c.speed;
    Engine::Time::SetTimeScale(c.timeScale);
    car.animator->SetBool(StringToHash("DoorOpen"), true);
    // Stops one frame short to pin the exact frame: in the plain case the state stands at 63/64
    // here and at 64/64 after the next step.
    rt.StepFrames(c.frames - 1, Frame);
    StateInfo info = car.animator->GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Open")) << c.what;
    EXPECT_LT(info.normalizedTime, 1.0f) << c.what;
    // The animator's speed shortens the reported length, to 0.5 s at double speed; the time scale
    // leaves it at 1 s.
    EXPECT_FLOAT_EQ(info.length, 1.0f / c.speed) << c.what;
    rt.Step(Frame);
    info = car.animator->GetCurrentStateInfo(0);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.0f) << c.what;
    EXPECT_NEAR(YawOf(*car.door), 90.0f, 1e-3f) << c.what;
    // The clip does not loop, so its time runs on, to 74/64 in the plain case, while the pose
    // stays at the last key.
    rt.StepFrames(10, Frame);
    EXPECT_GT(car.animator->GetCurrentStateInfo(0).normalizedTime, 1.0f) << "a held state keeps counting";
    EXPECT_NEAR(YawOf(*car.door), 90.0f, 1e-3f) << "and holds the last pose";
}

INSTANTIATE_TEST_SUITE_P(Clock, AnimatorProgress,
                         ::testing::Values(ProgressCase{"plain", 1.0f, 1.0f, 64}, ProgressCase{"half time scale", 0.5f, 1.0f, 128},
                                           ProgressCase{"double speed", 1.0f, 2.0f, 32}));

namespace {
// How the configurator waits for a car motion: set the parameter, then wait (testing once
// per frame) for the layer's current state to start below 1 and to reach it again.
Engine::Routine SetAndWait(Animator& animator, bool value, int& framesWaited, bool& done) {
    animator.SetBool("DoorOpen", value);
    const std::uint64_t start = Engine::Time::FrameCount();
    // Idle has no motion and already reads 1, and it stays current through the fade. Without this
    // first wait the routine would end before the door has moved.
    co_await Engine::WaitUntil([&] { return animator.GetCurrentStateInfo(0).normalizedTime < 1.0f; });
    // Written as a negation, so a time that is not a number ends the wait too.
    co_await Engine::WaitUntil([&] { return !(animator.GetCurrentStateInfo(0).normalizedTime < 1.0f); });
    framesWaited = static_cast<int>(Engine::Time::FrameCount() - start);
    done = true;
}
}  // namespace

TEST_F(AnimatorTest, ARoutineWaitingOnTheWatchedStateSeesTheWholeMotion) {
    Car car = MakeCar(DoorController(0.25f));
    rt.StepFrames(2, Frame);
    EXPECT_FALSE(car.animator->GetCurrentStateInfo(0).normalizedTime < 1.0f) << "a state without motion is not animating";
    // The routine writes to these through references, so they have to live until it ends.
    int frames = 0;
    bool done = false;
    // The routine has to reach its first wait inside this call. Routines resume after the
    // animators, so a SetBool left to the first frame would miss that frame's update and the
    // motion would end one frame later.
    car.animator->StartRoutine(SetAndWait(*car.animator, true, frames, done));
    rt.StepFrames(63, Frame);
    EXPECT_FALSE(done) << "the fade (16 frames) and the rest of the 1 s clip (48 frames) are not over";
    rt.Step(Frame);
    EXPECT_TRUE(done);
    // Routines resume after the animators' updates, so the wait ends on the frame the state reaches 1.
    EXPECT_EQ(frames, 64);
    EXPECT_NEAR(YawOf(*car.door), 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, TogglingTheParameterBackInvertsTheMotion) {
    Car car = MakeCar(DoorController(0.0f));
    car.animator->SetBool("DoorOpen", true);
    rt.StepFrames(64, Frame);
    EXPECT_NEAR(YawOf(*car.door), 90.0f, 1e-3f);
    // The frame that switches already counts in the new state, so after 32 frames Close stands at
    // 0.5 and the door at 90 - 45 = 45 degrees.
    car.animator->SetBool("DoorOpen", false);
    rt.StepFrames(32, Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Close"));
    EXPECT_NEAR(YawOf(*car.door), 45.0f, 1e-3f);
    rt.StepFrames(32, Frame);
    EXPECT_NEAR(YawOf(*car.door), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(car.animator->GetCurrentStateInfo(0).normalizedTime, 1.0f);
    // And again: the close state's transition back to open.
    car.animator->SetBool("DoorOpen", true);
    rt.StepFrames(16, Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Open"));
    EXPECT_NEAR(YawOf(*car.door), 22.5f, 1e-3f);
}

TEST_F(AnimatorTest, TriggersAreConsumedAndNumbersCompare) {
    AnimationClip* kick = AddClip("Anim/Kick", {Swing("Body/Door", 0, 10, 0.25f)});
    auto c = std::make_unique<AnimatorController>();
    c->parameters = {Parameter{"Kick", ParameterType::Trigger}, Parameter{"Speed", ParameterType::Float},
                     Parameter{"Gear", ParameterType::Int}};
    Layer& layer = c->layers.emplace_back();
    AddState(layer, "Idle", nullptr);
    AddState(layer, "Kick", kick);
    AddState(layer, "Fast", nullptr);
    AddState(layer, "Reverse", nullptr);
    // A source of '*' matches whichever state is current, apart from the transition's own target.
    layer.transitions.push_back(When("*", "Kick", 0.0f, ConditionMode::If, "Kick"));
    layer.transitions.push_back(When("*", "Fast", 0.0f, ConditionMode::Greater, "Speed", 5.0f));
    layer.transitions.push_back(When("*", "Reverse", 0.0f, ConditionMode::Equals, "Gear", -1.0f));
    // Needs no condition. The exit time is normalised, so 1 means the whole 0.25 s of the kick
    // clip, or 16 frames.
    Transition back;
    back.from = "Kick";
    back.to = "Idle";
    back.duration = 0.0f;
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    layer.transitions.push_back(back);
    Car car = MakeCar(static_cast<AnimatorController*>(Engine::Resources::Add("Anim/Kicker", std::move(c))));

    car.animator->SetTrigger("Kick");
    rt.Step(Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Kick"));
    EXPECT_FALSE(car.animator->GetBool("Kick")) << "the transition used the trigger up";
    // With the step above this makes 17 frames, one more than the clip needs. Idle then stays
    // current because the trigger is used up.
    rt.StepFrames(16, Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Idle")) << "left on its exit time, without a condition";

    car.animator->SetFloat("Speed", 5.0f);
    rt.Step(Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Idle")) << "5 is not greater than 5";
    car.animator->SetFloat("Speed", 5.5f);
    rt.Step(Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Fast"));
    rt.StepFrames(3, Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Fast")) << "any-state transitions skip their own target";
    // Speed still holds 5.5. In Fast its own transition is skipped, which lets Reverse match; from
    // Reverse the Speed condition would hold again, so the state is read after a single step.
    car.animator->SetInteger("Gear", -1);
    rt.Step(Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Reverse"));
    EXPECT_EQ(car.animator->GetInteger("Gear"), -1);
}

namespace {
// Writes enter and exit calls to a list that several recorders share, which shows their order
// across states; the tag tells them apart. The list is not owned and is used without a null check,
// so it must be set before the first callback.
struct Recorder : StateBehaviour {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    float lastUpdate = -1.0f;
    void OnStateEnter(Animator&, const StateInfo& info, int layer) override {
        log->push_back(tag + " enter " + std::string(info.name) + " " + std::to_string(layer));
    }
    void OnStateUpdate(Animator&, const StateInfo& info, int) override { lastUpdate = info.normalizedTime; }
    void OnStateExit(Animator&, const StateInfo& info, int) override { log->push_back(tag + " exit " + std::string(info.name)); }
};
}  // namespace

TEST_F(AnimatorTest, BehavioursSeeEnterUpdateAndExitInOrder) {
    Car car = MakeCar(DoorController(0.25f));
    std::vector<std::string> log;
    auto open = std::make_unique<Recorder>();
    open->log = &log;
    open->tag = "a";
    // Taken before the move, because AddBehaviour receives the ownership and lastUpdate is still
    // read later.
    Recorder* opened = open.get();
    ASSERT_TRUE(car.animator->AddBehaviour(0, "Open", std::move(open)));
    auto idle = std::make_unique<Recorder>();
    idle->log = &log;
    idle->tag = "b";
    ASSERT_TRUE(car.animator->AddBehaviour(0, "Idle", std::move(idle)));
    EXPECT_FALSE(car.animator->AddBehaviour(0, "Nowhere", std::make_unique<Recorder>()));
    EXPECT_FALSE(car.animator->AddBehaviour(3, "Open", std::make_unique<Recorder>()));
    EXPECT_EQ(car.animator->GetBehaviour<Recorder>(), car.animator->GetBehaviour<Recorder>());

    // Both recorders are attached before this first step; one added later would miss the entry
    // into Idle.
    rt.Step(Frame);
    EXPECT_EQ(log, (std::vector<std::string>{"b enter Idle 0"})) << "the default state is entered on the first update";
    car.animator->SetBool("DoorOpen", true);
    rt.Step(Frame);
    EXPECT_EQ(log.back(), "a enter Open 0") << "the target is entered when the fade begins";
    EXPECT_FLOAT_EQ(opened->lastUpdate, Frame) << "and updated while fading in";
    rt.StepFrames(15, Frame);
    EXPECT_EQ(log.back(), "b exit Idle") << "the source is left when the fade ends";
    // 1 + 15 + 48 = 64 frames bring the 1 s clip to 1. DoorOpen stays set, so Open is not left and
    // the log keeps its three lines.
    rt.StepFrames(48, Frame);
    EXPECT_FLOAT_EQ(opened->lastUpdate, 1.0f);
    EXPECT_EQ(log.size(), 3u);
}

namespace {
// Swaps the animator's controller from inside a callback of the running update.
struct Swapper : StateBehaviour {
    AnimatorController* other = nullptr;
    void OnStateEnter(Animator& animator, const StateInfo&, int) override { animator.SetController(other); }
};
}  // namespace

TEST_F(AnimatorTest, AControllerSwappedFromABehaviourTakesOverOnTheNextUpdate) {
    AnimatorController* door = DoorController(0.0f);
    auto c = std::make_unique<AnimatorController>();
    AddState(c->layers.emplace_back(), "Ajar", AddClip("Anim/Ajar", {Swing("Body/Door", 30, 30)}));
    auto* ajar = static_cast<AnimatorController*>(Engine::Resources::Add("Anim/AjarController", std::move(c)));
    Car car = MakeCar(door);
    auto swapper = std::make_unique<Swapper>();
    swapper->other = ajar;
    car.animator->AddBehaviour(0, "Open", std::move(swapper));
    car.animator->SetBool("DoorOpen", true);
    // Enters Open, whose callback sets the new controller while the update is still running. The
    // handle shows the change straight away; state and pose are checked after another step.
    rt.Step(Frame);
    EXPECT_EQ(car.animator->controller.Get(), ajar);
    rt.Step(Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Ajar"));
    EXPECT_NEAR(YawOf(*car.door), 30.0f, 1e-3f);
    EXPECT_FALSE(car.animator->HasParameter("DoorOpen"));
}

TEST_F(AnimatorTest, PlayJumpsWithoutFadeAndLoopingClipsWrapTheirPose) {
    AnimationClip* spin = AddClip("Anim/Spin", {Swing("Body/Door", 0, 80, 1.0f)}, true);
    auto c = std::make_unique<AnimatorController>();
    Layer& layer = c->layers.emplace_back();
    layer.name = "Base";
    AddState(layer, "Idle", nullptr);
    AddState(layer, "Spin", spin);
    Car car = MakeCar(static_cast<AnimatorController*>(Engine::Resources::Add("Anim/Spinner", std::move(c))));
    EXPECT_EQ(car.animator->GetLayerIndex("Base"), 0);
    EXPECT_EQ(car.animator->GetLayerIndex("Other"), -1);
    // Takes effect without a step, so the state can be read straight after the call.
    car.animator->Play("Spin", 0, 0.5f);
    EXPECT_FLOAT_EQ(car.animator->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    // 64 frames add 1.0 to the 0.5. The reported time counts on to 1.5, while the looping pose
    // uses the fraction: 0.5 * 80 = 40 degrees. A held clip would stand at 80.
    rt.StepFrames(64, Frame);
    const StateInfo info = car.animator->GetCurrentStateInfo(0);
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f);
    EXPECT_NEAR(YawOf(*car.door), 40.0f, 1e-3f);
}

TEST_F(AnimatorTest, LaterLayersBlendOverEarlierOnesByWeight) {
    AnimationClip* base = AddClip("Anim/Base", {Swing("Body/Door", 40, 40)});
    AnimationClip* over = AddClip("Anim/Over", {Swing("Body/Door", 80, 80)});
    auto c = std::make_unique<AnimatorController>();
    AddState(c->layers.emplace_back(), "Base", base);
    Layer& top = c->layers.emplace_back();
    top.weight = 0.5f;
    AddState(top, "Over", over);
    Car car = MakeCar(static_cast<AnimatorController*>(Engine::Resources::Add("Anim/Layers", std::move(c))));
    // The top layer is blended over the pose below it: 40 + 0.5 * (80 - 40) = 60 degrees. Both
    // clips hold a constant angle, so the time plays no part.
    rt.Step(Frame);
    EXPECT_NEAR(YawOf(*car.door), 60.0f, 1e-3f);
    EXPECT_EQ(car.animator->LayerCount(), 2);
}

TEST_F(AnimatorTest, BadInputIsLoggedOnceAndNeverReachesATransform) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Engine::LogCapture log;
    AnimatorController* controller = DoorController(0.0f);
    // A second clip with the failures content can hold: no keys, unsorted keys, a NaN key, a path no child has.
    Track empty;
    empty.path = "Body/Door";
    empty.property = TrackProperty::Position;
    // After the swap, 90 degrees at 1 s comes before 0 degrees at 0 s. With the NaN key dropped
    // and the order restored, a plain swing from 0 to 90 remains.
    Track unsorted = Swing("Body/Door", 0, 90);
    std::swap(unsorted.keys[0], unsorted.keys[1]);
    unsorted.keys.push_back(Key{0.5f, glm::vec4(nan), {}, {}});
    AnimationClip* bad = AddClip("Anim/Bad", {empty, unsorted, Swing("Body/Hood", 0, 10)});
    AddState(controller->layers[0], "Bad", bad);
    controller->layers[0].transitions.push_back(When("*", "Bad", nan, ConditionMode::If, "Kick"));
    controller->layers[0].transitions.push_back(When("*", "Open", 0.0f, ConditionMode::If, "NoSuchParameter"));
    controller->layers[0].transitions.push_back(When("*", "Nowhere", 0.0f, ConditionMode::If, "Kick"));
    // Nothing says when this transition should fire, so it is expected to be reported.
    Transition always;
    always.from = "Idle";
    always.to = "Open";
    controller->layers[0].transitions.push_back(always);

    // Setting the controller is what checks the content: the lines below are expected before any
    // frame has run.
    Car car = MakeCar(controller);
    EXPECT_EQ(log.Count("Animation clip 'Anim/Bad'"), 1u);
    EXPECT_EQ(log.Count("with controller 'Anim/Door'"), 1u) << "one line for everything the controller gets wrong";
    EXPECT_TRUE(log.Contains("duration is not a length of time"));
    EXPECT_TRUE(log.Contains("unknown parameter 'NoSuchParameter'"));
    EXPECT_TRUE(log.Contains("'Nowhere'"));
    EXPECT_TRUE(log.Contains("no child object at 'Body/Hood'"));
    EXPECT_TRUE(log.Contains("'Idle' -> 'Open' has neither conditions nor an exit time"));

    log.Clear();
    car.animator->SetBool("DoesNotExist", true);
    car.animator->SetBool("DoesNotExist", true);
    EXPECT_FALSE(car.animator->GetBool("DoesNotExist"));
    car.animator->SetFloat(StringToHash("Missing"), 1.0f);
    EXPECT_EQ(log.Count("no parameter 'DoesNotExist'"), 1u) << "an unknown name is reported once";
    EXPECT_EQ(log.Count("no parameter with hash"), 1u);
    // Speed was not set before, so reading 0 shows that the NaN was dropped and not stored.
    car.animator->SetFloat("Speed", nan);
    EXPECT_EQ(car.animator->GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(log.Contains("'Speed' ignores a value that is not a number"));
    // Three calls that must leave the animator in Idle: an unknown state, a NaN time step and a
    // negative one.
    car.animator->Play("Nowhere");
    car.animator->Advance(nan);
    car.animator->Advance(-1.0f);
    EXPECT_FLOAT_EQ(car.animator->GetCurrentStateInfo(0).normalizedTime, 1.0f) << "Idle has no motion";
    EXPECT_FALSE(car.animator->GetCurrentStateInfo(7).nameHash) << "a missing layer reads empty";

    // The NaN-length transition switches at once; the bad clip plays its sorted, finite keys.
    car.animator->SetTrigger("Kick");
    // With the NaN duration taken as no fade, all 32 frames count in Bad, which is half of its 1 s
    // clip.
    rt.StepFrames(32, Frame);
    EXPECT_TRUE(car.animator->GetCurrentStateInfo(0).IsName("Bad"));
    const Engine::Transform& tr = car.door->GetTransform();
    EXPECT_TRUE(std::isfinite(tr.localRotation.w) && std::isfinite(tr.localPosition.x));
    EXPECT_NEAR(YawOf(*car.door), 45.0f, 1e-3f) << "its keys, put back in order, run from 0 to 90 degrees";

    // A destroyed controller leaves the animator idle, not dangling.
    Engine::DestroyImmediate(controller);
    // Layers and parameters go with the controller, so GetBool gives false, as it does for an
    // unknown name.
    rt.StepFrames(2, Frame);
    EXPECT_EQ(car.animator->LayerCount(), 0);
    EXPECT_FALSE(car.animator->GetBool("DoorOpen"));
}

TEST_F(AnimatorTest, AnOverflowingFrameKeepsTheLastFinitePose) {
    // Finite keys whose Hermite sum overflows a float in mid-segment: 3e38 * (1 + s - s^2).
    Track wild;
    wild.path = "Body/Door";
    wild.property = TrackProperty::Position;
    wild.interpolation = Interpolation::Cubic;
    // Halfway, the formula gives 3e38 * 1.25 = 3.75e38, above the largest float of about 3.4e38,
    // although each key is finite.
    wild.keys = {Key{0.0f, glm::vec4(3e38f), {}, glm::vec4(3e38f)}, Key{1.0f, glm::vec4(3e38f), glm::vec4(-3e38f), {}}};
    auto c = std::make_unique<AnimatorController>();
    AddState(c->layers.emplace_back(), "Wild", AddClip("Anim/Wild", {wild}));
    Car car = MakeCar(static_cast<AnimatorController*>(Engine::Resources::Add("Anim/WildController", std::move(c))));
    // A step of no length still enters the state and writes its pose at time 0, which is exactly
    // the first key.
    rt.Step(0.0f);
    EXPECT_EQ(car.door->GetTransform().localPosition, glm::vec3(3e38f));
    // By the formula the sum first passes the float limit on frame 11, at s = 11/64, with about
    // 3.43e38. From there to s = 0.5 the position must stay finite.
    rt.StepFrames(32, Frame);
    const glm::vec3 p = car.door->GetTransform().localPosition;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

namespace Fixture {
// A behaviour authored in content, with state of its own per animator.
struct CountingBehaviour : StateBehaviour {
    int step = 1;
    // Grows by step, so a single entry with the step of 5 from the JSON gives 5, which also shows
    // that step was read.
    int entered = 0;
    void OnStateEnter(Animator&, const StateInfo&, int) override { entered += step; }
    template <class V>
    void Visit(V& v) {
        v("step", step);
    }
};
}  // namespace Fixture
ENGINE_TYPE(Fixture::CountingBehaviour, Anim::StateBehaviour);

TEST(AnimatorContent, ControllerClipsAndTemplateLoadFromJson) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() /
                          ("talvex-anim-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is loaded.
        std::ofstream(root / rel) << text;
    };
    // Rotation values come in two forms: three numbers are Euler degrees, four a quaternion in x,
    // y, z, w order. The rotation keys are out of time order, which the log check below relies on.
    write("Anim/TrunkOpen.json", R"({"$type": "AnimationClip", "tracks": [
        {"path": "Trunk", "property": "Rotation", "interpolation": "Linear",
         "keys": [{"time": 1, "value": [-60, 0, 0]}, {"time": 0, "value": [0, 0, 0, 1]}]},
        {"path": "Trunk", "property": "Position", "interpolation": "Step",
         "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.5, "value": [0, 2, 0]}]}]})");
    // The layer names no default state, so the animator has to start in Shut, the first one
    // listed, for the only transition to fire.
    write("Anim/Trunk.json", R"({"$type": "AnimatorController",
        "parameters": [{"name": "TrunkOpen", "type": "Bool"}],
        "layers": [{"name": "Trunk", "states": [
            {"name": "Shut"},
            {"name": "Open", "clip": {"$ref": "Anim/TrunkOpen"}, "behaviours": [{"$type": "CountingBehaviour", "step": 5}]}],
          "transitions": [{"from": "Shut", "to": "Open", "duration": 0, "conditions": [{"parameter": "TrunkOpen", "mode": "If"}]}]}]})");
    write("Templates/Car.json", R"({"$type": "GameObject", "name": "Car",
        "components": [{"$type": "Animator", "controller": {"$ref": "Anim/Trunk"}}],
        "children": [{"name": "Trunk"}]})");
    {
        // The inner scope ends the runtime before its content folder is removed.
        Engine::Runtime rt(Engine::RuntimeOptions{root});
        Engine::LogCapture log;
        auto* proto = Engine::Resources::Load<Engine::GameObject>("Templates/Car");
        ASSERT_NE(proto, nullptr);
        Engine::GameObject* a = Engine::Instantiate(*proto);
        Engine::GameObject* b = Engine::Instantiate(*proto);
        // Two cars share the clip, yet its problem is reported once.
        EXPECT_EQ(log.Count("Animation clip 'Anim/TrunkOpen': track 'Trunk' (Rotation) keys are not in time order"), 1u);
        auto* animA = a->GetComponent<Animator>();
        auto* animB = b->GetComponent<Animator>();
        ASSERT_TRUE(animA && animB);
        animA->SetBool("TrunkOpen", true);
        // 32 frames are 0.5 s: half of the turn to -60 degrees, and exactly the time of the second
        // step key, so y is already 2.
        rt.StepFrames(32, Frame);
        const Engine::Transform& trunk = a->Find("Trunk")->GetTransform();
        const glm::vec3 axis = glm::axis(trunk.localRotation);
        // glm::angle gives the size of the turn without a sign; the direction lies in the axis,
        // hence the absolute value in the next check.
        EXPECT_NEAR(glm::degrees(glm::angle(trunk.localRotation)), 30.0f, 1e-3f);
        EXPECT_NEAR(std::abs(axis.x), 1.0f, 1e-5f) << "Euler degrees about x";
        EXPECT_EQ(trunk.localPosition, glm::vec3(0, 2, 0)) << "step keys jump at their time";
        auto* countA = animA->GetBehaviour<Fixture::CountingBehaviour>();
        auto* countB = animB->GetBehaviour<Fixture::CountingBehaviour>();
        ASSERT_TRUE(countA && countB);
        EXPECT_NE(countA, countB) << "each animator has its own copy";
        EXPECT_EQ(countA->entered, 5);
        EXPECT_EQ(countB->entered, 0);
        // Shut has no clip, so this trunk does not even take the first position key, whose y is 1.
        EXPECT_EQ(b->Find("Trunk")->GetTransform().localPosition, glm::vec3(0)) << "the other car did not move";
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    }
    fs::remove_all(root);
}
