/*
 * Feeds the camera rig broken or degenerate scenes and checks that the output pose stays finite on
 * every frame. Each case starts with camera A live, spoils something through its setup function,
 * then raises B's priority so that the bad input passes through a blend as well as through B's own
 * stages. Afterwards B must be live, and the log must hold exactly the expected number of
 * warnings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/PathFollower.h"
#include "CamRig/SmoothPath.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Log.h"
#include "RigFixture.h"

using namespace CamRig;
using namespace CamRigTest;

namespace {
// NaN spreads through arithmetic and makes ordinary comparisons false, so a plain range check can
// let it through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Answers NaN for whichever axis is asked. The case only puts it on the same object as the
// pan/tilt stage and does not connect the two by hand.
struct NaNInput : Engine::Component, IAxisInputProvider {
    float GetAxisValue(int) override { return kNaN; }
};

struct BadCase {
    const char* name;
    // Builds the scene; the brain blends (linear, 0.5 s) between A and B once it is set up.
    std::function<void(Rig&, VirtualCamera* a, VirtualCamera* b)> setup;
    // The exact number of entries naming CamRig over all 60 frames: 1 means reported once and not
    // repeated, 0 means handled without a word.
    std::size_t logLines;
};
}  // namespace

// Whatever the input, the engine camera never gets a pose that is not a number, and
// content at fault is reported once, not every frame.
TEST(BadInput, NoPoseThatIsNotANumberReachesTheOutput) {
    const std::vector<BadCase> cases = {
        {"axis input not a number",
         [](Rig&, VirtualCamera*, VirtualCamera* b) {
             b->GetGameObject()->AddComponent<PanTiltStage>();
             b->GetGameObject()->AddComponent<NaNInput>();
         },
         1},
        {"camera on its look-at target",
         [](Rig& rig, VirtualCamera*, VirtualCamera* b) { b->LookAt = rig.Object("Target", b->GetTransform().Position()); },
         1},
        {"camera following itself",
         [](Rig&, VirtualCamera*, VirtualCamera* b) {
             b->GetGameObject()->AddComponent<FollowStage>();
             b->Follow = b->GetGameObject();
         },
         1},
        {"camera on its orbit target, sphere blend",
         [](Rig& rig, VirtualCamera* a, VirtualCamera* b) {
             auto* target = rig.Object("Target", {0, 0, 0});
             b->GetGameObject()->AddComponent<PanTiltStage>();
             // Distance 0 puts B right on the target, so there is no direction from the target for
             // the sphere blend to turn.
             b->GetGameObject()->AddComponent<FollowStage>()->CameraDistance = 0.0f;
             b->Follow = target;
             a->LookAt = target;
             a->Hint = b->Hint = BlendHint::SphericalPosition;
         },
         0},
        {"distance not a number",
         [](Rig& rig, VirtualCamera*, VirtualCamera* b) {
             b->GetGameObject()->AddComponent<FollowStage>()->CameraDistance = kNaN;
             b->Follow = rig.Object("Target", {0, 0, 0});
         },
         0},
        {"camera transform not a number",
         [](Rig&, VirtualCamera*, VirtualCamera* b) { b->GetTransform().SetPosition({kNaN, 0, 0}); },
         1},
        {"override returns a time not a number",
         [](Rig&, VirtualCamera*, VirtualCamera*) {
             SetBlendOverride([](VirtualCamera*, VirtualCamera*, const BlendDefinition& d, const Brain&) {
                 BlendDefinition out = d;
                 out.Time = kNaN;
                 return out;
             });
         },
         1},
        {"camera moved by a follower on an empty path",
         [](Rig& rig, VirtualCamera*, VirtualCamera* b) {
             // The path gets no points, and the follower's speed and position are NaN as well, yet
             // together they may cost only one line.
             auto* dolly = b->GetGameObject()->AddComponent<PathFollower>();
             dolly->Path = rig.Object("Path", {0, 0, 0})->AddComponent<SmoothPath>();
             dolly->Speed = kNaN;
             dolly->Position = kNaN;
         },
         1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Rig rig;
        rig.brain->DefaultBlend = {BlendStyle::Linear, 0.5f, {}};
        auto* a = rig.Camera("A", {0, 0, -10});
        auto* b = rig.Camera("B", {4, 1, -6}, 0);
        // One healthy frame makes A live first. The log capture starts after it but before the
        // setup, so warnings raised during setup count too.
        rig.Frames(1);
        Engine::LogCapture log;
        tc.setup(rig, a, b);
        b->Priority = 20;
        for (int f = 0; f < 60; ++f) {
            rig.Frames(1);
            // Checked both in the computed state and on the brain's own transform, where the pose
            // is applied. A failed ASSERT leaves the whole test, so later cases do not run.
            ASSERT_TRUE(Finite(rig.brain->Output())) << "frame " << f;
            ASSERT_TRUE(IsFinite(rig.brain->GetTransform().Position()));
            ASSERT_TRUE(IsFinite(rig.brain->GetTransform().Rotation()));
        }
        // Bad input must not keep a camera from going live: B still wins on priority.
        EXPECT_EQ(rig.brain->ActiveVirtualCamera(), b);
        EXPECT_EQ(log.Count("CamRig"), tc.logLines);
        for (const auto& e : log.Entries()) EXPECT_EQ(e.level, Engine::LogLevel::Warning) << e.message;
    }
}
