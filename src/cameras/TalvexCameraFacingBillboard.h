#pragma once
// Keeps its object parallel to the image plane of the active camera, never seen tilted.
#include "Engine/Component.h"

namespace Talvex::Cameras {

class TalvexCameraFacingBillboard : public Engine::Component {
public:
    void LateUpdate() override;
};

}  // namespace Talvex::Cameras
