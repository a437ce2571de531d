/*
 * Hands the live role from one virtual camera to the next, then waits until the rig shows the
 * change. The last camera made live sits in one static slot shared by all instances, so whichever
 * command runs next can lower it. Priorities are written before the brain is looked up, so they
 * stay changed even when no brain is found.
 */
#include "cameras/ActivateCamRigCameraCommand.h"

#include "CamRig/Brain.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Statics.h"
#include "core/TalvexConstants.h"

namespace Talvex::Cameras {

namespace {
Engine::Handle<CamRig::VirtualCamera>& ActiveSlot() {
    static Engine::Handle<CamRig::VirtualCamera> active;
    // A static's initialiser runs once, so the reset is registered a single time however often the
    // slot is read.
    static bool registered = (Engine::Statics::Register([] { active.Reset(); }), true);
    (void)registered;
    return active;
}
}  // namespace

CamRig::VirtualCamera* ActivateCamRigCameraCommand::ActiveCamRigCamera() { return ActiveSlot().Get(); }

Engine::Routine ActivateCamRigCameraCommand::ExecuteRoutine() {
    const Engine::Handle<CamRig::VirtualCamera> camera = _camera;
    if (!camera) {
        Engine::Log::Error("ActivateCamRigCameraCommand on '" + GetGameObject()->Name() + "' has no virtual camera to activate");
        co_return;
    }
    const auto* constants = TalvexConstants::Constants();
    const CameraConstants priorities = constants ? constants->Camera : CameraConstants{};
    // Lowered before the new camera is raised: when both are the same camera, it must end at the
    // active priority.
    if (auto* previous = ActiveSlot().Get()) previous->Priority = priorities.InactivePriority;
    ActiveSlot() = camera;
    camera->Priority = priorities.ActivePriority;
    camera->MoveToTopOfPriorityGroup();

    const Engine::Handle<CamRig::Brain> brain = CamRig::Brain::FindBrainFor(*camera);
    if (!brain) {
        Engine::Log::Error("ActivateCamRigCameraCommand: no camera brain shows '" + camera->GetGameObject()->Name() + "'");
        co_return;
    }
    // A camera or brain destroyed meanwhile ends the wait rather than holding the list for ever.
    if (brain->IsActiveAndEnabled())
        co_await Engine::WaitUntil([brain, camera] { return !brain || !camera || brain->ActiveVirtualCamera() == camera.Get(); });
    co_await Engine::WaitWhile([brain] { return brain && brain->IsBlending(); });
}

}  // namespace Talvex::Cameras
