#include <gtest/gtest.h>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/MeshRenderer.h"
#include "Render/RenderSystem.h"

TEST(Render, Smoke) {
    Engine::Runtime runtime;
    Engine::SceneManager::CreateScene("Main");
    auto* rs = Render::RenderSystem::Enable(runtime);
    ASSERT_NE(rs, nullptr);
    auto* cam = Engine::CreateGameObject("Camera");
    cam->GetTransform().localPosition = {0, 0, -3};
    auto* c = cam->AddComponent<Render::Camera>();
    c->BackgroundColor = {0.2f, 0.3f, 0.5f, 1};
    auto* cube = Engine::CreateGameObject("Cube");
    auto* mr = cube->AddComponent<Render::MeshRenderer>();
    mr->BuiltinShape = Render::Shape::Sphere;
    mr->Materials[0].BaseColor = {1, 0, 0, 1};
    auto* sun = Engine::CreateGameObject("Sun");
    sun->AddComponent<Render::Light>();
    sun->GetTransform().localRotation = glm::quat(glm::vec3(0.6f, 0.4f, 0));
    runtime.Step(1.0f / 60);
    auto img = rs->Capture(c, 320, 180);
    ASSERT_TRUE(img);
    Render::WriteImage(*img, "/tmp/smoke.png");
}
