// The car's animations on the real configurator scene: the sample car's controller found on its
// model, its doors and trunk driven by their clips, and the doors and trunk closed when a
// configuration step is entered; the transition presets read from the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Kavra/Product.h"
#include "animations/LocalizedTextLabel.h"
#include "animations/TalvexAnimation.h"
#include "animations/TalvexAnimationManager.h"
#include "core/AnimationCurveUtils.h"
#include "core/KavraUtils.h"
#include "core/TalvexConstants.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Animations {
namespace {

Engine::GameObject* Node(const std::string& name) {
    auto* product = KavraUtils::CurrentProduct();
    if (!product) return nullptr;
    Engine::GameObject* body = product->GetGameObject()->Find("Body");
    return body ? body->Find(name) : nullptr;
}

// The node's rotation about `axis` in degrees.
float Angle(const Engine::GameObject& g, glm::vec3 axis) {
    const glm::quat q = g.GetTransform().localRotation;
    return glm::degrees(2.0f * std::atan2(glm::dot(glm::vec3(q.x, q.y, q.z), axis), q.w));
}

struct RealScene : ::testing::Test {
    Engine::LogCapture log;
    Testing::ModuleWorld world;
    TalvexAnimationManager* manager = nullptr;

    void SetUp() override {
        ASSERT_TRUE(world.Start(Testing::SampleDocument("nb-NO")));
        manager = TalvexAnimationManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    bool Play(const std::string& name, float seconds) {
        bool done = false;
        manager->PlayAnimation(Engine::Resources::Load<TalvexAnimation>("Animations/" + name), [&] { done = true; });
        world.rt.StepSeconds(seconds);
        return done;
    }
};

TEST_F(RealScene, TheSampleCarsDoorsAndTrunkOpenWithTheirClipsAndCloseOnEnteringAStep) {
    ASSERT_NE(manager->Animator(), nullptr) << "the controller on the car model";
    for (const char* p : {"DoorsOpen", "TrunkOpen", "ChargingFlapOpen", "LightsOn"}) {
        EXPECT_TRUE(manager->Animator()->HasParameter(std::string_view(p))) << p;
        EXPECT_FALSE(manager->GetAnimationState(p)) << p;
    }
    Engine::GameObject* door = Node("DoorFrontLeft");
    Engine::GameObject* trunk = Node("Trunk");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(trunk, nullptr);

    EXPECT_FALSE(Play("doors-open", 0.5f)) << "the doors' clip lasts a second";
    EXPECT_LT(Angle(*door, {0, 1, 0}), -20.0f);
    EXPECT_TRUE(Play("doors-open", 0.6f)) << "the second play waits for the same motion to end";
    EXPECT_NEAR(Angle(*door, {0, 1, 0}), -65.0f, 0.01f);
    EXPECT_TRUE(Play("trunk-toggle", 1.6f));
    EXPECT_NEAR(Angle(*trunk, {1, 0, 0}), -80.0f, 0.01f);

    // Entering a configuration step closes both.
    auto* views = Views::TalvexViewManager::Instance();
    views->ChangeView(Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-trim"));
    world.rt.StepSeconds(2.0f);
    ASSERT_EQ(views->CurrentView()->ViewSO->Name(), "view-config-trim");
    EXPECT_FALSE(manager->GetAnimationState("DoorsOpen"));
    EXPECT_FALSE(manager->GetAnimationState("TrunkOpen"));
    EXPECT_NEAR(Angle(*door, {0, 1, 0}), 0.0f, 0.01f);
    EXPECT_NEAR(Angle(*trunk, {1, 0, 0}), 0.0f, 0.01f);
    EXPECT_EQ(log.Count("TalvexAnimationManager"), 0u);
}

TEST_F(RealScene, TheTransitionPresetsComeFromTheSettingsWithCurvesFromTheirControlPoints) {
    const auto& props = TalvexConstants::Constants()->UI.AnimationTransitionProperties;
    EXPECT_GT(props.contentItemPosition.distance, 0.0f);
    EXPECT_GT(props.globalInterfaceOpacity.duration, 0.0f);
    EXPECT_EQ(props.contentItemOpacity.easing,
              AnimationCurveUtils::ConvertBezierCurveControlPointsToAnimationCurve(props.contentItemOpacity.cubicBezierControls));
    // The splash screen's curve is authored as it stands.
    ASSERT_EQ(props.splashScreenItemOpacity.easing.Length(), 2u);
    EXPECT_FLOAT_EQ(props.splashScreenItemOpacity.easing[1].inTangent, 2.0f);
}

TEST_F(RealScene, ALocalizedLabelTakesTheSessionsTextAndKeepsItsOwnForAMissingKey) {
    auto make = [](const std::string& key) {
        // Inactive while it is filled in, as a scene file's object is read before it wakes.
        auto* object = Engine::CreateGameObject("Title 3D " + key);
        object->SetActive(false);
        object->AddComponent<TalvexTextLabel>()->text = "authored";
        auto* localized = object->AddComponent<LocalizedTextLabel>();
        localized->_localizationKey = key;
        object->SetActive(true);
        return localized;
    };
    // Made after the start-up, so localised as it wakes; earlier, at the start-up's end.
    LocalizedTextLabel* known = make("rule-reason-trim-t2-only");
    LocalizedTextLabel* missing = make("no-such-label");
    EXPECT_EQ(known->Text()->text, "Kun tilgjengelig for Standard Range.");
    EXPECT_EQ(missing->Text()->text, "authored");
}

}  // namespace
}  // namespace Talvex::Animations
