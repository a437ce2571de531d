/*
 * Gives each test its own small world to step by hand. A test places cameras and objects, calls
 * Frames to let time pass, then reads the pose the brain put out.
 */
#pragma once
// A runtime with a brain on a main camera object, and helpers to place cameras.
#include <string>

#include <glm/glm.hpp>

#include "CamRig/Brain.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

namespace CamRigTest {

inline constexpr float kFrame = 1.0f / 60.0f;

struct Rig {
    // Declared before the brain because members are initialised in this order, and creating the
    // object below relies on a running engine.
    Engine::Runtime runtime;
    CamRig::Brain* brain = Engine::CreateGameObject("Main Camera")->AddComponent<CamRig::Brain>();

    // The order of these calls matters: between equal priorities the camera created later wins.
    CamRig::VirtualCamera* Camera(const std::string& name, glm::vec3 position, int priority = 10) {
        auto* go = Engine::CreateGameObject(name);
        go->GetTransform().SetPosition(position);
        auto* cam = go->AddComponent<CamRig::VirtualCamera>();
        cam->Priority = priority;
        return cam;
    }
    Engine::GameObject* Object(const std::string& name, glm::vec3 position) {
        auto* go = Engine::CreateGameObject(name);
        go->GetTransform().SetPosition(position);
        return go;
    }
    void Frames(int n, float dt = kFrame) { runtime.StepFrames(n, dt); }
    // This is the brain's output from the last stepped frame, so changes show only after Frames.
    glm::vec3 Position() const { return brain->Output().Pose.Position; }
};

inline bool Finite(const CamRig::CameraState& s) { return CamRig::IsFinite(s); }

}  // namespace CamRigTest
