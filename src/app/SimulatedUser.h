#pragma once
// What a simulated user does on the screen, for host tools and tests: presses a UI element as a
// finger or the mouse would, through the UI's own pointer events.
#include <string>

namespace Engine {
class Runtime;
}

namespace Talvex::App {

// Presses the UI element named `element`: the pointer moves to the centre of its laid-out box,
// goes down and comes up, a frame each. Empty when pressed, otherwise why not (no such element,
// not on screen, covered by another), as one line.
std::string ClickElement(Engine::Runtime& runtime, const std::string& element);

// Drags a finger across the UI element named `element`: down at the centre of its box, moved by
// `dx` layout pixels over `frames` frames, then lifted. Empty when played, otherwise why not.
std::string SwipeElement(Engine::Runtime& runtime, const std::string& element, float dx, int frames);

}  // namespace Talvex::App
