#pragma once
// Publishes the engine camera everything projects through (pointer rays, occlusion tests,
// billboards, size keeping). The engine camera is the scene's main camera object: the one
// tagged "MainCamera", whose transform the rig's brain writes.
#include "CamRig/CameraState.h"
#include "Engine/GameObject.h"
#include "Engine/Routine.h"
#include "Engine/Services.h"
#include "core/TalvexManager.h"
#include "views/ViewServices.h"

namespace Talvex::Cameras {

inline constexpr const char* MainCameraTag = "MainCamera";

// Also the views' camera side: a view's camera component names a camera object, and the manager
// runs that camera's activation and release lists for it.
class TalvexCameraManager : public TalvexManager<TalvexCameraManager>, public Views::IViewCameraActivator {
public:
    const Engine::Object* CameraIdentity(Engine::GameObject& camera) const override;
    Engine::Routine InitCamera(Engine::GameObject& camera) override;
    void ActivateCamera(Engine::GameObject& camera, std::function<void()> onComplete) override;
    void DeactivateCamera(Engine::GameObject& camera, std::function<void()> onComplete) override;

    // The engine camera once the manager has initialised, else null.
    static Engine::GameObject* ActiveCamera();
    static void SetActiveCamera(Engine::GameObject* camera);

    // The first active object tagged "MainCamera" across the loaded scenes, or null.
    static Engine::GameObject* FindMainCamera();
    // The lens the rig gives a camera object (its brain's), the default lens without a brain.
    static CamRig::LensSettings LensOf(const Engine::GameObject& camera);
    // Gives the engine camera the lens of the live virtual camera (field of view and clip
    // planes), so that what is drawn and what pointer rays and billboards assume agree. Nothing
    // while no virtual camera is live.
    static void ApplyLens(Engine::GameObject& camera);

    template <class V>
    void Visit(V& v) {
        TalvexManager::Visit(v);
    }

    // After the brain's own late update (the rig template lists the main camera first).
    void LateUpdate() override;

protected:
    void SpawnInit() override { Engine::Services::Provide<Views::IViewCameraActivator>(*this, *this); }
    Engine::Routine Init() override;
};

}  // namespace Talvex::Cameras
