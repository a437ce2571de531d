#pragma once
// What a simulated user does on the screen, for host tools and tests: presses a UI element as a
// finger or the mouse would, through the UI's own pointer events.
#include <string>

namespace Engine {
class Runtime;
}

namespace Talvex::Cameras {
class TalvexOrbitalCamera;
}

namespace Talvex::App {

// The orbital camera the rig has live, or null with why not.
Cameras::TalvexOrbitalCamera* LiveOrbitalCamera(std::string& why);

// Presses the UI element named `element`: the pointer moves to the centre of its laid-out box,
// goes down and comes up, a frame each. Empty when pressed, otherwise why not (no such element,
// not on screen, covered by another), as one line.
std::string ClickElement(Engine::Runtime& runtime, const std::string& element);

// Drags a finger across the UI element named `element`: down at the centre of its box, moved by
// `dx` layout pixels over `frames` frames, then lifted. Empty when played, otherwise why not.
std::string SwipeElement(Engine::Runtime& runtime, const std::string& element, float dx, int frames);

// A grab on the live orbital camera as the rotate cursor plays it: the pointer moves by (dx, dy)
// pixels over `frames` frames with the camera unlocked. Empty when done, else why not.
std::string OrbitCamera(Engine::Runtime& runtime, float dx, float dy, int frames);
// `notches` of the mouse wheel on the live orbital camera. Empty when done, else why not.
std::string ZoomCamera(Engine::Runtime& runtime, float notches);
// Pointer input, each followed by one frame (a drag by its frames): "pointer" moves the mouse to
// (a, b); "press" and "release" the primary button; "drag" presses, moves by (a, b) over c frames
// and releases; "wheel" turns it a notches; "touch-began", "touch-moved", "touch-ended",
// "touch-canceled" finger a at (b, c). Empty when played, else why not.
std::string PointerInput(Engine::Runtime& runtime, const std::string& kind, float a, float b, float c);

}  // namespace Talvex::App
