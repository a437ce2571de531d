// Blend times from travel and turn, and sphere or cylinder per camera pair, decided through the
// rig's override hook for every blend the brain starts.
#include <gtest/gtest.h>

#include "CameraWorld.h"
#include "Engine/Log.h"
#include "cameras/CameraTransitionBlend.h"

namespace Talvex::Cameras {
namespace {

using namespace Testing;

// A turn about the vertical axis, in degrees. The sign gives the direction, so -90 and 90 are the
// same angle away from 0.
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A camera world with round tuning numbers and the blend rule already installed. The settings'
// default time (0.7 s) differs from each time the brain starts with (0.4, 0.1 and 5 s), so a test
// can tell which one a blend ended up with.
struct BlendWorld : CameraWorld {
    CamerasTransitionProperties* props = nullptr;

    // min 1 s, max 3 s at 10 units: 0.2 s per unit and 1/90 s per degree.
    BlendWorld() {
        props = Constants().Camera.CamerasTransitionProperties.Get();
        props->DefaultBlendDuration = 0.7f;
        props->minDuration = 1.0f;
        props->maxDuration = 3.0f;
        props->maxDistance = 10.0f;
        // Emptied so that a camera is listed only when a case adds it.
        props->camerasWithSphericalBlendHints.clear();
        props->ignoredCamerasForTiming.clear();
        brain->DefaultBlend = {CamRig::BlendStyle::Linear, 0.4f, {}};
        brain->CustomBlends = {{"*", "Near cut", {CamRig::BlendStyle::Linear, 0.1f, {}}},
                               {"*", "Slow", {CamRig::BlendStyle::Linear, 5.0f, {}}}};
        // Added last, because installing reads the settings and overwrites blend times on the
        // brain; both must be in place by then.
        main->AddComponent<CameraTransitionBlend>();
    }

