/*
 * Links a selectable camera to the command executor and to the rig. Activation and release differ
 * only in the list they pass to Run, while Of leads back from a virtual camera to its owner.
 * CamRigVirtualCamera stays empty until Init has run, but neither the lists nor Of depend on it.
 */
#include "cameras/TalvexCamera.h"

#include <utility>

#include "Engine/GameObject.h"
#include "commands/TalvexCommandExecutor.h"

namespace Talvex::Cameras {

Engine::Routine TalvexCamera::Init() {
    CamRigVirtualCamera = GetGameObject()->GetComponentInChildren<CamRig::VirtualCamera>(true);
    co_return;
}

void TalvexCamera::Activate(std::function<void()> onComplete) { Run(ActivationCommands, std::move(onComplete)); }

void TalvexCamera::Deactivate(std::function<void()> onComplete) { Run(DeactivationCommands, std::move(onComplete)); }

void TalvexCamera::Run(const Commands::CommandList& commands, std::function<void()> onComplete) {
    auto* executor = Commands::TalvexCommandExecutor::Instance();
    if (!executor) return;
    executor->ExecuteCommands(this, commands, std::move(onComplete));
}

TalvexCamera* TalvexCamera::Of(const CamRig::VirtualCamera* camera) {
    if (!camera || !camera->GetGameObject()) return nullptr;
    return camera->GetGameObject()->GetComponentInParent<TalvexCamera>();
}

}  // namespace Talvex::Cameras
