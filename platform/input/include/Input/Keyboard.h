#pragma once
// The on-screen keyboard. The module opens it with a text and a kind of
// keyboard and reads the text back until the user is done or cancels; the host
// shows the real keyboard for the open request (Revision() grows at every open
// and close) and reports the user's edits and their ending.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Input {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    Social,
    Search,
    DecimalPad,
};

enum class KeyboardStatus {
    Hidden,     // never opened, or closed by the module
    Visible,    // open, the user is editing
    Done,       // the user confirmed
    Canceled,   // the user dismissed it
    LostFocus,  // the host took it away (another app, a system dialog)
};

struct KeyboardRequest {
    std::string text;
    KeyboardType type = KeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    std::string placeholder;
    std::size_t characterLimit = 0;  // in code points; 0: no limit
};

namespace Keyboard {
// ---- the module ----
// Opens (or reopens) the keyboard; the text starts as the request's, cut to its limit.
void Open(KeyboardRequest request);
void Close();
bool Visible();
KeyboardStatus Status();
// The text as the user has edited it so far (kept after Done, Canceled and LostFocus).
const std::string& Text();
// The module changes the text while the keyboard is open (for instance after validation).
void SetText(std::string_view utf8);

// ---- the host ----
const KeyboardRequest& Request();
std::uint64_t Revision();
// The user's text now; ignored (one log line) unless the keyboard is visible.
void HostSetText(std::string_view utf8);
void HostDone();
void HostCancel();
void HostLostFocus();
}  // namespace Keyboard

}  // namespace Input
