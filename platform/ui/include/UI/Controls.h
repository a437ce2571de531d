#pragma once
// The built-in element kinds: label, button, image, scroll view, text field and
// the container that holds an instantiated template.
#include <string>

#include "Engine/Event.h"
#include "UI/Element.h"

namespace UI {

class Label : public Element {
public:
    Label() = default;
    explicit Label(std::string text) { SetText(std::move(text)); }
    std::string_view TypeName() const override { return "Label"; }
};

class Button : public Element {
public:
    Button();
    explicit Button(std::string text) : Button() { SetText(std::move(text)); }
    std::string_view TypeName() const override { return "Button"; }
    // Raised for a primary-button click on an enabled button.
    Engine::Event<> Clicked;
};

class Image : public Element {
public:
    std::string_view TypeName() const override { return "Image"; }
    const std::string& GetImage() const { return image_; }
    void SetImage(std::string path);
    // The natural size of the picture, used when the style leaves the size to content.
    void SetImageSize(glm::vec2 size);
    glm::vec2 MeasureContent(float maxWidth) const override;
    bool HasIntrinsicContent() const override { return imageSize_ != glm::vec2(0.0f); }

private:
    std::string image_;
    glm::vec2 imageSize_{0.0f};
};

class TemplateContainer : public Element {
public:
    explicit TemplateContainer(std::string templateId = {}) : templateId_(std::move(templateId)) {}
    std::string_view TypeName() const override { return "TemplateContainer"; }
    const std::string& TemplateId() const { return templateId_; }

private:
    std::string templateId_;
};

enum class ScrollViewMode { Vertical, Horizontal, VerticalAndHorizontal };
enum class TouchScrollBehavior { Unrestricted, Elastic, Clamped };

class ScrollView;

// One axis of a scroll view: value in [LowValue, HighValue] is the scroll offset.
class Scroller {
public:
    float Value() const;
    void SetValue(float v);
    float LowValue() const { return 0.0f; }
    float HighValue() const;
    // (new value) after every change.
    Engine::Event<float> ValueChanged;

private:
    friend class ScrollView;
    Scroller(ScrollView& view, int axis) : view_(view), axis_(axis) {}
    ScrollView& view_;
    int axis_;
};

class ScrollView : public Element {
public:
    explicit ScrollView(ScrollViewMode mode = ScrollViewMode::Vertical);
    ~ScrollView() override;
    std::string_view TypeName() const override { return "ScrollView"; }
    Element& ContentContainer() override { return *content_; }
    Element& ContentViewport() { return *viewport_; }

    ScrollViewMode Mode() const { return mode_; }
    void SetMode(ScrollViewMode mode);
    glm::vec2 ScrollOffset() const { return offset_; }
    // Clamped to the scrollable range known from the last layout.
    void SetScrollOffset(glm::vec2 offset);
    // Largest offset on each axis: content size minus viewport size, not below 0.
    glm::vec2 ScrollRange() const;
    Scroller& HorizontalScroller() { return horizontal_; }
    Scroller& VerticalScroller() { return vertical_; }

    // Offset change per wheel unit; 0 leaves wheel events to the application.
    float mouseWheelScrollSize = 18.0f;
    TouchScrollBehavior touchScrollBehavior = TouchScrollBehavior::Clamped;
    // A touch drag longer than this captures the pointer for the content container, so the
    // drag goes on outside the view and the release goes to the content, not to an item; nor
    // does the item the finger pressed get a click from it.
    float touchDragThreshold = 10.0f;

    // Re-clamps after layout, when the range may have changed.
    void AfterLayout();

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    void OnWheel(WheelEvent& e);
    void Apply(glm::vec2 offset);
    // Touch pointers drag the content.
    int dragPointer_ = -1;
    glm::vec2 dragStart_{0.0f}, dragStartOffset_{0.0f};
    int draggedPointer_ = -1;  // the pointer whose release ended a drag: its click is dropped
    ScrollViewMode mode_;
    Element* viewport_;
    Element* content_;
    glm::vec2 offset_{0.0f};
    Scroller horizontal_{*this, 0};
    Scroller vertical_{*this, 1};
};

class TextField : public Element {
public:
    TextField();
    std::string_view TypeName() const override { return "TextField"; }
    const std::string& Value() const { return GetText(); }
    // Sets the value (cut to the maximum length) and sends a ChangeEvent<std::string> when it changed.
    void SetValue(std::string value);
    void SetValueWithoutNotify(std::string value);
    void SetText(std::string text) override { SetValue(std::move(text)); }
    // Characters (code points); -1 for no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    bool isReadOnly = false;
    void ExecuteDefaultAction(EventBase& e) override;

private:
    int maxLength_ = -1;
};

// Counts UTF-8 code points.
std::size_t Utf8Length(std::string_view s);
// The first `count` code points of `s`.
std::string Utf8Prefix(std::string_view s, std::size_t count);

}  // namespace UI
