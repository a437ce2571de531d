#pragma once
// What a canvas shows: pictures and text labels. Each component adds one element to the
// root of the nearest canvas among its object and ancestors while it is enabled, after
// the elements added before it; its fields are applied when it is enabled, by the setters,
// and in the late update after code changed them.
#include <glm/vec4.hpp>

#include <memory>
#include <string>

#include "Engine/Component.h"

namespace UI {
class Element;
}

namespace Canvas {

class Canvas;

class CanvasGraphic : public Engine::Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // text colour; an image's colour behind its picture
    float width = -1.0f, height = -1.0f;  // canvas units; negative: the content's size
    std::string name;                     // the element's name, for queries and style sheets

    // The element while enabled under a canvas, else null.
    UI::Element* GetElement() const { return element_; }
    // Opacity of this graphic alone (a label fading in on a marker).
    void SetAlpha(float alpha);
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        Component::Visit(v);
        v("color", color);
        v("width", width);
        v("height", height);
        v("name", name);
    }

protected:
    virtual std::unique_ptr<UI::Element> Make() = 0;
    virtual void Apply();
    // Whether a field differs from what was last applied.
    virtual bool Stale() const;
    UI::Element* element_ = nullptr;
    Canvas* canvas_ = nullptr;

private:
    glm::vec4 appliedColor_{-1.0f};
    float appliedWidth_ = -2.0f, appliedHeight_ = -2.0f;
    std::string appliedName_;
};

class CanvasImage final : public CanvasGraphic {
public:
    std::string image;  // content path of the picture
    void SetImage(std::string path);

    template <class V>
    void Visit(V& v) {
        CanvasGraphic::Visit(v);
        v("image", image);
    }

protected:
    std::unique_ptr<UI::Element> Make() override;
    void Apply() override;
    bool Stale() const override { return CanvasGraphic::Stale() || appliedImage_ != image; }

private:
    std::string appliedImage_;
};

class CanvasText final : public CanvasGraphic {
public:
    std::string text;
    float fontSize = 24.0f;
    bool bold = false;
    void SetText(std::string value);
    // Width the text takes on one line, padding included (canvas units).
    float PreferredWidth() const;

    template <class V>
    void Visit(V& v) {
        CanvasGraphic::Visit(v);
        v("text", text);
        v("fontSize", fontSize);
        v("bold", bold);
    }

protected:
    std::unique_ptr<UI::Element> Make() override;
    void Apply() override;
    bool Stale() const override {
        return CanvasGraphic::Stale() || appliedText_ != text || appliedFontSize_ != fontSize || appliedBold_ != bold;
    }

private:
    std::string appliedText_;
    float appliedFontSize_ = -1.0f;
    bool appliedBold_ = false;
};

}  // namespace Canvas