    // Shows `from`, then switches to `to`; the blend the brain started.
    const CamRig::BlendDefinition* Switch(CamRig::VirtualCamera* from, CamRig::VirtualCamera* to) {
        // The first frame makes `from` live, so that raising `to` above it (30 over 20) starts a
        // blend between exactly this pair in the second. The result is null when the brain cut
        // instead. It points at the brain's active blend and is not a copy, so read it before
        // stepping further frames.
        from->Priority = 20;
        Frames(1);
        EXPECT_EQ(brain->ActiveVirtualCamera(), from);
        to->Priority = 30;
        Frames(1);
        EXPECT_EQ(brain->ActiveVirtualCamera(), to);
        return brain->IsBlending() ? &brain->ActiveBlend() : nullptr;
    }
};

TEST(CameraTransitionBlend, InstallingSetsTheRigsDefaultAndEveryCustomBlendButNearCuts) {
    BlendWorld w;
    EXPECT_EQ(CameraTransitionBlend::Properties(), w.props);
    EXPECT_FLOAT_EQ(w.brain->DefaultBlend.Time, 0.7f);
    EXPECT_FLOAT_EQ(w.brain->CustomBlends[0].Blend.Time, 0.1f) << "a near cut stays";
    EXPECT_FLOAT_EQ(w.brain->CustomBlends[1].Blend.Time, 0.7f);
    // Both factors spread the 2 s between the shortest and longest time: (3 - 1) / 10 units = 0.2
    // s per unit, and (3 - 1) / 180 degrees = 1/90 s per degree.
    EXPECT_FLOAT_EQ(w.props->distanceToSpeedFactor, 0.2f);
    EXPECT_FLOAT_EQ(w.props->angleToSpeedFactor, 1.0f / 90.0f);

    // Gone with its component: blends keep the rig's times again.
    Engine::DestroyImmediate(w.main->GetComponent<CameraTransitionBlend>());
    auto a = w.Camera("A", {0, 0, 0}, Yaw(0), w.Identity("a"));
    auto b = w.Camera("B", {10, 0, 0}, Yaw(0), w.Identity("b"));
    const auto* blend = w.Switch(a.cam, b.cam);
    ASSERT_NE(blend, nullptr);
    // With the rule in place these 10 units would take 1 + 10 x 0.2 = 3 s. The 0.7 s is the
    // default time written at installation, which stays on the brain after the component is gone.
    EXPECT_FLOAT_EQ(blend->Time, 0.7f);
}

// Camera A stands at the origin with no turn, so the length of toPosition is the distance
// travelled and toYaw is the angle between the two.
struct TimeCase {
    const char* name;
    glm::vec3 toPosition;
    float toYaw;
    float seconds;
};

TEST(CameraTransitionBlend, TimeIsTheLongerOfTravelAndTurn) {
    const TimeCase cases[] = {
        // max(1 + 5 x 0.2, 1 + 45 / 90) = max(2, 1.5)
        {"5 units and a 45 degree turn", {5, 0, 0}, 45.0f, 2.0f},
        // 1 + 180 / 90
        {"a half turn in place", {0, 0, 0}, 180.0f, 3.0f},
        // 1 + 12 x 0.2: the formula has no cap
        {"beyond the longest travel", {0, 0, 12}, 0.0f, 3.4f},
        // same orientation: the angle is 0 and distance alone decides
        {"3 units, no turn", {0, 3, 0}, 0.0f, 1.6f},
        {"a quarter turn both ways is the same", {0, 0, 0}, -90.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so priorities and a running blend from the last one cannot
        // decide this one.
        BlendWorld w;
        auto a = w.Camera("A", {0, 0, 0}, Yaw(0), w.Identity("a"));
        auto b = w.Camera("B", c.toPosition, Yaw(c.toYaw), w.Identity("b"));
        const auto* blend = w.Switch(a.cam, b.cam);
        ASSERT_NE(blend, nullptr);
        EXPECT_NEAR(blend->Time, c.seconds, 1e-4f);
        EXPECT_EQ(blend->Style, CamRig::BlendStyle::Linear) << "only the time is replaced";
        // Asking the rule directly must give the same time as the blend the brain started through
        // the hook.
        EXPECT_NEAR(CameraTransitionBlend::BlendTime(*w.props, *a.cam, *b.cam), c.seconds, 1e-4f);
    }
}

TEST(CameraTransitionBlend, PanAndTiltStagesGiveTheOrientationNotTheObject) {
    BlendWorld w;
    auto a = w.Camera("A", {0, 0, 0}, Yaw(0), w.Identity("a"));
    auto b = w.Camera("B", {0, 0, 0}, Yaw(0), w.Identity("b"));
    auto* stage = b.cam->GetGameObject()->AddComponent<CamRig::PanTiltStage>();
    // Both objects share one place and rotation, so only the stage's 90 degrees can lengthen the
    // blend: 1 + 90 / 90 = 2 s. Measuring the objects' own rotations would give the minimum of 1
    // s.
    stage->HorizontalAxis.Value = 90.0f;
    const auto* blend = w.Switch(a.cam, b.cam);
    ASSERT_NE(blend, nullptr);
    EXPECT_NEAR(blend->Time, 2.0f, 1e-4f);
}

TEST(CameraTransitionBlend, SphereOrCylinderPerPairAndWhereTheRigsTimeStays) {
    // One pair of cameras and what is special about it, then the time and the hint expected on
    // both cameras. In the ignored case both cameras are also listed as spherical, which shows
    // that being ignored wins over the hint lists too.
    struct Case {
        const char* name;
        bool fromSpherical, toSpherical, fromIgnored, inherit, fromWithoutRoot;
        float seconds;
        CamRig::BlendHint hint;
    };
    using H = CamRig::BlendHint;
    const Case cases[] = {
        {"neither listed: cylinder", false, false, false, false, false, 3.0f, H::CylindricalPosition},
        {"outgoing listed: sphere", true, false, false, false, false, 3.0f, H::SphericalPosition},
        {"incoming listed: sphere", false, true, false, false, false, 3.0f, H::SphericalPosition},
        {"outgoing ignored: rig time, hints untouched", true, true, true, false, false, 0.7f, H::None},
        {"incoming inherits the position: the shortest time", false, false, false, true, false, 1.0f, H::CylindricalPosition},
        {"a virtual camera outside any camera root: rig time", false, false, false, false, true, 0.7f, H::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlendWorld w;
        CameraSO* aId = w.Identity("a");
        CameraSO* bId = w.Identity("b");
        // 10 units apart: 3 s unless something else decides.
        auto a = w.Camera("A", {0, 0, 0}, Yaw(0), aId);
        auto b = w.Camera("B", {10, 0, 0}, Yaw(0), bId);
        CamRig::VirtualCamera* from = a.cam;
        if (c.fromWithoutRoot) {
            // Created directly and not through the world's Camera helper, so it has no camera root
            // above it and no identity to look up in the lists.
            from = Engine::CreateGameObject("Loose")->AddComponent<CamRig::VirtualCamera>();
        }
        if (c.fromSpherical) w.props->camerasWithSphericalBlendHints.emplace_back(aId);
        if (c.toSpherical) w.props->camerasWithSphericalBlendHints.emplace_back(bId);
        if (c.fromIgnored) w.props->ignoredCamerasForTiming.emplace_back(aId);
        if (c.inherit) {
            // Taking A's rotation, B's follow stage puts it 4 units from A: 1.8 s by distance.
            b.cam->InheritPosition = true;
            b.cam->Follow = Engine::CreateGameObject("Target");
            // A faces +Z, so 6 units behind a target at z = 10 is z = 4. The expected 1 s shows
            // that an inherited position skips the distance formula altogether, since neither 4
            // units (1.8 s) nor the original 10 (3 s) would give it.
            b.cam->Follow->GetTransform().SetPosition({0, 0, 10});
            b.cam->GetGameObject()->AddComponent<CamRig::PanTiltStage>();
            b.cam->GetGameObject()->AddComponent<CamRig::FollowStage>()->CameraDistance = 6.0f;
        }
        const auto* blend = w.Switch(from, b.cam);
        ASSERT_NE(blend, nullptr);
        EXPECT_NEAR(blend->Time, c.seconds, 1e-4f);
        // The rule writes the hint onto the cameras themselves, and on both of them even when only
        // one is listed.
        EXPECT_EQ(from->Hint, c.hint);
        EXPECT_EQ(b.cam->Hint, c.hint);
    }
}

TEST(CameraTransitionBlend, SettingsWithoutPropertiesMeanTheDefaultTuning) {
    CameraWorld w;
    // Must come before the component is added, since installing is when the settings are looked
    // up.
    w.Constants().Camera.CamerasTransitionProperties.Reset();
    Engine::LogCapture log;
    w.main->AddComponent<CameraTransitionBlend>();
    // Absent settings are a valid setup, so falling back to the defaults must stay silent.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    ASSERT_NE(CameraTransitionBlend::Properties(), nullptr);
    EXPECT_FLOAT_EQ(w.brain->DefaultBlend.Time, CamerasTransitionProperties{}.DefaultBlendDuration);
    auto a = w.Camera("A", {0, 0, 0});
    auto b = w.Camera("B", {10, 0, 0});
    // These cameras were created without an identity, so it is set on their roots before the first
    // frame.
    a.root->CameraSO = w.Identity("a");
    b.root->CameraSO = w.Identity("b");
    a.cam->Priority = 20;
    w.Frames(1);
    b.cam->Priority = 30;
    w.Frames(1);
    ASSERT_TRUE(w.brain->IsBlending());
    // 0.5 s plus 10 units at (2 - 0.5) / 10 s per unit.
    EXPECT_NEAR(w.brain->ActiveBlend().Time, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace Talvex::Cameras
