#pragma once
// Pointer, touch and keyboard state for one frame. Hosts and tests feed it
// (Set*/Begin*/Type*), code reads it during the frame, and the frame loop calls
// EndFrame() last so that "down this frame" flags, wheel deltas and typed text
// last exactly one frame. Positions are in screen pixels, origin top-left, y down.
#include <glm/vec2.hpp>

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

// ---- reading ----
glm::vec2 MousePosition();
// Movement of the mouse since the previous frame, in pixels ("Mouse X" / "Mouse Y" axes).
glm::vec2 MouseDelta();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// Wheel movement this frame; positive y scrolls content down.
glm::vec2 MouseScrollDelta();
// "Mouse X", "Mouse Y" and "Mouse ScrollWheel"; unknown axes read 0.
float GetAxis(std::string_view name);
int TouchCount();
// The touch at `index` in the order touches began; a default touch when out of range.
Touch GetTouch(int index);
bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);
// Text typed this frame (UTF-8), in typing order.
const std::string& InputString();

// ---- the system cursor ----
void SetCursorVisible(bool visible);
bool CursorVisible();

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

// Ends the frame: clears per-frame flags, wheel and text; ended touches go away
// and the rest become stationary.
void EndFrame();
// Forgets everything (also done whenever a runtime is created or destroyed).
void Reset();

}  // namespace Input
