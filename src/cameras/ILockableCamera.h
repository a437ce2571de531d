#pragma once
// How cursors and the input manager switch pointer steering of a camera on and off.

namespace Talvex::Cameras {

class ILockableCamera {
public:
    virtual ~ILockableCamera() = default;
    virtual bool IsLocked() const = 0;
    virtual void SetIsLocked(bool locked) = 0;
    // Called every frame by the cursor that steers the camera.
    virtual void HandleZoom() = 0;
};

}  // namespace Talvex::Cameras
