#pragma once
// Pointer, touch and keyboard state for one frame. Hosts and tests feed it
// (Set*/Begin*/Type*), code reads it during the frame, and the frame loop calls
// EndFrame() last so that "down this frame" flags, wheel deltas and typed text
// last exactly one frame. Positions are in screen pixels, origin top-left, y down.
//
// What hosts feed is checked: a non-finite position is ignored, a position
// beyond +-MaxCoordinate is clamped (so deltas stay finite), touches that end
// or move without having begun and a second begin of an active finger id are
// ignored, and text that is not UTF-8 loses its bad bytes; each with one log
// line until good input comes again. A position outside the screen is kept: it
// is a fact readers check for.
#include <glm/vec2.hpp>

#include "Input/Cursor.h"

#include <string>
#include <string_view>
#include <vector>

namespace Input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    None,
    Backspace,
    Delete,
    Enter,
    Escape,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Space,
    Count
};

constexpr int MouseButtonCount = 3;
// Farthest position from the origin a pointer can report, in pixels.
constexpr float MaxCoordinate = 1.0e6f;
// "Mouse X" and "Mouse Y" per pixel of movement: the customary mouse sensitivity,
// which the cameras' turn speeds (degrees per second per axis unit) are tuned to.
constexpr float MouseAxisPerPixel = 0.1f;

// ---- reading ----
glm::vec2 MousePosition();
// True once a host has reported a mouse position (touch-only devices never do).
bool MousePresent();
// Movement of the mouse since the previous frame, in pixels; the first position
// reported moves nothing.
glm::vec2 MouseDelta();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// Wheel movement this frame; positive y scrolls content down.
glm::vec2 MouseScrollDelta();
// "Mouse X" and "Mouse Y": this frame's mouse movement times MouseAxisPerPixel,
// y positive upwards; "Mouse ScrollWheel": the vertical wheel movement in notches.
// Unknown axes read 0.
float GetAxis(std::string_view name);
int TouchCount();
// The touch at `index` in the order touches began; a default touch when out of range.
Touch GetTouch(int index);
bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);
// Text typed this frame (UTF-8), in typing order.
const std::string& InputString();

// The system cursor (Input/Cursor.h, included here) and the on-screen keyboard (Input/Keyboard.h).

// ---- feeding ----
void SetMousePosition(glm::vec2 position);
void SetMouseButton(int button, bool pressed);
void AddScroll(glm::vec2 delta);
void BeginTouch(int fingerId, glm::vec2 position);
void MoveTouch(int fingerId, glm::vec2 position);
void EndTouch(int fingerId);
void CancelTouch(int fingerId);
void SetKey(Key key, bool pressed);
void TypeText(std::string_view utf8);

// Touch devices: when on, the first finger down also plays the mouse (its position,
// button 0 and so "Mouse X"/"Mouse Y"), so code written for the mouse works by touch.
// Readers that handle touches themselves skip the mouse while this is on.
// Off by default; a host turns it on.
void SetSimulateMouseWithTouches(bool on);
bool SimulateMouseWithTouches();

// Ends the frame: clears per-frame flags, wheel and text; ended touches go away
// and the rest become stationary.
void EndFrame();
// Forgets everything, cursor and keyboard included (also done whenever a runtime
// is created or destroyed).
void Reset();

}  // namespace Input
