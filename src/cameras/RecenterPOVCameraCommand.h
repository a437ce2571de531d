#pragma once
// Brings a camera's pan/tilt back to its centre over the settings' recentring time, then leaves the
// axes to the user again.
#include "CamRig/VirtualCamera.h"
#include "commands/TalvexCommand.h"

namespace Talvex::Cameras {

class RecenterPOVCameraCommand : public Commands::TalvexCommand {
public:
    // A virtual camera with a pan/tilt stage.
    Engine::Handle<CamRig::VirtualCamera> _camera;

    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_camera", _camera);
    }

    Engine::Routine ExecuteRoutine() override;
};

}  // namespace Talvex::Cameras
