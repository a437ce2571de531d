#pragma once
// Checks shared by the input sources.
#include <string>
#include <string_view>

namespace Input::Detail {
// The UTF-8 text with malformed bytes left out; `bad` tells whether any were.
std::string ValidUtf8(std::string_view text, bool& bad);
std::size_t CodePoints(std::string_view utf8);
// Cuts valid UTF-8 to at most `limit` code points.
std::string_view FirstCodePoints(std::string_view utf8, std::size_t limit);
// Logs `message` once until Clear(what) is called for the same kind of fault.
void Complain(int what, const std::string& message);
void Clear(int what);
void ResetComplaints();
enum Fault { MousePosition, TouchPosition, TouchId, Text, CursorHotspot, KeyboardText, FaultCount };
void ResetCursor();
void ResetKeyboard();
}  // namespace Input::Detail
