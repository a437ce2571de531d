#include "Input/Input.h"

#include <algorithm>
#include <array>

#include "Engine/Statics.h"

namespace Input {
namespace {

struct State {
    glm::vec2 mouse{0.0f};
    glm::vec2 mouseAtFrameStart{0.0f};
    std::array<bool, MouseButtonCount> held{};
    std::array<bool, MouseButtonCount> down{};
    std::array<bool, MouseButtonCount> up{};
    glm::vec2 scroll{0.0f};
    std::vector<Touch> touches;
    std::array<bool, static_cast<int>(Key::Count)> keyHeld{};
    std::array<bool, static_cast<int>(Key::Count)> keyDown{};
    std::array<bool, static_cast<int>(Key::Count)> keyUp{};
    std::string text;
    bool cursorVisible = true;
};

State& S() {
    static State s;
    return s;
}

const bool registered = [] {
    Engine::Statics::Register([] { Reset(); });
    return true;
}();

bool ValidButton(int b) { return b >= 0 && b < MouseButtonCount; }
int K(Key k) { return static_cast<int>(k); }

Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

}  // namespace

glm::vec2 MousePosition() { return S().mouse; }
glm::vec2 MouseDelta() { return S().mouse - S().mouseAtFrameStart; }
bool GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
bool GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
glm::vec2 MouseScrollDelta() { return S().scroll; }

float GetAxis(std::string_view name) {
    if (name == "Mouse X") return MouseDelta().x;
    // Screen y grows downwards; the axis follows the usual "up is positive".
    if (name == "Mouse Y") return -MouseDelta().y;
    if (name == "Mouse ScrollWheel") return S().scroll.y;
    return 0.0f;
}

int TouchCount() { return static_cast<int>(S().touches.size()); }
Touch GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) return {};
    return S().touches[static_cast<std::size_t>(index)];
}

bool GetKey(Key k) { return k > Key::None && k < Key::Count && S().keyHeld[K(k)]; }
bool GetKeyDown(Key k) { return k > Key::None && k < Key::Count && S().keyDown[K(k)]; }
bool GetKeyUp(Key k) { return k > Key::None && k < Key::Count && S().keyUp[K(k)]; }
const std::string& InputString() { return S().text; }

void SetCursorVisible(bool visible) { S().cursorVisible = visible; }
bool CursorVisible() { return S().cursorVisible; }

void SetMousePosition(glm::vec2 p) { S().mouse = p; }

void SetMouseButton(int b, bool pressed) {
    if (!ValidButton(b) || S().held[b] == pressed) return;
    S().held[b] = pressed;
    (pressed ? S().down : S().up)[b] = true;
}

void AddScroll(glm::vec2 d) { S().scroll += d; }

void BeginTouch(int fingerId, glm::vec2 p) {
    if (FindTouch(fingerId)) return;
    S().touches.push_back(Touch{fingerId, p, glm::vec2(0.0f), TouchPhase::Began});
}

void MoveTouch(int fingerId, glm::vec2 p) {
    if (Touch* t = FindTouch(fingerId)) {
        t->deltaPosition += p - t->position;
        t->position = p;
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    }
}

void EndTouch(int fingerId) {
    if (Touch* t = FindTouch(fingerId)) t->phase = TouchPhase::Ended;
}

void CancelTouch(int fingerId) {
    if (Touch* t = FindTouch(fingerId)) t->phase = TouchPhase::Canceled;
}

void SetKey(Key k, bool pressed) {
    if (k <= Key::None || k >= Key::Count || S().keyHeld[K(k)] == pressed) return;
    S().keyHeld[K(k)] = pressed;
    (pressed ? S().keyDown : S().keyUp)[K(k)] = true;
}

void TypeText(std::string_view utf8) { S().text.append(utf8); }

void EndFrame() {
    State& s = S();
    s.mouseAtFrameStart = s.mouse;
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.scroll = glm::vec2(0.0f);
    s.text.clear();
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
}

void Reset() { S() = State{}; }

}  // namespace Input
