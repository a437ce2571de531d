/*
 * Keeps one keyboard session shared by the module, which opens it and reads the text, and the
 * host, which shows it and reports edits and the ending. The text survives closing and ending.
 * Opening, closing, ending and the module's edits of a visible text raise the revision, while the
 * host's own edits leave it alone.
 */
#include "Input/Keyboard.h"

#include "State.h"

namespace Input::Keyboard {
namespace {
struct KeyboardState {
    KeyboardRequest request;
    KeyboardStatus status = KeyboardStatus::Hidden;
    std::string text;
    std::uint64_t revision = 0;
};
KeyboardState& KB() {
    static KeyboardState k;
    return k;
}

std::string Clean(std::string_view utf8, const char* who) {
    bool bad = false;
    std::string text = Detail::ValidUtf8(utf8, bad);
    if (bad) Detail::Complain(Detail::KeyboardText, std::string("Input: keyboard text from ") + who +
                                                        " is not UTF-8; the malformed bytes are dropped");
    // Cut after the repair, because the cut looks only at start bytes and relies on whole
    // sequences. A limit of 0 must not reach the helper, which would return an empty text.
    if (KB().request.characterLimit > 0) text = std::string(Detail::FirstCodePoints(text, KB().request.characterLimit));
    return text;
}

void End(KeyboardStatus status, const char* call) {
    // The first ending wins: a HostCancel that arrives after HostDone leaves the status at Done.
    if (KB().status != KeyboardStatus::Visible) {
        Detail::Complain(Detail::KeyboardText, std::string("Input: ") + call + " while the keyboard is not open; ignored");
        return;
    }
    KB().status = status;
    ++KB().revision;
}
}  // namespace

void Open(KeyboardRequest request) {
    KeyboardState& k = KB();
    // Store the request first: Clean reads the limit from the stored one and would otherwise cut
    // by the previous request's limit.
    k.request = std::move(request);
    k.request.text = Clean(k.request.text, "the module");
    k.text = k.request.text;
    k.status = KeyboardStatus::Visible;
    ++k.revision;
}

void Close() {
    if (KB().status != KeyboardStatus::Visible) return;
    KB().status = KeyboardStatus::Hidden;
    ++KB().revision;
}

bool Visible() { return KB().status == KeyboardStatus::Visible; }
KeyboardStatus Status() { return KB().status; }
const std::string& Text() { return KB().text; }

void SetText(std::string_view utf8) {
    KB().text = Clean(utf8, "the module");
    if (Visible()) ++KB().revision;  // the host shows the new text
}

const KeyboardRequest& Request() { return KB().request; }
std::uint64_t Revision() { return KB().revision; }

void HostSetText(std::string_view utf8) {
    if (!Visible()) {
        Detail::Complain(Detail::KeyboardText, "Input: keyboard text from the host while the keyboard is not open; ignored");
        return;
    }
    KB().text = Clean(utf8, "the host");
}

void HostDone() { End(KeyboardStatus::Done, "HostDone"); }
void HostCancel() { End(KeyboardStatus::Canceled, "HostCancel"); }
void HostLostFocus() { End(KeyboardStatus::LostFocus, "HostLostFocus"); }

}  // namespace Input::Keyboard

namespace Input::Detail {
void ResetKeyboard() {
    // Saved because the assignment below zeroes it; a host comparing revisions could otherwise
    // take the new state for one it had already handled.
    std::uint64_t revision = Input::Keyboard::KB().revision;
    Input::Keyboard::KB() = {};
    Input::Keyboard::KB().revision = revision + 1;
}
}  // namespace Input::Detail
