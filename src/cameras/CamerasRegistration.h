#pragma once

namespace Talvex::Cameras {
// The camera types, the camera-activation command and the blend properties' reader. Called once
// per process by the module entry.
void RegisterCameras();
}  // namespace Talvex::Cameras
