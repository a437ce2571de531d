#pragma once
// A light on a scene object: it shines along the object's forward axis (+Z).
#include <glm/glm.hpp>

#include "Engine/Component.h"
#include "Engine/Serialization.h"

namespace Render {

class Light : public Engine::Component {
public:
    enum class LightType { Directional, Point, Spot };

    LightType Type = LightType::Directional;
    glm::vec3 Color{1.0f};  // linear RGB
    // Lux for directional lights, lumen for point and spot lights.
    float Intensity = 100000.0f;
    float Range = 10.0f;           // point and spot falloff distance
    float SpotAngle = 45.0f;       // outer cone, full angle in degrees
    float InnerSpotAngle = 30.0f;  // inner cone, full angle in degrees

    template <class V>
    void Visit(V& v) {
        v("type", Type);
        v("color", Color);
        v("intensity", Intensity);
        v("range", Range);
        v("spotAngle", SpotAngle);
        v("innerSpotAngle", InnerSpotAngle);
    }
};
ENGINE_ENUM_NAMES(Light::LightType, {"Directional", Light::LightType::Directional}, {"Point", Light::LightType::Point},
                  {"Spot", Light::LightType::Spot})

}  // namespace Render
