#pragma once
// The root of one selectable camera: its identity and the command lists that make it live
// (usually an ActivateCamRigCameraCommand) or release it.
#include <functional>

#include "CamRig/VirtualCamera.h"
#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "cameras/CameraSO.h"
#include "commands/ITalvexCommand.h"

namespace Talvex::Cameras {

class TalvexCamera : public Engine::Component {
public:
    Engine::Handle<Talvex::Cameras::CameraSO> CameraSO;
    Commands::CommandList ActivationCommands;
    Commands::CommandList DeactivationCommands;
    // Found by Init: the first virtual camera on this object or below it; may stay empty.
    Engine::Handle<CamRig::VirtualCamera> CamRigVirtualCamera;

    template <class V>
    void Visit(V& v) {
        v("CameraSO", CameraSO);
        v("ActivationCommands", ActivationCommands);
        v("DeactivationCommands", DeactivationCommands);
    }

    // Run by the view's camera setup once the camera object exists; ends in its first step.
    Engine::Routine Init();
    // Runs the activation (release) list through the command executor with this camera as its
    // caller; `onComplete`, when given, runs once the list completes.
    void Activate(std::function<void()> onComplete = {});
    void Deactivate(std::function<void()> onComplete = {});

    // The camera a virtual camera belongs to: the nearest TalvexCamera from its object upwards.
    static TalvexCamera* Of(const CamRig::VirtualCamera* camera);

private:
    void Run(const Commands::CommandList& commands, std::function<void()> onComplete);
};

}  // namespace Talvex::Cameras
