/*
 * Runs small scenes through the brain to pin down which virtual camera it shows and how it blends
 * from one to the next. The usual pattern creates A at the fixture's default priority and B below
 * it, steps one frame so that A cuts in, then raises B's priority to start a blend. The frame that
 * makes the switch still shows the old pose at progress 0, so frame counts here are one more than
 * the blend time they test: at 60 frames per second, 31 frames reach the middle of a one-second
 * blend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Log.h"
#include "Engine/Time.h"
#include "RigFixture.h"

using namespace CamRig;
using namespace CamRigTest;

namespace {

// One table row. The optional `then` step runs once the cameras exist but before the first frame,
// so the brain sees only the final state; a null function means there is no such step.
struct PriorityCase {
    const char* name;
    std::vector<int> priorities;  // cameras c0, c1, ... enabled in this order
    std::function<void(std::vector<VirtualCamera*>&)> then;
    int expected;  // index of the live camera
};

}  // namespace

// Activation order matters only between equal priorities. With {10, 10}, c1 leads because it was
// enabled last; switching c0 off and on makes c0 the latest, so index 0 is expected. With {10,
// 11}, moving c0 to the top changes nothing, as 11 still beats 10.
TEST(Priority, HighestLiveCameraWinsAndTiesGoToTheMostRecentActivation) {
    const std::vector<PriorityCase> cases = {
        {"highest priority", {10, 11, 10}, nullptr, 1},
        {"tie: last enabled", {10, 10, 10}, nullptr, 2},
        {"tie: moved to the top of its group", {10, 10, 10}, [](auto& c) { c[0]->MoveToTopOfPriorityGroup(); }, 0},
        {"moving to the top does not beat a higher priority", {10, 11}, [](auto& c) { c[0]->MoveToTopOfPriorityGroup(); }, 1},
        {"disabled camera is not live", {12, 10}, [](auto& c) { c[0]->SetEnabled(false); }, 1},
        {"re-enabled camera is the most recent", {10, 10},
         [](auto& c) { c[0]->SetEnabled(false); c[0]->SetEnabled(true); }, 0},
        {"camera on an inactive object is not live", {10, 12}, [](auto& c) { c[1]->GetGameObject()->SetActive(false); }, 0},
        {"priority raised at run time", {10, 10}, [](auto& c) { c[0]->Priority = 11; }, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Ties depend on the order of activation, so each row builds its own Rig instead of
        // sharing cameras with the row before.
        Rig rig;
        std::vector<VirtualCamera*> cams;
        for (std::size_t i = 0; i < tc.priorities.size(); ++i)
            cams.push_back(rig.Camera("c" + std::to_string(i), glm::vec3(float(i), 0, 0), tc.priorities[i]));
        if (tc.then) tc.then(cams);
        rig.Frames(1);
        // The global query, the brain's own answer and the camera's live flag must agree on the
        // same camera.
        EXPECT_EQ(HighestPriorityCamera(), cams[static_cast<std::size_t>(tc.expected)]);
        EXPECT_EQ(rig.brain->ActiveVirtualCamera(), cams[static_cast<std::size_t>(tc.expected)]);
        EXPECT_TRUE(cams[static_cast<std::size_t>(tc.expected)]->IsLive());
        // This asks about c0 even in rows where it is disabled or outranked: finding the brain for
        // a camera does not depend on the camera being live.
        EXPECT_EQ(Brain::FindBrainFor(*cams[0]), rig.brain);
    }
}

TEST(Blend, ProgressOverFramesEventsAndTheEndPose) {
    Rig rig;
    rig.brain->DefaultBlend = {BlendStyle::Linear, 1.0f, {}};
    auto* a = rig.Camera("A", {0, 0, -10});
    auto* b = rig.Camera("B", {10, 0, -10}, 5);
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> activated;
    std::vector<VirtualCamera*> finished;
    // Both handlers are added before the first frame, because A's activation in that frame is
    // already an event the test counts. The address of each result vector serves as its handler's
    // key.
    rig.brain->CameraActivated.Add(Engine::EventKey::Tag(&activated),
                                   [&](VirtualCamera* in, VirtualCamera* out) { activated.emplace_back(in, out); });
    rig.brain->BlendFinished.Add(Engine::EventKey::Tag(&finished), [&](VirtualCamera* c) { finished.push_back(c); });

    rig.Frames(1);
    ASSERT_EQ(activated.size(), 1u);
    // The cast gives this pair the same type as the stored pairs; a bare nullptr would be deduced
    // as a different type.
    EXPECT_EQ(activated[0], std::make_pair(a, static_cast<VirtualCamera*>(nullptr))) << "the first camera cuts in";
    EXPECT_FALSE(rig.brain->IsBlending());
    EXPECT_EQ(rig.Position(), glm::vec3(0, 0, -10));
    EXPECT_EQ(rig.brain->GetTransform().Position(), glm::vec3(0, 0, -10)) << "the engine camera object follows";

    // B has waited at 5 against A's 10. Raising it to 20 takes effect in the next frame, where the
    // brain compares priorities again.
    b->Priority = 20;
    rig.Frames(1);
    EXPECT_EQ(activated.back(), std::make_pair(b, a));
    EXPECT_TRUE(rig.brain->IsBlending());
    EXPECT_FLOAT_EQ(rig.brain->BlendProgress(), 0.0f) << "the switching frame still shows the old pose";
    EXPECT_TRUE(a->IsLive()) << "the outgoing camera is live while it blends out";

    // Thirty frames of 1/60 s after the switching frame make 0.5 s of a 1 s linear blend, so x is
    // half way from 0 to 10.
    rig.Frames(30);
    EXPECT_NEAR(rig.brain->BlendProgress(), 0.5f, 1e-4f);
    EXPECT_NEAR(rig.Position().x, 5.0f, 1e-3f);
    EXPECT_TRUE(finished.empty());

    // Frame 59 must still be blending and frame 60 must end it, which catches a blend that
    // finishes one frame early or late.
    rig.Frames(29);
    EXPECT_TRUE(rig.brain->IsBlending());
    rig.Frames(1);
    EXPECT_FALSE(rig.brain->IsBlending());
    EXPECT_FLOAT_EQ(rig.brain->BlendProgress(), 1.0f);
    EXPECT_EQ(rig.Position(), glm::vec3(10, 0, -10));
    EXPECT_EQ(finished, std::vector<VirtualCamera*>{b});
    EXPECT_FALSE(a->IsLive());
    // A finished blend must not report again while its camera simply stays live.
    rig.Frames(5);
    EXPECT_EQ(finished.size(), 1u) << "one end per blend";
}

TEST(Blend, StylesShapeTheWeight) {
    // Weight at a quarter of the blend time for each style.
    const std::vector<std::pair<BlendStyle, float>> cases = {
        {BlendStyle::Linear, 0.25f},   {BlendStyle::EaseInOut, 0.15625f}, {BlendStyle::EaseIn, 0.109375f},
        {BlendStyle::EaseOut, 0.296875f}, {BlendStyle::HardIn, 0.015625f}, {BlendStyle::HardOut, 0.578125f},
    };
    // The weights can be checked by hand at t = 0.25: EaseInOut is 3t² - 2t³ = 0.1875 - 0.03125 =
    // 0.15625, HardIn is t³ = 0.015625, and HardOut is 1 - 0.75³ = 0.578125.
    for (auto [style, weight] : cases) {
        SCOPED_TRACE(static_cast<int>(style));
        Rig rig;
        rig.brain->DefaultBlend = {style, 1.0f, {}};
        rig.Camera("A", {0, 0, 0});
        auto* b = rig.Camera("B", {8, 0, 0}, 0);
        rig.Frames(1);
        b->Priority = 20;
        // One switching frame and 15 blending frames give 15/60 = 0.25 of the second.
        rig.Frames(16);
        EXPECT_NEAR(rig.brain->BlendWeight(), weight, 1e-4f);
        EXPECT_NEAR(rig.Position().x, 8.0f * weight, 1e-3f);
    }
}

TEST(Blend, CustomCurveAndCustomListChooseTheDefinition) {
    Rig rig;
    rig.brain->DefaultBlend = {BlendStyle::Linear, 4.0f, {}};
    // Exact pair beats "any to B", which beats the default.
    rig.brain->CustomBlends = {{"*", "B", {BlendStyle::Linear, 3.0f, {}}},
                               {"A", "B", {BlendStyle::Custom, 0.5f, Tween::AnimationCurve::Linear(0, 0, 1, 0.5f)}}};
    rig.Camera("A", {0, 0, 0});
    auto* b = rig.Camera("B", {10, 0, 0}, 0);
    rig.Frames(1);
    b->Priority = 20;
    // Those 15 frames are 0.25 s, half of the blend. The curve runs from 0 to 0.5, so at half time
    // it gives 0.25. The blend therefore ends by time, not by the weight reaching 1.
    rig.Frames(16);  // 15 frames into a 0.5 s blend
    EXPECT_FLOAT_EQ(rig.brain->ActiveBlend().Time, 0.5f);
    EXPECT_NEAR(rig.brain->BlendWeight(), 0.25f, 1e-4f) << "the curve reaches 0.5 at the end";
    rig.Frames(15);
    EXPECT_FALSE(rig.brain->IsBlending());
}

TEST(Blend, OverrideHookSeesBothCamerasAndDecidesTheTime) {
    Rig rig;
    rig.brain->DefaultBlend = {BlendStyle::EaseInOut, 2.0f, {}};
    auto* a = rig.Camera("A", {0, 0, 0});
    // B orbits A's spot at 6 units; its object still stands where the scene put it,
    // and the hook must see it where it will be shown.
    auto* b = rig.Camera("B", {100, 0, 0}, 0);
    b->Follow = rig.Object("Car", {0, 0, 0});
    b->GetGameObject()->AddComponent<PanTiltStage>();
    b->GetGameObject()->AddComponent<FollowStage>()->CameraDistance = 6.0f;
    std::vector<std::string> calls;
    SetBlendOverride([&](VirtualCamera* from, VirtualCamera* to, const BlendDefinition& def, const Brain& brain) {
        calls.push_back((from ? from->GetGameObject()->Name() : "-") + ">" + to->GetGameObject()->Name());
        EXPECT_EQ(&brain, rig.brain);
        EXPECT_EQ(def.Style, BlendStyle::EaseInOut);
        BlendDefinition out = def;
        // A stands at the origin and B will be shown 6 units from the car there, so the time is 6
        // / 12 = 0.5 s. If the hook saw B at its scene position, 100 units away, the time would be
        // about 8.3 s and the checks below would fail.
        out.Time = glm::distance(from->GetTransform().Position(), to->GetTransform().Position()) / 12.0f;
        return out;
    });
    rig.Frames(1);
    EXPECT_TRUE(calls.empty()) << "the first camera is not blended to";
    b->Priority = 20;
    rig.Frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"A>B"});
    EXPECT_FLOAT_EQ(rig.brain->ActiveBlend().Time, 0.5f);
    EXPECT_EQ(rig.brain->ActiveBlend().Style, BlendStyle::EaseInOut);
    // The blend ends within these 30 frames only if the hook's 0.5 s replaced the default 2 s.
    rig.Frames(30);
    EXPECT_FALSE(rig.brain->IsBlending());
    (void)a;
}

TEST(Blend, CutsAndZeroOrNegativeTimesSwitchAtOnce) {
    struct Case {
        const char* name;
        BlendDefinition def;
        std::size_t logLines;  // a content error is one line; a zero-time blend is a plain cut
    };
    const std::vector<Case> cases = {
        {"cut", {BlendStyle::Cut, 2.0f, {}}, 0},
        {"zero time", {BlendStyle::Linear, 0.0f, {}}, 0},
        {"negative time", {BlendStyle::Linear, -1.0f, {}}, 1},
        {"time not a number", {BlendStyle::Linear, std::nanf(""), {}}, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Rig rig;
        // The capture starts before the bad definition is set, so a complaint is counted whether
        // it comes on assignment or on use.
        Engine::LogCapture log;
        rig.brain->DefaultBlend = tc.def;
        rig.Camera("A", {0, 0, 0});
        auto* b = rig.Camera("B", {3, 0, 0}, 0);
        rig.Frames(1);
        b->Priority = 20;
        rig.Frames(1);
        EXPECT_FALSE(rig.brain->IsBlending());
        EXPECT_EQ(rig.Position(), glm::vec3(3, 0, 0));
        // A time of zero or not a number must not reach the output pose through a division by the
        // blend time.
        EXPECT_TRUE(Finite(rig.brain->Output()));
        EXPECT_EQ(log.Count("CamRig"), tc.logLines);
    }
}

TEST(Blend, ChangeDuringABlendContinuesFromTheShownPose) {
    Rig rig;
    rig.brain->DefaultBlend = {BlendStyle::Linear, 1.0f, {}};
    rig.Camera("A", {0, 0, 0});
    auto* b = rig.Camera("B", {10, 0, 0}, 0);
    auto* c = rig.Camera("C", {0, 10, 0}, 0);
    rig.Frames(1);
    b->Priority = 20;
    // The switching frame and 30 more bring the first blend to its middle, (5, 0, 0), which
    // becomes the start of the next one.
    rig.Frames(31);
    glm::vec3 shown = rig.Position();
    EXPECT_NEAR(shown.x, 5.0f, 1e-3f);
    c->Priority = 30;
    rig.Frames(1);
    EXPECT_TRUE(rig.brain->IsBlending());
    EXPECT_FLOAT_EQ(rig.brain->BlendProgress(), 0.0f);
    EXPECT_NEAR(glm::distance(rig.Position(), shown), 0.0f, 1e-5f) << "no jump when interrupted";
    // Half way from the frozen pose (5, 0, 0) to C at (0, 10, 0) is (2.5, 5, 0). B contributes
    // nothing more, or x would keep drifting towards 10.
    rig.Frames(30);
    EXPECT_NEAR(rig.Position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(rig.Position().y, 5.0f, 1e-3f);
    EXPECT_FALSE(b->IsLive()) << "the interrupted camera is no longer part of the blend";
}

TEST(Blend, RunsOnGameTimeUnlessTheBrainIgnoresTheTimeScale) {
    for (bool realTime : {false, true}) {
        SCOPED_TRACE(realTime);
        Rig rig;
        rig.brain->DefaultBlend = {BlendStyle::Linear, 1.0f, {}};
        rig.brain->IgnoreTimeScale = realTime;
        rig.Camera("A", {0, 0, 0});
        auto* b = rig.Camera("B", {10, 0, 0}, 0);
        rig.Frames(1);
        Engine::Time::SetTimeScale(0.5f);
        b->Priority = 20;
        // Thirty blending frames are 0.5 s of real time but 0.25 s of game time at half scale.
        rig.Frames(31);
        EXPECT_NEAR(rig.brain->BlendProgress(), realTime ? 0.5f : 0.25f, 1e-4f);
        // The time scale is set through a static call and belongs to no Rig, so it is put back
        // before the next pass and the next test.
        Engine::Time::SetTimeScale(1.0f);
    }
}

TEST(Blend, DisabledBrainIsNotBlendingAndComesBackWithACut) {
    Rig rig;
    rig.brain->DefaultBlend = {BlendStyle::Linear, 1.0f, {}};
    rig.Camera("A", {0, 0, 0});
    auto* b = rig.Camera("B", {10, 0, 0}, 0);
    rig.Frames(1);
    b->Priority = 20;
    // This leaves the blend at 9/60, so the brain is disabled in the middle of it.
    rig.Frames(10);
    rig.brain->SetEnabled(false);
    EXPECT_FALSE(rig.brain->IsBlending());
    EXPECT_FALSE(b->IsLive());
    EXPECT_EQ(Brain::FindBrainFor(*b), rig.brain) << "a disabled brain is still the one that would show it";
    rig.brain->SetEnabled(true);
    // After re-enabling, B appears at its full position in one frame: the old blend is not
    // resumed, and no new one starts from A.
    rig.Frames(1);
    EXPECT_FALSE(rig.brain->IsBlending());
    EXPECT_EQ(rig.Position(), glm::vec3(10, 0, 0));
}

TEST(Blend, ACameraInheritingPositionStartsWhereTheOutgoingOneIs) {
    Rig rig;
    auto* car = rig.Object("Car", {0, 0, 0});
    auto* a = rig.Camera("A", {-10, 5, 0});
    a->LookAt = car;
    auto* b = rig.Camera("B", {50, 0, 50}, 0);
    b->InheritPosition = true;
    auto* panTilt = b->GetGameObject()->AddComponent<PanTiltStage>();
    rig.Frames(1);
    b->Priority = 20;
    rig.Frames(1);
    EXPECT_NEAR(glm::distance(b->GetTransform().Position(), glm::vec3(-10, 5, 0)), 0.0f, 1e-5f);
    // Looking from (-10, 5, 0) at the origin: turned 90 degrees to +x, 26.57 degrees down.
    EXPECT_NEAR(panTilt->HorizontalAxis.Value, 90.0f, 1e-3f);
    EXPECT_NEAR(panTilt->VerticalAxis.Value, glm::degrees(std::atan2(5.0f, 10.0f)), 1e-3f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_GT(std::abs(glm::dot(b->State().Pose.Rotation, a->State().Pose.Rotation)), 0.99999f);
}

TEST(Blend, HintsTheOverrideWritesShapeTheBlendItDecides) {
    Rig rig;
    rig.brain->DefaultBlend = {BlendStyle::Linear, 1.0f, {}};
    auto* car = rig.Object("Car", {0, 0, 0});
    auto* a = rig.Camera("A", {10, 0, 0});
    auto* b = rig.Camera("B", {0, 0, 10}, 0);
    a->LookAt = b->LookAt = car;
    SetBlendOverride([](VirtualCamera* from, VirtualCamera* to, const BlendDefinition& def, const Brain&) {
        // The hook changes the cameras, not the definition it returns, so the brain has to read
        // the hints after calling it.
        from->Hint = to->Hint = BlendHint::SphericalPosition;
        return def;
    });
    rig.Frames(1);
    b->Priority = 20;
    // At the middle of the blend a straight line would pass through (5, 0, 5), only 7.07 from the
    // car, while the spherical path keeps both cameras' distance of 10.
    rig.Frames(31);
    EXPECT_NEAR(glm::length(rig.Position()), 10.0f, 1e-3f) << "on the sphere, not the straight line (7.07)";
}
