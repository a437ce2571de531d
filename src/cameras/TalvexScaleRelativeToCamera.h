#pragma once
// Scales its object with its depth in front of the active camera, so that it keeps about the
// same size on screen whatever the zoom.
#include <glm/glm.hpp>

#include "Engine/Component.h"

namespace Talvex::Cameras {

class TalvexScaleRelativeToCamera : public Engine::Component {
public:
    float targetWidth = 0.005f;
    float targetWidthMobile = 0.01f;
    glm::vec3 initialScale{1.0f};  // the local scale at creation

    template <class V>
    void Visit(V& v) {
        v("targetWidth", targetWidth);
        v("targetWidthMobile", targetWidthMobile);
    }

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Talvex::Cameras
