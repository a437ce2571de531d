#pragma once
// A runtime on the real content (its settings and blend tuning), a brain on a main camera,
// and builders for the camera objects a test needs.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "CamRig/Brain.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "cameras/ActivateCamRigCameraCommand.h"
#include "cameras/CameraSO.h"
#include "cameras/TalvexCamera.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "core/TalvexConstants.h"

namespace Talvex::Cameras::Testing {

inline constexpr float kFrame = 1.0f / 60.0f;

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

struct CameraWorld {
    Engine::Runtime rt{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    Engine::GameObject* main = nullptr;
    CamRig::Brain* brain = nullptr;

    CameraWorld() {
        main = Engine::CreateGameObject("Main Camera");
        main->SetTag(MainCameraTag);
        brain = main->AddComponent<CamRig::Brain>();
    }

    TalvexConstantsData& Constants() { return *TalvexConstants::Constants(); }

    static CameraSO* Identity(const std::string& name) {
        auto so = std::make_unique<CameraSO>();
        so->SetName(name);
        return static_cast<CameraSO*>(Engine::Resources::Add("Tests/Cameras/" + name, std::move(so)));
    }

    // A camera root with a virtual camera child, activated by the camera-activation command.
    struct Rooted {
        TalvexCamera* root;
        CamRig::VirtualCamera* cam;
        ActivateCamRigCameraCommand* activate;
    };
    Rooted Camera(const std::string& name, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                  CameraSO* identity = nullptr, int priority = 10) {
        auto* rootObject = Engine::CreateGameObject("Camera " + name);
        auto* root = rootObject->AddComponent<TalvexCamera>();
        root->CameraSO = identity;
        auto* child = rootObject->CreateChild("VCam " + name);
        child->GetTransform().SetPosition(position);
        child->GetTransform().SetRotation(rotation);
        auto* cam = child->AddComponent<CamRig::VirtualCamera>();
        cam->Priority = priority;
        auto* activate = rootObject->AddComponent<ActivateCamRigCameraCommand>();
        activate->_camera = cam;
        root->ActivationCommands = {activate};
        return {root, cam, activate};
    }

    // The exterior camera: a pan/tilt stage and a follow stage around a target at the origin.
    TalvexOrbitalCamera* Orbital(const std::string& name = "Orbit", int priority = 11) {
        auto* target = Engine::CreateGameObject(name + " Target");
        auto r = Camera(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), nullptr, priority);
        auto* go = r.cam->GetGameObject();
        r.cam->Follow = target;
        go->AddComponent<CamRig::PanTiltStage>();
        go->AddComponent<CamRig::FollowStage>();
        return go->AddComponent<TalvexOrbitalCamera>();
    }

    void Frames(int n, float dt = kFrame) { rt.StepFrames(n, dt); }
    bool PoseFinite() const { return Finite(main->GetTransform().Position()) && Finite(main->GetTransform().Rotation()); }
};

// Calls HandleZoom every frame, as the rotate-car cursors do while active.
class ZoomDriver : public Engine::Component {
public:
    ILockableCamera* camera = nullptr;
    void Update() override {
        if (camera) camera->HandleZoom();
    }
};

}  // namespace Talvex::Cameras::Testing
