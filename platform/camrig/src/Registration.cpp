/*
 * Registers the rig's component types with the engine's type system, each with Engine::Component
 * as its base, when RegisterTypes is called.
 */
#include "CamRig/Registration.h"

#include "CamRig/Brain.h"
#include "CamRig/CameraState.h"
#include "CamRig/FollowStage.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/PathFollower.h"
#include "CamRig/SmoothPath.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Serialization.h"

namespace CamRig {

void RegisterTypes() {
    // The initializer of a function-local static runs once, so repeated calls register nothing
    // twice.
    static const bool done = [] {
        using Engine::Types::Register;
        Register<CamRig::Brain, Engine::Component>();
        Register<CamRig::FollowStage, Engine::Component>();
        Register<CamRig::PanTiltStage, Engine::Component>();
        Register<CamRig::PathFollower, Engine::Component>();
        Register<CamRig::SmoothPath, Engine::Component>();
        Register<CamRig::VirtualCamera, Engine::Component>();
        return true;
    }();
    (void)done;
}

}  // namespace CamRig
