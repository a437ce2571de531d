/*
 * Collects what a host feeds during a frame into one shared state, which readers query until
 * EndFrame clears the per-frame part. Complain logs a kind of fault once and stays quiet until
 * Clear re-arms it. Touches live in a list, and one finger may drive the mouse through the same
 * setters a real mouse uses. The cursor and keyboard code shares the fault latches, and the
 * keyboard also uses the UTF-8 helpers at the end.
 */
#include "Input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/common.hpp>

#include "Engine/Log.h"
#include "Engine/Statics.h"
#include "State.h"

namespace Input {
namespace {

struct State {
    glm::vec2 mouse{0.0f};
    glm::vec2 mouseAtFrameStart{0.0f};
    bool mousePresent = false;
    std::array<bool, MouseButtonCount> held{};
    std::array<bool, MouseButtonCount> down{};
    std::array<bool, MouseButtonCount> up{};
    glm::vec2 scroll{0.0f};
    std::vector<Touch> touches;
    std::array<bool, static_cast<int>(Key::Count)> keyHeld{};
    std::array<bool, static_cast<int>(Key::Count)> keyDown{};
    std::array<bool, static_cast<int>(Key::Count)> keyUp{};
    std::string text;
    bool simulateMouse = false;
    int mouseFinger = -1;  // the touch playing the mouse, or -1
};

State& S() {
    static State s;
    return s;
}

// Runs during static initialization. The list it registers with is itself built on first call, so
// the order in which source files are initialized does not matter.
const bool registered = [] {
    Engine::Statics::Register([] { Reset(); });
    return true;
}();

bool ValidButton(int b) { return b >= 0 && b < MouseButtonCount; }
int K(Key k) { return static_cast<int>(k); }

bool Live(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

// Skips ended and canceled entries, which stay listed until EndFrame, so a finger id can begin
// again in the same frame as a second entry. The pointer holds only until the touch list changes.
Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId && Live(t)) return &t;
    return nullptr;
}

// A usable screen position, or false (with one log line) for a non-finite one.
bool CheckPosition(glm::vec2& p, Detail::Fault fault, const char* what) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Detail::Complain(fault, std::string("Input: ") + what + " position is not a number; ignored");
        return false;
    }
    Detail::Clear(fault);
    p = glm::clamp(p, glm::vec2(-MaxCoordinate), glm::vec2(MaxCoordinate));
    return true;
}

// Touch calls for a finger that is not down are a host's bookkeeping fault.
Touch* ActiveTouch(int fingerId, const char* call) {
    Touch* t = FindTouch(fingerId);
    if (!t)
        Detail::Complain(Detail::TouchId,
                         std::string("Input: ") + call + " for finger " + std::to_string(fingerId) + ", which is not down; ignored");
    return t;
}

}  // namespace

glm::vec2 MousePosition() { return S().mouse; }
bool MousePresent() { return S().mousePresent; }
bool SimulateMouseWithTouches() { return S().simulateMouse; }

void SetSimulateMouseWithTouches(bool on) {
    State& s = S();
    if (s.simulateMouse == on) return;
    // Release the button before forgetting the finger: its later EndTouch would no longer match,
    // and button 0 would stay held.
    if (!on && s.mouseFinger >= 0) SetMouseButton(0, false);
    s.mouseFinger = -1;
    s.simulateMouse = on;
}
glm::vec2 MouseDelta() { return S().mouse - S().mouseAtFrameStart; }
bool GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
bool GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
glm::vec2 MouseScrollDelta() { return S().scroll; }

float GetAxis(std::string_view name) {
    if (name == "Mouse X") return MouseDelta().x * MouseAxisPerPixel;
    // Screen y grows downwards; the axis follows the usual "up is positive".
    if (name == "Mouse Y") return -MouseDelta().y * MouseAxisPerPixel;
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

void SetMousePosition(glm::vec2 p) {
    if (!CheckPosition(p, Detail::MousePosition, "mouse")) return;
    State& s = S();
    s.mouse = p;
    if (!s.mousePresent) s.mouseAtFrameStart = p;  // appearing is not moving
    s.mousePresent = true;
}

void SetMouseButton(int b, bool pressed) {
    // Repeating the current state is not an edge, so a host may send it every frame. A press and
    // release within one frame leave both down and up set while held is false again.
    if (!ValidButton(b) || S().held[b] == pressed) return;
    S().held[b] = pressed;
    (pressed ? S().down : S().up)[b] = true;
}

void AddScroll(glm::vec2 d) {
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) {
        Detail::Complain(Detail::MousePosition, "Input: wheel movement is not a number; ignored");
        return;
    }
    // The sum is clamped, not just the step, so many finite steps cannot add up to infinity.
    S().scroll = glm::clamp(S().scroll + d, glm::vec2(-MaxCoordinate), glm::vec2(MaxCoordinate));
}

