#pragma once
// A text label placed in the scene (a 3D step title): its text, its colour and the height of its
// rectangle. Its position is its object's local position. The renderer of world-space text reads
// these; the transitions and the localisation write them.
#include <string>

#include <glm/vec4.hpp>

#include "Engine/Component.h"

namespace Talvex::Animations {

class TalvexTextLabel : public Engine::Component {
public:
    std::string text;
    glm::vec4 color{1.0f};
    float height = 0.0f;

    template <class V>
    void Visit(V& v) {
        v("text", text);
        v("color", color);
        v("height", height);
    }
};

}  // namespace Talvex::Animations
