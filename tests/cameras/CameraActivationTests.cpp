// A camera's activation and release lists, run through the command executor the way the view's
// camera component runs them, and the camera-activation command that makes a virtual camera live.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraWorld.h"
#include "Engine/Log.h"
#include "Engine/Time.h"
#include "commands/TalvexCommand.h"

namespace Talvex::Cameras {
namespace {

using namespace Testing;

// Shared by the wait commands and the test callbacks, so entries from both end up in one order
// that a test can compare. ActivationWorld empties it, so build the world before anything writes
// here.
std::vector<std::string> g_trace;

class WaitFramesCommand : public Commands::TalvexCommand {
public:
    std::string label;
    int frames = 1;
    // Each pass of the loop suspends for one frame, so the two entries lie `frames` frames apart.
    // With `frames` at 0 both are written without a suspension between them.
    Engine::Routine ExecuteRoutine() override {
        g_trace.push_back(label + ".begin");
        for (int i = 0; i < frames; ++i) co_await Engine::WaitForNextFrame();
        g_trace.push_back(label + ".end");
    }
};

struct ActivationWorld : CameraWorld {
    ActivationWorld() {
        g_trace.clear();
        // Half a second of linear blend is 30 steps of kFrame. The frame counts in the tests below
        // rest on this value.
        brain->DefaultBlend = {CamRig::BlendStyle::Linear, 0.5f, {}};
    }
    WaitFramesCommand* Wait(TalvexCamera* on, const std::string& label, int frames) {
        auto* c = on->GetGameObject()->AddComponent<WaitFramesCommand>();
        c->label = label;
        c->frames = frames;
        return c;
    }
};

TEST(TalvexCamera, ActivationRunsItsListAndCompletesWhenTheBlendHasEnded) {
    ActivationWorld w;
    auto a = w.Camera("A", {0, 0, 0});
    auto b = w.Camera("B", {4, 0, 0});
    a.root->Activate();
    w.Frames(2);
    ASSERT_EQ(w.brain->ActiveVirtualCamera(), a.cam);

    // Camera() has already put the activation command in the list. The wait goes in front of it,
    // so B cannot become live until the three frames of preparation have passed.
    b.root->ActivationCommands.insert(b.root->ActivationCommands.begin(), w.Wait(b.root, "prepare", 3));
    int completions = 0;
    std::uint64_t completedAt = 0;
    const auto start = Engine::Time::FrameCount();
    b.root->Activate([&] {
        ++completions;
        completedAt = Engine::Time::FrameCount();
    });
    // Frame 20 falls inside the blend: 3 frames of preparation and about 17 of the 30 blend
    // frames. The next 30 frames pass the end, which is due between frames 33 and 35.
    w.Frames(20);
    EXPECT_EQ(completions, 0) << "the 0.5 s blend is still running";
    EXPECT_TRUE(w.brain->IsBlending());
    w.Frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), b.cam);
    EXPECT_FALSE(w.brain->IsBlending());
    // 3 frames of preparation, then 30 frames of blend; the command sees the end a frame later.
    EXPECT_GE(completedAt - start, 33u);
    EXPECT_LE(completedAt - start, 35u);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"prepare.begin", "prepare.end"}));
}

TEST(TalvexCamera, ReleaseBeforeActivationAsTheViewCameraDoesIt) {
    ActivationWorld w;
    auto a = w.Camera("A", {0, 0, 0});
    auto b = w.Camera("B", {0, 0, 3});
    // The release takes two frames, long enough for the check after one frame to find A still
    // live.
    a.root->DeactivationCommands = {w.Wait(a.root, "release A", 2)};
    a.root->Activate();
    w.Frames(2);

    bool done = false;
    a.root->Deactivate([&] {
        g_trace.push_back("A released");
        // B is activated from A's completion callback, which is what puts the two lists in
        // sequence. Starting both side by side would let B take over while A's release is still
        // waiting.
        b.root->Activate([&] { done = true; });
    });
    w.Frames(1);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), a.cam) << "B waits for A's release";
    w.Frames(60);
    EXPECT_TRUE(done);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), b.cam);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"release A.begin", "release A.end", "A released"}));
}

TEST(TalvexCamera, EmptyListsCompleteAtOnceAndNoCallbackJustRunsThem) {
    ActivationWorld w;
    auto a = w.Camera("A", {0, 0, 0});
    bool done = false;
    // Camera() fills only the activation list, so the release list is empty here. No frame is
    // stepped before the check: a caller must expect its callback to run before Deactivate
    // returns.
    a.root->Deactivate([&] { done = true; });
    EXPECT_TRUE(done) << "completes inside the call";
    a.root->Activate();
    w.Frames(2);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), a.cam);
}

TEST(TalvexCamera, InitFindsTheFirstVirtualCameraBelowAndToleratesNone) {
    ActivationWorld w;
    auto a = w.Camera("A", {0, 0, 0});
    // Switched off before Init runs, so a search that skips inactive children would leave the
    // field empty.
    a.cam->GetGameObject()->SetActive(false);
    EXPECT_FALSE(a.root->CamRigVirtualCamera);
    w.rt.Step(kFrame);
    a.root->StartRoutine(a.root->Init());
    EXPECT_EQ(a.root->CamRigVirtualCamera.Get(), a.cam) << "inactive ones count";

    auto* bare = Engine::CreateGameObject("Bare")->AddComponent<TalvexCamera>();
    bare->StartRoutine(bare->Init());
    EXPECT_FALSE(bare->CamRigVirtualCamera);
    EXPECT_EQ(TalvexCamera::Of(a.cam), a.root);
}

TEST(ActivateCamRigCameraCommand, TheLastActivatedIsActiveAndTheOneBeforeGoesBack) {
    ActivationWorld w;
    const auto& camera = w.Constants().Camera;
    auto a = w.Camera("A", {0, 0, 0});
    auto b = w.Camera("B", {0, 0, 5});
    a.root->Activate();
    // 40 frames cover the 30-frame blend with some to spare.
    w.Frames(40);
    EXPECT_EQ(a.cam->Priority, camera.ActivePriority);
    // B's own command instance demotes A: the record is class-wide.
    b.root->Activate();
    w.Frames(40);
    EXPECT_EQ(a.cam->Priority, camera.InactivePriority);
    EXPECT_EQ(b.cam->Priority, camera.ActivePriority);
    EXPECT_EQ(ActivateCamRigCameraCommand::ActiveCamRigCamera(), b.cam);
    // B is now both the recorded camera and the one being activated. Demoting the recorded camera
    // after raising the new one would leave B at InactivePriority, so the repeat must keep B at
    // ActivePriority.
    b.root->Activate();
    w.Frames(2);
    EXPECT_EQ(b.cam->Priority, camera.ActivePriority);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), b.cam);
}

TEST(ActivateCamRigCameraCommand, MissingCameraOrBrainIsOneLineAndTheListGoesOn) {
    ActivationWorld w;
    auto a = w.Camera("A", {0, 0, 0});
    // Takes away the reference that Camera() set. The command must then log one error naming the
    // root object, "Camera A", and still end, or the completion callback would not come.
    a.activate->_camera.Reset();
    Engine::LogCapture log;
    bool done = false;
    a.root->Activate([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Camera A"));

    log.Clear();
    // The brain goes before B is built, and w.brain must not be used from here on. The log was
    // cleared above, so the single error counted below belongs to this second case.
    Engine::DestroyImmediate(w.brain);
    auto b = w.Camera("B", {0, 0, 0});
    done = false;
    b.root->Activate([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace Talvex::Cameras
