/*
 * Keeps the body element's style classes in step with the active view and the screen width, and
 * takes over the mouse wheel of the scroll views. A resize or a new pixel ratio leads to
 * ApplyBreakPoint, which hands the matching state to the screen manager; the manager's
 * WidthStateChanged event then leads to OnWidthStateChanged, which swaps the class. Both
 * components look up their body in Setup, and without one their class changes do nothing.
 */
#include "ui/components/UIComponent_Body.h"

#include "UI/Controls.h"
#include "core/TalvexConstants.h"
#include "screen/TalvexScreenManager.h"

namespace Talvex::UIComponents {

void UIComponent_Body::Setup(::UI::Element* mainRoot) {
    _body = Find(_bodyElementId);
    if (!mainRoot) return;
    for (::UI::ScrollView* view : mainRoot->Query<::UI::ScrollView>()) {
        // The wheel is ours: the scroll view's own step would add to it.
        view->mouseWheelScrollSize = 0.0f;
        // The callback holds a raw view pointer; this weak token tells it whether the view still
        // exists.
        std::weak_ptr<const void> life = view->Life();
        view->RegisterCallback<::UI::WheelEvent>([view, life](::UI::WheelEvent& e) {
            if (life.expired()) return;
            const auto* constants = TalvexConstants::Constants();
            const float speed = constants ? constants->UI.ScrollSpeed : 0.0f;
            // The horizontal offset is reset to 0. With a speed of 20 and a delta of 3, a vertical
            // offset of 100 becomes 160; without constants the speed is 0 and it stays put.
            view->SetScrollOffset({0.0f, view->ScrollOffset().y + speed * e.delta.y});
            e.StopPropagation();
        });
    }
}

void UIComponent_Body::OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    ::UI::Element* body = _body.Get();
    if (!body) return;
    if (oldView) body->RemoveFromClassList("body--" + oldView->Name());
    if (newView) body->AddToClassList("body--" + newView->Name());
}

// ---- width break points ---------------------------------------------------------------------

const UIComponent_GeometryChanged::BreakPoint& UIComponent_GeometryChanged::GetBreakPoint(float width) const {
    if (IsMobile()) return _mobileBreakPoint;
    // Ascending order makes the first match the tightest: with widths 800 and 1200, a width of 800
    // takes the first, 1000 the second and 1300 the default.
    for (const auto& point : _widthBreakPoints)
        if (point.width >= width) return point;
    return _defaultBreakPoint;
}

void UIComponent_GeometryChanged::ApplyBreakPoint() {
    auto* screen = Screen::TalvexScreenManager::Instance();
    if (!screen) return;
    screen->SetWidthState(GetBreakPoint(screen->ScreenWidthRatio()).state);
}

void UIComponent_GeometryChanged::Setup(::UI::Element*) {
    _body = Find(_bodyElementId);
    ::UI::Element* body = _body.Get();
    Engine::Handle<UIComponent_GeometryChanged> self(this);
    if (body) {
        body->RegisterCallback<::UI::GeometryChangedEvent>([self](::UI::GeometryChangedEvent&) {
            if (self) self->ApplyBreakPoint();
        });
        body->RegisterCallback<::UI::GeometryChangedEvent>([](::UI::GeometryChangedEvent& e) {
            if (auto* screen = Screen::TalvexScreenManager::Instance()) screen->OnGeometryChanged(&e.oldRect, &e.newRect);
        });
    }
    if (auto* screen = Screen::TalvexScreenManager::Instance()) {
        // Subscribed before the ApplyBreakPoint call below, so that a state change caused by that
        // first call is heard.
        screen->WidthStateChanged.Add(Engine::EventKey::Of(this, &UIComponent_GeometryChanged::OnWidthStateChanged),
                                      [self](Screen::TalvexWidthState o, Screen::TalvexWidthState n) {
                                          if (self) self->OnWidthStateChanged(o, n);
                                      });
        // The break points compare logical pixels: a new pixel ratio moves the width as a resize
        // would, though the body keeps its geometry.
        screen->DevicePixelRatioChanged.Add(Engine::EventKey::Of(this, &UIComponent_GeometryChanged::ApplyBreakPoint),
                                            [self](float, float) {
                                                if (self) self->ApplyBreakPoint();
                                            });
    }
    ApplyBreakPoint();
    if (auto* screen = Screen::TalvexScreenManager::Instance()) screen->OnGeometryChanged();
}

const std::string* UIComponent_GeometryChanged::ClassOf(Screen::TalvexWidthState state) const {
    // The pointer refers into _widthBreakPoints and holds only while that list is unchanged; if
    // two entries share a state, the first gives the class.
    for (const auto& point : _widthBreakPoints)
        if (point.state == state) return &point.className;
    return nullptr;
}

void UIComponent_GeometryChanged::OnWidthStateChanged(Screen::TalvexWidthState oldState,
                                                      Screen::TalvexWidthState newState) {
    ::UI::Element* body = _body.Get();
    if (!body) return;
    if (const std::string* name = ClassOf(oldState); name && !name->empty()) body->RemoveFromClassList(*name);
    if (const std::string* name = ClassOf(newState); name && !name->empty()) body->AddToClassList(*name);
}

}  // namespace Talvex::UIComponents
