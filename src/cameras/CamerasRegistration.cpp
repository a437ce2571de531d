/*
 * Registers the camera module's assets, components and commands with the engine's type registry,
 * each together with a base type. It all happens in one function without conditions, and a type
 * added to the module needs its own line there.
 */
#include "cameras/CamerasRegistration.h"

#include "Engine/Serialization.h"
#include "cameras/ActivateCamRigCameraCommand.h"
#include "cameras/RecenterPOVCameraCommand.h"
#include "cameras/CameraSO.h"
#include "cameras/CameraTransitionBlend.h"
#include "cameras/HotspotsCamera.h"
#include "cameras/TalvexCamera.h"
#include "cameras/TalvexCameraFacingBillboard.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "cameras/TalvexPivotCamera.h"
#include "cameras/TalvexScaleRelativeToCamera.h"
#include "commands/TalvexCommand.h"

namespace Talvex::Cameras {

void RegisterCameras() {
    using Engine::Types::Register;
    Register<CameraSO, Engine::Asset>();
    // Read here, where the camera identities its lists name are complete.
    Register<CamerasTransitionProperties, Engine::Asset>();
    Register<TalvexCamera, Engine::Component>();
    Register<TalvexOrbitalCamera, Engine::Component>();
    Register<TalvexPivotCamera, Engine::Component>();
    // The class derives directly from the TalvexManager template, yet the base named here is
    // Engine::Component, as for the other components.
    Register<TalvexCameraManager, Engine::Component>();
    Register<HotspotsCamera, Engine::Component>();
    Register<TalvexCameraFacingBillboard, Engine::Component>();
    Register<TalvexScaleRelativeToCamera, Engine::Component>();
    Register<CameraTransitionBlend, Engine::Component>();
    // Commands name Commands::TalvexCommand, their direct base, instead of Engine::Component.
    Register<ActivateCamRigCameraCommand, Commands::TalvexCommand>();
    Register<RecenterPOVCameraCommand, Commands::TalvexCommand>();
}

}  // namespace Talvex::Cameras
