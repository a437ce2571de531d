#pragma once
// A full-screen overlay layer with one overall alpha (the blur overlays). Its object is active
// while the layer shows; the UI draws it with this alpha once UI drawing exists.
#include "Engine/Component.h"

namespace Talvex::Screen {

class TalvexOverlayLayer : public Engine::Component {
public:
    float Alpha = 0.0f;

    template <class V>
    void Visit(V& v) {
        v("Alpha", Alpha);
    }
};

}  // namespace Talvex::Screen
