#pragma once
// Makes a virtual camera the live one: gives it the active priority, puts the camera this
// command made live before (whichever instance did it) back to the inactive one, and waits
// until the rig shows it and its blend has ended.
#include "CamRig/VirtualCamera.h"
#include "Engine/Object.h"
#include "commands/TalvexCommand.h"

namespace Talvex::Cameras {

class ActivateCamRigCameraCommand : public Commands::TalvexCommand {
public:
    Engine::Handle<CamRig::VirtualCamera> _camera;

    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_camera", _camera);
    }

    // The virtual camera last made live by any instance, or null.
    static CamRig::VirtualCamera* ActiveCamRigCamera();

    Engine::Routine ExecuteRoutine() override;
};

}  // namespace Talvex::Cameras
