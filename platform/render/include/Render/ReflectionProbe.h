#pragma once
// Image-based lighting that comes with a scene: an environment's day and night probes.
// Content:
//
//   {"$type": "ReflectionProbe", "ibl": "Environments/Lighting/river-day_ibl.ktx", "intensity": 1}
//
// The render system lights and reflects the scene from the active, enabled probe with the
// highest intensity (a day/night switch turns one down and the other up); with none, from
// the environment set in code (RenderSystem::SetEnvironment).
#include <string>

#include "Engine/Component.h"
#include "Engine/Serialization.h"

namespace Render {

class ReflectionProbe : public Engine::Component {
public:
    std::string Ibl;         // content path of cmgen's *_ibl.ktx
    float Intensity = 1.0f;  // times the renderer's base intensity; may be tweened
    // Shown behind the scene where no geometry is (outdoor scenes draw their own sky).
    bool ShowSkybox = false;

    template <class V>
    void Visit(V& v) {
        v("ibl", Ibl);
        v("intensity", Intensity);
        v("showSkybox", ShowSkybox);
    }
};

}  // namespace Render
