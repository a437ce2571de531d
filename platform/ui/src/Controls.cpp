/*
 * Turns pointer, wheel and text events into scroll offsets, click notifications and text edits. A
 * scroll view nests two plain elements, a viewport and the content inside it, and scrolls by
 * shifting the content rather than by laying it out again. Touch, wheel, scrollers and the pass
 * after layout all go through one clamping setter, which stores the offset, moves the content and
 * notifies the scroller of an axis that changed. A text field sends typing, deletion and a lowered
 * limit through one setter, which trims by code points before it decides whether to send a change
 * event.
 */
#include "UI/Controls.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "UI/Panel.h"

namespace UI {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so the two bytes of "é"
// count as one. Expects well-formed text.
std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Cuts just before the lead byte that follows `count` code points, so no character is split. With
// "aéb" and count 2, the third lead byte is at index 3 and the result is the three bytes of "aé";
// a text of at most `count` code points comes back whole.
std::string Utf8Prefix(std::string_view s, std::size_t count) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == count) return std::string(s.substr(0, i));
            ++n;
        }
    }
    return std::string(s);
}

// ---------------------------------------------------------------- Button

Button::Button() {
    SetFocusable(true);
    RegisterCallback<ClickEvent>([this](ClickEvent& e) {
        if (e.button == 0 && EnabledInHierarchy()) Clicked.Raise();
    });
}

// ---------------------------------------------------------------- Image

void Image::SetImage(std::string path) {
    if (path == image_) return;
    image_ = std::move(path);
    MarkDirtyRepaint();
}

// MeasureContent reports this size, so a change needs a new layout, whereas a new path in SetImage
// asks for a repaint.
void Image::SetImageSize(glm::vec2 size) {
    if (size == imageSize_) return;
    imageSize_ = size;
    MarkLayoutDirty();
}

glm::vec2 Image::MeasureContent(float) const { return imageSize_; }

// ---------------------------------------------------------------- ScrollView

float Scroller::Value() const { return view_.ScrollOffset()[axis_]; }

// Starts from the view's current offset so that the other axis keeps its value. The view clamps
// the result, so Value() can differ from `v` afterwards.
void Scroller::SetValue(float v) {
    glm::vec2 o = view_.ScrollOffset();
    o[axis_] = v;
    view_.SetScrollOffset(o);
}

float Scroller::HighValue() const { return view_.ScrollRange()[axis_]; }

ScrollView::ScrollView(ScrollViewMode mode) : mode_(mode) {
    AddToClassList("unity-scroll-view");
    auto viewport = std::make_unique<Element>();
    viewport->SetName("unity-content-viewport");
    viewport->AddToClassList("unity-scroll-view__content-viewport");
    auto content = std::make_unique<Element>();
    content->SetName("unity-content-container");
    content->AddToClassList("unity-scroll-view__content-container");
    // The raw pointers come from the references HierarchyAdd returns, because the unique_ptrs are
    // empty after the move.
    content_ = &viewport->HierarchyAdd(std::move(content));
    viewport_ = &HierarchyAdd(std::move(viewport));
    SetMode(mode);
    RegisterCallback<WheelEvent>([this](WheelEvent& e) { OnWheel(e); });
    // Touch dragging listens while trickling down, so the content's own handlers still see every event.
    RegisterCallback<PointerDownEvent>(
        [this](PointerDownEvent& e) {
            // A negative dragPointer_ means that no drag is running; while one finger drags,
            // presses by other fingers are ignored.
            if (e.pointerType != "touch" || (dragPointer_ >= 0 && dragPointer_ != e.pointerId)) return;
            // A fresh press forgets a click suppression left from this pointer's earlier drag,
            // which would otherwise swallow the next tap.
            if (draggedPointer_ == e.pointerId) draggedPointer_ = -1;
            dragPointer_ = e.pointerId;
            dragStart_ = e.position;
            dragStartOffset_ = offset_;
        },
        TrickleDown::TrickleDown);
    RegisterCallback<PointerMoveEvent>(
        [this](PointerMoveEvent& e) {
            if (e.pointerId != dragPointer_) return;
            // Measured from the press rather than from the last move, so a finger that overshoots
            // an end and comes back finds the content where it was. Moving up by 30 gives d.y =
            // -30 and an offset 30 larger than at the press.
            glm::vec2 d = e.position - dragStart_;
            if (mode_ == ScrollViewMode::Vertical) d.x = 0;
            if (mode_ == ScrollViewMode::Horizontal) d.y = 0;
            // Every behaviour stops at the ends here; nothing animates an overshoot back.
            SetScrollOffset(dragStartOffset_ - d);
            Panel* p = GetPanel();
            // Capture is what marks the gesture as a drag for the release handler below, so a
            // movement under the threshold leaves the click to the element beneath.
            if (p && !p->GetCapturingElement(e.pointerId) && glm::length(d) >= touchDragThreshold)
                p->CapturePointer(*content_, e.pointerId);
        },
        TrickleDown::TrickleDown);
    RegisterCallback<PointerUpEvent>(
        [this](PointerUpEvent& e) {
            if (e.pointerId != dragPointer_) return;
            dragPointer_ = -1;
            Panel* p = GetPanel();
            if (p && p->GetCapturingElement(e.pointerId) == content_) {
                p->ReleasePointer(e.pointerId);
                draggedPointer_ = e.pointerId;
            }
        },
        TrickleDown::TrickleDown);
    // The click that follows a drag's release is no click for what lies under the finger.
    RegisterCallback<ClickEvent>(
        [this](ClickEvent& e) {
            if (e.pointerId != draggedPointer_) return;
            draggedPointer_ = -1;
            e.StopImmediatePropagation();
            e.PreventDefault();
        },
        TrickleDown::TrickleDown);
}

