// The sample car as the configurator draws it, on the real content and start-up: a golden
// image per case, small, each case a change on the same world. The close-ups use a camera of
// the test aimed at a part of the car; the rest is what the live main camera shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Kavra/Configurator.h"
#include "Kavra/Product.h"
#include "Kavra/Staging.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/ReflectionProbe.h"
#include "Render/RenderSystem.h"
#include "render/RenderFixture.h"
#include "support/ModuleWorld.h"

namespace {

constexpr int W = 240, H = 135;

class CarRender : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
        ASSERT_TRUE(world.Start(Talvex::Testing::SampleDocument("nb-NO")));
        system = Render::RenderSystem::Enable(world.rt);
        ASSERT_NE(system, nullptr);
        Settle();
        auto* configurator = Kavra::Configurator::Instance();
        ASSERT_TRUE(configurator && configurator->CurrentProduct());
        car = configurator->CurrentProduct()->GetGameObject();
    }

    // Frames until staging and camera blends have come to rest.
    void Settle(int frames = 90) {
        for (int i = 0; i < frames; ++i) world.rt.Step(1.0f / 60);
    }

    Render::Image Shot(Render::Camera* camera = nullptr) {
        world.rt.Step(1.0f / 60);
        auto image = system->Capture(camera ? camera : Render::Camera::Main(), W, H);
        EXPECT_TRUE(image.has_value());
        return image ? *image : Render::Image{};
    }

    // A camera of the test `offset` away from a part of the car, looking at it.
    Render::Camera* CloseUp(const std::string& part, glm::vec3 offset) {
        Engine::GameObject* target = car->Find(part);
        EXPECT_NE(target, nullptr) << part;
        return target ? CloseUpAt(target->GetTransform().Position(), offset) : nullptr;
    }
    Render::Camera* CloseUpAt(glm::vec3 at, glm::vec3 offset) {
        if (!closeUp) {
            auto* go = Engine::CreateGameObject("Close-up Camera");
            closeUp = go->AddComponent<Render::Camera>();
            closeUp->FieldOfView = 35.0f;
            closeUp->BackgroundColor = {0.75f, 0.75f, 0.75f, 1};  // past the cyclorama's edge
        }
        auto& t = closeUp->GetGameObject()->GetTransform();
        t.localPosition = at + offset;
        t.localRotation = glm::quatLookAtLH(glm::normalize(-offset), glm::vec3(0, 1, 0));
        return closeUp;
    }

    void Stage(const std::string& elementId) {
        auto* staging = Kavra::StagingManager::Instance();
        ASSERT_NE(staging, nullptr);
        const auto* element = staging->FindByElementId(elementId);
        ASSERT_NE(element, nullptr) << elementId;
        auto done = staging->EnterEnvironmentAsync(*element);
        for (int i = 0; i < 300 && !done->IsDone(); ++i) world.rt.Step(1.0f / 60);
        ASSERT_TRUE(done->IsDone());
        ASSERT_EQ(staging->CurrentElementId(), elementId);
    }

    // Night as the day/night switch leaves an environment: the sun down, the moon up, the
    // night probe brighter than the day one, and the day sky faded out for the night's.
    void Night(const std::string& root) {
        Engine::GameObject* env = Engine::FindGameObject(root);
        ASSERT_NE(env, nullptr) << root;
        if (auto* sun = env->Find("Sun")) sun->SetActive(false);
        if (auto* moon = env->Find("Moon")) moon->SetActive(true);
        if (auto* sky = env->Find("Sky")) sky->SetActive(false);
        const auto probes = env->GetComponents<Render::ReflectionProbe>();
        ASSERT_EQ(probes.size(), 2u) << "a day and a night probe";
        probes[0]->Intensity = 0.01f;
        probes[1]->Intensity = 1.0f;
    }

    Talvex::Testing::ModuleWorld world;
    Render::RenderSystem* system = nullptr;
    Engine::GameObject* car = nullptr;
    Render::Camera* closeUp = nullptr;
};

