#pragma once
// A polyline in the scene object's space, drawn unlit (one pixel wide on this backend).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Component.h"

namespace Render {

class LineRenderer : public Engine::Component {
public:
    std::vector<glm::vec3> Positions;
    glm::vec4 Color{1.0f};  // sRGB with alpha, multiplies the per-point colours
    // Per-point colours (a gradient along the line); white when not one per position.
    std::vector<glm::vec4> Colors;
    bool Loop = false;
    std::string Layer = "Default";
    // Bump after changing Positions so the renderer uploads them again.
    std::uint64_t Revision = 0;

    template <class V>
    void Visit(V& v) {
        v("positions", Positions);
        v("color", Color);
        v("colors", Colors);
        v("loop", Loop);
        v("layer", Layer);
    }
};

}  // namespace Render
