/*
 * Loads a complete rig from JSON text and checks that the values arrive in the components and that
 * the result runs. The text is first read into a prototype, which is then instantiated, and one
 * frame is stepped where live output is needed. Reading problems are reported through the log, so
 * the log is captured before the text is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/PathFollower.h"
#include "CamRig/SmoothPath.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "RigFixture.h"

using namespace CamRig;

namespace {
// A camera rig as scene data writes it: a car, an orbit camera, the brain, a path and a cart.
std::string RigTemplate(const std::string& hint) {
    // The hint is pasted in as raw JSON, so callers pass the quotes as part of the string.
    // References go by id: `Follow` names the Car object (2), while `Path` names the SmoothPath
    // component (6), not the object that holds it (5).
    return R"({
  "$type": "GameObject", "id": 1, "name": "Rig",
  "children": [
    {"id": 2, "name": "Car", "position": [0, 0, 0]},
    {"id": 3, "name": "Orbit", "components": [
      {"$type": "VirtualCamera", "Priority": 11, "Follow": {"$obj": 2}, "Hint": )" + hint + R"(,
       "Lens": {"FieldOfView": 40, "LensShift": [0.1, 0]}},
      {"$type": "PanTiltStage", "HorizontalAxis": {"Value": 90, "Recentering": {"Enabled": true, "WaitTime": 0.5}},
       "VerticalAxis": {"Value": 0, "MinValue": -10, "MaxValue": 45}},
      {"$type": "FollowStage", "CameraDistance": 12, "MinimumDistance": 8, "MaximumDistance": 14}]},
    {"id": 4, "name": "Main Camera", "components": [
      {"$type": "Brain", "DefaultBlend": {"Style": "Linear", "Time": 0.7},
       "CustomBlends": [{"From": "*", "To": "Orbit", "Blend": {"Style": "Cut", "Time": 0}}]}]},
    {"id": 5, "name": "Path", "components": [{"$type": "SmoothPath", "id": 6, "Waypoints": [[0, 0, 0], [2, 0, 0]], "Looped": false}]},
    {"id": 7, "name": "Cart", "components": [
      {"$type": "PathFollower", "Path": {"$obj": 6}, "Units": "Normalized", "Position": 0.5}]}
  ]
})";
}
}  // namespace

TEST(Content, ARigReadFromSceneDataWorks) {
    Engine::Runtime runtime;
    Engine::LogCapture log;
    auto proto = Engine::ReadObjectTree(RigTemplate("\"SphericalPosition\""), "Templates/Rig.json");
    ASSERT_TRUE(proto);
    // Good content must read silently; this is checked before instantiating, so it covers the
    // reading step alone.
    EXPECT_EQ(log.Entries().size(), 0u);
    Engine::GameObject* rig = Engine::Instantiate(*proto);
    // The camera choice, the orbit position and the cart's placement are results of this frame,
    // not of the loaded data.
    runtime.StepFrames(1);

    auto* cam = rig->Find("Orbit")->GetComponent<VirtualCamera>();
    auto* brain = rig->Find("Main Camera")->GetComponent<Brain>();
    ASSERT_TRUE(cam && brain);
    EXPECT_EQ(cam->Priority, 11);
    EXPECT_EQ(cam->Hint, BlendHint::SphericalPosition);
    EXPECT_EQ(cam->Follow.Get(), rig->Find("Car"));
    EXPECT_TRUE(cam->PanTilt()->HorizontalAxis.Recentering.Enabled);
    EXPECT_FLOAT_EQ(cam->PanTilt()->VerticalAxis.MaxValue, 45.0f);
    EXPECT_EQ(brain->DefaultBlend.Style, BlendStyle::Linear);
    ASSERT_EQ(brain->CustomBlends.size(), 1u);
    EXPECT_EQ(brain->CustomBlends[0].Blend.Style, BlendStyle::Cut);

    EXPECT_EQ(brain->ActiveVirtualCamera(), cam);
    EXPECT_FLOAT_EQ(brain->Lens().FieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(brain->Lens().LensShift.x, 0.1f);
    // Pan 90 looks along +x, so the camera stands 12 units on the car's -x side.
    glm::vec3 p = brain->Output().Pose.Position;
    // The distance 12 lies within the limits 8 to 14, so it is used unchanged.
    EXPECT_NEAR(p.x, -12.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);

    auto* cart = rig->Find("Cart");
    // Normalized 0.5 on a path 2 units long is x = 1.
    EXPECT_NEAR(cart->GetTransform().Position().x, 1.0f, 1e-4f);
}

TEST(Content, AnUnknownBlendHintIsOneLineAndTheDefault) {
    Engine::Runtime runtime;
    Engine::LogCapture log;
    auto proto = Engine::ReadObjectTree(RigTemplate("\"Sideways\""), "Templates/Rig.json");
    // This has to be an ASSERT, because the lines below index the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("Templates/Rig.json"), std::string::npos) << log.Entries()[0].message;
    EXPECT_NE(log.Entries()[0].message.find("Hint"), std::string::npos) << log.Entries()[0].message;
    // A bad field costs only that field: the rest of the tree is still built, and the hint falls
    // back to None.
    ASSERT_TRUE(proto);
    Engine::GameObject* rig = Engine::Instantiate(*proto);
    EXPECT_EQ(rig->Find("Orbit")->GetComponent<VirtualCamera>()->Hint, BlendHint::None);
}