TEST_F(CarRender, ConfigurationsInTheStudio) {
    const Render::Image initial = Shot();
    EXPECT_TRUE(RenderTest::MatchesGolden("car-studio-default", initial));

    // Whole-car changes from the live camera; each must change a visible share of the picture.
    struct Case {
        const char* golden;
        const char* feature;
        double minChanged;  // per cent of the image
    };
    const Case paints[] = {
        {"car-paint-metallic-c06", "color-c06", 3},  // Deep Red Metallic
        {"car-paint-matte-c13", "color-c13", 3},     // Matte Titanium
    };
    for (const auto& c : paints) {
        SCOPED_TRACE(c.golden);
        world.Select(c.feature);
        const Render::Image image = Shot();
        EXPECT_TRUE(RenderTest::MatchesGolden(c.golden, image));
        EXPECT_GT(RenderTest::ChangedPercent(initial, image), c.minChanged);
    }
    world.Select("color-c04");

    // Each wheel design at the front-left wheel.
    const glm::vec3 wheelView{-2.3f, 0.2f, 0.35f};  // from the left, a little ahead
    Render::Image previous;
    for (const char* wheels : {"wheels-w1", "wheels-w2", "wheels-w2-black", "wheels-w3", "wheels-w3-black", "wheels-w4"}) {
        SCOPED_TRACE(wheels);
        world.Select(wheels);
        ASSERT_TRUE(car->Find(std::string("Wheels/") + wheels)->ActiveInHierarchy());
        const Render::Image image = Shot(CloseUp(std::string("Wheels/") + wheels + "/FrontLeft", wheelView));
        EXPECT_TRUE(RenderTest::MatchesGolden(std::string("car-") + wheels, image));
        if (!previous.pixels.empty()) EXPECT_GT(RenderTest::ChangedPercent(previous, image), 1.0) << "the design shows";
        previous = image;
    }
}

TEST_F(CarRender, BadgeRoofBoxAndCabin) {
    // The trim badge low on the tailgate's right (the model's badges sit where the body is,
    // their node at the car's origin).
    world.Select("trim-t2");
    ASSERT_TRUE(car->Find("Badges/trim-t2")->ActiveInHierarchy());
    const Render::Image badge = Shot(CloseUpAt({0.71f, 0.8f, -2.1f}, {0.06f, 0.04f, -0.32f}));
    EXPECT_TRUE(RenderTest::MatchesGolden("car-badge-t2", badge));

    const Render::Image before = Shot();
    world.Select("acc-roofbox");
    ASSERT_TRUE(car->Find("Accessories/acc-roofbox")->ActiveInHierarchy());
    const Render::Image roofbox = Shot();
    EXPECT_TRUE(RenderTest::MatchesGolden("car-roofbox", roofbox));
    EXPECT_GT(RenderTest::ChangedPercent(before, roofbox), 1.0);

    // The cabin camera, live: the rig cuts to it when it has the highest priority.
    Engine::GameObject* cabin = Engine::FindGameObject("VCam Cabin");
    ASSERT_NE(cabin, nullptr);
    cabin->GetComponent<CamRig::VirtualCamera>()->Priority = 1000;
    Settle(120);
    EXPECT_TRUE(RenderTest::MatchesGolden("car-cabin", Shot()));
}

TEST_F(CarRender, OutdoorsByDayAndByNight) {
    Stage("env-river");
    Settle(30);
    const Render::Image day = Shot();
    EXPECT_TRUE(RenderTest::MatchesGolden("car-river-day", day));
    Night("River");
    const Render::Image night = Shot();
    EXPECT_TRUE(RenderTest::MatchesGolden("car-river-night", night));
    // Night is darker all over.
    long sumDay = 0, sumNight = 0;
    for (std::size_t i = 0; i < day.pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        sumDay += day.pixels[i];
        sumNight += night.pixels[i];
    }
    EXPECT_LT(sumNight * 2, sumDay);
}

}  // namespace
