#pragma once
// A full-screen overlay layer with one overall alpha (the blur overlays). Its object is active
// while the layer shows; the UI draws it with this alpha once UI drawing exists.
#include <map>
#include <string>

#include "Engine/Component.h"

namespace Talvex::Screen {

class TalvexOverlayLayer : public Engine::Component {
public:
    float Alpha = 0.0f;
    // The float properties of the layer's material ("_BlurRadius"), read where it is drawn.
    std::map<std::string, float> Floats;

    void SetFloat(const std::string& property, float value) { Floats[property] = value; }

    template <class V>
    void Visit(V& v) {
        v("Alpha", Alpha);
    }
};

}  // namespace Talvex::Screen