ScrollView::~ScrollView() = default;

void ScrollView::SetMode(ScrollViewMode mode) {
    mode_ = mode;
    EnableInClassList("unity-scroll-view--vertical", mode == ScrollViewMode::Vertical);
    EnableInClassList("unity-scroll-view--horizontal", mode == ScrollViewMode::Horizontal);
    EnableInClassList("unity-scroll-view--vertical-horizontal", mode == ScrollViewMode::VerticalAndHorizontal);
}

// Content 500 high in a viewport 300 high gives a range of 200; content that fits gives 0. An axis
// the mode does not scroll has no range, so clamping holds its offset at 0.
glm::vec2 ScrollView::ScrollRange() const {
    Rect view = viewport_->Layout();
    Rect content = content_->Layout();
    glm::vec2 r{std::max(0.0f, content.width - view.width), std::max(0.0f, content.height - view.height)};
    if (mode_ == ScrollViewMode::Vertical) r.x = 0;
    if (mode_ == ScrollViewMode::Horizontal) r.y = 0;
    return r;
}

void ScrollView::SetScrollOffset(glm::vec2 offset) {
    glm::vec2 range = ScrollRange();
    Apply(glm::clamp(offset, glm::vec2(0.0f), range));
}

void ScrollView::Apply(glm::vec2 offset) {
    if (offset == offset_) return;
    glm::vec2 old = offset_;
    // Stored before the events are raised, so a listener that reads the view sees the new offset.
    // The shift is negative because a larger offset moves the content up or left.
    offset_ = offset;
    content_->scrollShift_ = -offset_;
    content_->MarkWorldDirty();
    if (old.x != offset_.x) horizontal_.ValueChanged.Raise(offset_.x);
    if (old.y != offset_.y) vertical_.ValueChanged.Raise(offset_.y);
}

// The content may have shrunk or the viewport grown, so the old offset is clamped again: 200
// against a new range of 150 becomes 150.
void ScrollView::AfterLayout() { SetScrollOffset(offset_); }

void ScrollView::OnWheel(WheelEvent& e) {
    if (mouseWheelScrollSize == 0.0f) return;
    glm::vec2 d = e.delta * mouseWheelScrollSize;
    // A horizontal-only view turns the vertical wheel into horizontal movement.
    if (mode_ == ScrollViewMode::Horizontal && d.x == 0.0f) d.x = d.y;
    if (mode_ == ScrollViewMode::Vertical) d.x = 0;
    if (mode_ == ScrollViewMode::Horizontal) d.y = 0;
    glm::vec2 before = offset_;
    SetScrollOffset(offset_ + d);
    // Only a view that actually moved keeps the wheel from enclosing views.
    if (offset_ != before) e.StopPropagation();
}

void ScrollView::OnAttach() { GetPanel()->RegisterScrollView(this, true); }
void ScrollView::OnDetach() { GetPanel()->RegisterScrollView(this, false); }

// ---------------------------------------------------------------- TextField

TextField::TextField() {
    SetFocusable(true);
    AddToClassList("unity-text-field");
}

void TextField::SetMaxLength(int length) {
    maxLength_ = length < 0 ? -1 : length;
    // A text that is now too long is cut through SetValue, so lowering the limit can send a change
    // event.
    if (maxLength_ >= 0 && Utf8Length(GetText()) > static_cast<std::size_t>(maxLength_))
        SetValue(Utf8Prefix(GetText(), static_cast<std::size_t>(maxLength_)));
}

void TextField::SetValueWithoutNotify(std::string value) {
    if (maxLength_ >= 0) value = Utf8Prefix(value, static_cast<std::size_t>(maxLength_));
    Element::SetText(std::move(value));
}

void TextField::SetValue(std::string value) {
    std::string old = GetText();
    SetValueWithoutNotify(std::move(value));
    // Compared after trimming: with a limit of 3, adding "d" to "abc" leaves "abc", and no event
    // is sent.
    if (GetText() == old) return;
    auto e = ChangeEvent<std::string>::GetPooled();
    e->previousValue = std::move(old);
    e->newValue = GetText();
    e->target = this;
    SendEvent(*e);
}

void TextField::ExecuteDefaultAction(EventBase& e) {
    if (isReadOnly || !EnabledInHierarchy()) return;
    if (e.Type() == EventType::TextInput) {
        std::string add;
        for (char c : static_cast<TextInputEvent&>(e).text)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) add.push_back(c);  // no control characters
        if (!add.empty()) SetValue(GetText() + add);
    } else if (e.Type() == EventType::KeyDown && static_cast<KeyDownEvent&>(e).key == Input::Key::Backspace) {
        // Removes a whole code point, so a multi-byte character goes in one key press.
        std::size_t n = Utf8Length(GetText());
        if (n > 0) SetValue(Utf8Prefix(GetText(), n - 1));
    }
}

}  // namespace UI
