#pragma once
// The body element: per-view classes ("body--view-main") and wheel scrolling of every scroll
// view; and the width break points that turn the body's width into the screen's width class.
#include <string>
#include <vector>

#include "screen/TalvexWidthState.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_Body : public UIComponent {
public:
    std::string _bodyElementId = "body";

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    ::UI::Element* Body() const { return _body.Get(); }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_bodyElementId", _bodyElementId);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    ElementRef _body;
};

class UIComponent_GeometryChanged : public UIComponent {
public:
    // Equal (and hashed) by state alone.
    struct BreakPoint {
        Screen::TalvexWidthState state = Screen::TalvexWidthState::UNKNOWN;
        float width = 0.0f;  // logical pixels, compared with the screen's width ratio
        std::string className;
        friend bool operator==(const BreakPoint& a, const BreakPoint& b) { return a.state == b.state; }
        template <class V>
        void Visit(V& v) {
            v("state", state);
            v("width", width);
            v("className", className);
        }
    };

    std::string _bodyElementId = "body";
    std::vector<BreakPoint> _widthBreakPoints;  // ascending width
    BreakPoint _defaultBreakPoint;
    BreakPoint _mobileBreakPoint;

    // The mobile break point on a mobile platform; otherwise the first whose width is at least
    // `width`, or the default.
    const BreakPoint& GetBreakPoint(float width) const;
    ::UI::Element* Body() const { return _body.Get(); }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_bodyElementId", _bodyElementId);
        v("_widthBreakPoints", _widthBreakPoints);
        v("_defaultBreakPoint", _defaultBreakPoint);
        v("_mobileBreakPoint", _mobileBreakPoint);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    void ApplyBreakPoint();
    void OnWidthStateChanged(Screen::TalvexWidthState oldState, Screen::TalvexWidthState newState);
    const std::string* ClassOf(Screen::TalvexWidthState state) const;

    ElementRef _body;
};

}  // namespace Talvex::UIComponents

template <>
struct std::hash<Talvex::UIComponents::UIComponent_GeometryChanged::BreakPoint> {
    std::size_t operator()(const Talvex::UIComponents::UIComponent_GeometryChanged::BreakPoint& p) const noexcept {
        return std::hash<int>()(static_cast<int>(p.state));
    }
};