void BeginTouch(int fingerId, glm::vec2 p) {
    if (fingerId < 0) {
        Detail::Complain(Detail::TouchId, "Input: touch with negative finger id " + std::to_string(fingerId) + "; ignored");
        return;
    }
    if (FindTouch(fingerId)) {
        Detail::Complain(Detail::TouchId,
                         "Input: finger " + std::to_string(fingerId) + " began again while down; the second begin is ignored");
        return;
    }
    if (!CheckPosition(p, Detail::TouchPosition, "touch")) return;
    Detail::Clear(Detail::TouchId);
    State& s = S();
    // Taken before the push, or the new touch would itself count as live. Touches that ended this
    // frame do not count, so a finger landing right after them can still play the mouse.
    bool first = std::none_of(s.touches.begin(), s.touches.end(), Live);
    s.touches.push_back(Touch{fingerId, p, glm::vec2(0.0f), TouchPhase::Began});
    if (s.simulateMouse && first && s.mouseFinger < 0) {
        s.mouseFinger = fingerId;
        SetMousePosition(p);
        SetMouseButton(0, true);
    }
}

namespace {
void FingerLifted(int fingerId) {
    State& s = S();
    // Other fingers leave the button alone. With fingers 1 and 2 down and 1 playing the mouse,
    // lifting 1 does not pass the role to 2; it waits for a touch that begins while no other is
    // live.
    if (s.mouseFinger != fingerId) return;
    s.mouseFinger = -1;
    SetMouseButton(0, false);
}
}  // namespace

void MoveTouch(int fingerId, glm::vec2 p) {
    Touch* t = ActiveTouch(fingerId, "MoveTouch");
    if (!t || !CheckPosition(p, Detail::TouchPosition, "touch")) return;
    t->deltaPosition += p - t->position;
    t->position = p;
    // A touch that began this frame keeps Began even when it moves, or code reading once a frame
    // would miss its start; the delta still shows the movement.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    if (S().mouseFinger == fingerId) SetMousePosition(p);
}

void EndTouch(int fingerId) {
    if (Touch* t = ActiveTouch(fingerId, "EndTouch")) {
        t->phase = TouchPhase::Ended;
        FingerLifted(fingerId);
    }
}

void CancelTouch(int fingerId) {
    if (Touch* t = ActiveTouch(fingerId, "CancelTouch")) {
        t->phase = TouchPhase::Canceled;
        FingerLifted(fingerId);
    }
}

void SetKey(Key k, bool pressed) {
    if (k <= Key::None || k >= Key::Count || S().keyHeld[K(k)] == pressed) return;
    S().keyHeld[K(k)] = pressed;
    (pressed ? S().keyDown : S().keyUp)[K(k)] = true;
}

void TypeText(std::string_view utf8) {
    bool bad = false;
    S().text += Detail::ValidUtf8(utf8, bad);
    if (bad) Detail::Complain(Detail::Text, "Input: typed text is not UTF-8; the malformed bytes are dropped");
    else Detail::Clear(Detail::Text);
}

void EndFrame() {
    State& s = S();
    s.mouseAtFrameStart = s.mouse;
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.scroll = glm::vec2(0.0f);
    s.text.clear();
    // Must come before the loop below, which would turn ended touches into stationary, live ones.
    std::erase_if(s.touches, [](const Touch& t) { return !Live(t); });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
}

// Replacing the state also switches touch simulation off, so a host that wants it has to switch it
// on again. The fault latches are re-armed, so a fault that persists is logged once more.
void Reset() {
    S() = State{};
    Detail::ResetComplaints();
    Detail::ResetCursor();
    Detail::ResetKeyboard();
}

namespace Detail {
namespace {
std::array<bool, FaultCount>& Complained() {
    static std::array<bool, FaultCount> c{};
    return c;
}
}  // namespace

void Complain(int what, const std::string& message) {
    if (what < 0 || what >= FaultCount || Complained()[static_cast<std::size_t>(what)]) return;
    Complained()[static_cast<std::size_t>(what)] = true;
    Engine::Log::Warning(message);
}
void Clear(int what) {
    if (what >= 0 && what < FaultCount) Complained()[static_cast<std::size_t>(what)] = false;
}
void ResetComplaints() { Complained().fill(false); }

std::string ValidUtf8(std::string_view text, bool& bad) {
    std::string out;
    out.reserve(text.size());
    bad = false;
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or an impossible lead.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text fails here, before the loops below could read
        // past it.
        bool ok = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (ok && len > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are malformed too.
            std::uint32_t cp = c & (0xFF >> (len + 1));
            // The lead byte supplies the top bits and each following byte six more: E2 82 AC goes
            // from 0x2 to 0x82 to 0x20AC.
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            // Indexed by length: the smallest value that needs that many bytes. C0 80 decodes to
            // 0, below 0x80, and is refused.
            static constexpr std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= minimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        // Skip a single byte, not the claimed length, so that good text behind it survives: in E2
        // 41 the E2 is dropped and the 41 is kept.
        if (!ok) {
            bad = true;
            ++i;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::size_t CodePoints(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// Cuts just before the first code point beyond the limit. With limit 2, the bytes 61 C3 A9 62 have
// code points starting at 0, 1 and 3; `seen` is 2 at index 3, so the first three bytes come back.
// The result points into the caller's text and must not outlive it.
std::string_view FirstCodePoints(std::string_view utf8, std::size_t limit) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == limit) return utf8.substr(0, i);
    return utf8;
}
}  // namespace Detail

}  // namespace Input
