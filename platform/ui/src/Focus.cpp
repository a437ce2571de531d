// The panel's keyboard focus: which element has it, the focus-out and focus-in events when it
// moves, and the text and keys that go to it.
#include "UI/Panel.h"

namespace UI {

void Panel::Focus(Element* element) {
    if (element && element->GetPanel() != this) return;
    if (element == focused_) return;
    Element* old = focused_;
    focused_ = element;
    if (old) {
        old->MarkStyleDirty(true);
        auto e = FocusOutEvent::GetPooled();
        e->relatedTarget = element;
        e->target = old;
        Dispatch(*e);
    }
    if (element && focused_ == element) {
        element->MarkStyleDirty(true);
        auto e = FocusInEvent::GetPooled();
        e->relatedTarget = old;
        e->target = element;
        Dispatch(*e);
    }
}

void Panel::TextInput(std::string_view text) {
    if (!focused_ || text.empty()) return;
    auto e = TextInputEvent::GetPooled();
    e->text = std::string(text);
    e->target = focused_;
    Dispatch(*e);
}

void Panel::KeyDown(Input::Key key) {
    if (!focused_) return;
    auto e = KeyDownEvent::GetPooled();
    e->key = key;
    e->target = focused_;
    Dispatch(*e);
}

}  // namespace UI
