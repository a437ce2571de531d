/*
 * Ties scene components to UI elements. Enabling one looks up its canvas, makes an element through
 * Make, gives ownership to the canvas root and keeps a raw pointer for later updates. Apply pushes
 * the public fields to that element and records what it pushed; LateUpdate compares the two
 * through Stale and applies again on a difference.
 */
#include "Canvas/Graphics.h"

#include "Canvas/Canvas.h"
#include "Engine/GameObject.h"
#include "UI/Controls.h"
#include "UI/Element.h"
#include "UI/Text.h"

namespace Canvas {

void CanvasGraphic::OnEnable() {
    canvas_ = GetGameObject()->GetComponentInParent<Canvas>();
    if (!canvas_) return;
    auto made = Make();
    // Taken before the move, which leaves made empty.
    element_ = made.get();
    canvas_->Root().Add(std::move(made));
    Apply();
}

void CanvasGraphic::OnDisable() {
    if (element_) element_->RemoveFromHierarchy();
    // From here LateUpdate, SetAlpha and Apply leave the UI alone until OnEnable makes a new
    // element.
    element_ = nullptr;
    canvas_ = nullptr;
}

void CanvasGraphic::LateUpdate() {
    if (element_ && Stale()) Apply();
}

bool CanvasGraphic::Stale() const {
    return appliedColor_ != color || appliedWidth_ != width || appliedHeight_ != height || appliedName_ != name;
}

void CanvasGraphic::SetAlpha(float alpha) {
    // The value is not stored, so a call without an element has no effect.
    if (element_) element_->Style().SetOpacity(alpha);
}

void CanvasGraphic::Apply() {
    if (!element_) return;
    appliedColor_ = color;
    appliedWidth_ = width;
    appliedHeight_ = height;
    appliedName_ = name;
    element_->SetName(name);
    // A negative size means unset: -1 removes the property, while 0 sets a real 0 px.
    if (width >= 0) element_->Style().SetWidth(UI::Length::Px(width));
    else element_->Style().Remove(UI::PropertyId::Width);
    if (height >= 0) element_->Style().SetHeight(UI::Length::Px(height));
    else element_->Style().Remove(UI::PropertyId::Height);
}

std::unique_ptr<UI::Element> CanvasImage::Make() { return std::make_unique<UI::Image>(); }

void CanvasImage::Apply() {
    CanvasGraphic::Apply();
    // The cast holds because Make creates a UI::Image.
    auto* img = static_cast<UI::Image*>(element_);
    if (!img) return;
    appliedImage_ = image;
    img->SetImage(image);
    // Behind the picture, or alone when there is none (a plain marker dot).
    img->Style().SetColor(UI::PropertyId::BackgroundColor, UI::Color::Rgba(color.r, color.g, color.b, color.a));
}

void CanvasImage::SetImage(std::string path) {
    image = std::move(path);
    // Pushes at once; without an element only the field changes, and OnEnable applies it later.
    Apply();
}

std::unique_ptr<UI::Element> CanvasText::Make() { return std::make_unique<UI::Label>(); }

void CanvasText::Apply() {
    CanvasGraphic::Apply();
    if (!element_) return;
    appliedText_ = text;
    appliedFontSize_ = fontSize;
    appliedBold_ = bold;
    element_->SetText(text);
    auto& st = element_->Style();
    st.SetLength(UI::PropertyId::FontSize, UI::Length::Px(fontSize));
    st.SetColor(UI::PropertyId::Color, UI::Color::Rgba(color.r, color.g, color.b, color.a));
    if (bold) st.Set("-unity-font-style", "bold");
    else st.Remove(UI::PropertyId::FontStyle);
}

void CanvasText::SetText(std::string value) {
    text = std::move(value);
    if (element_) {
        // Recorded together with the push, so the copy matches what the element shows.
        appliedText_ = text;
        element_->SetText(text);
    }
}

float CanvasText::PreferredWidth() const {
    // Space around the content: a layout 120 wide with content 104 wide adds 16.
    const float pad = element_ ? element_->Layout().width - element_->ContentRect().width : 0.0f;
    return UI::TextMeasurer::Default().LineWidth(text, fontSize, bold ? UI::FontStyle::Bold : UI::FontStyle::Normal) + pad;
}

}  // namespace Canvas
