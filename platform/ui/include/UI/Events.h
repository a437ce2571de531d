#pragma once
// UI events. Dispatch runs a trickle-down phase from the panel root towards the
// target, then the target itself, then (for bubbling events) a bubble phase back
// up. Events are pooled: GetPooled() hands out a reset instance that goes back
// to the pool when the returned handle is released or goes out of scope.
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Input/Input.h"

namespace UI {

class Element;
class Panel;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class EventType : std::uint8_t {
    PointerDown, PointerUp, PointerMove, PointerEnter, PointerLeave, PointerOver, PointerOut, Click, Wheel,
    GeometryChanged, AttachToPanel, DetachFromPanel, FocusIn, FocusOut, TextInput, KeyDown,
    ChangeString, ChangeBool, ChangeInt, ChangeFloat,
    Count
};

enum class PropagationPhase : std::uint8_t { None, TrickleDown, AtTarget, BubbleUp };
enum class TrickleDown : std::uint8_t { NoTrickleDown, TrickleDown };

class EventBase {
public:
    virtual ~EventBase() = default;
    EventType Type() const { return type_; }
    bool Bubbles() const { return bubbles_; }
    bool TricklesDown() const { return tricklesDown_; }

    Element* target = nullptr;
    Element* CurrentTarget() const { return currentTarget_; }
    PropagationPhase Phase() const { return phase_; }

    // The remaining callbacks of the current element still run; no further element is visited.
    void StopPropagation() { stopped_ = true; }
    // No further callback runs, not even on the current element.
    void StopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
    void PreventDefault() { defaultPrevented_ = true; }
    bool IsPropagationStopped() const { return stopped_; }
    bool IsImmediatePropagationStopped() const { return stoppedImmediate_; }
    bool IsDefaultPrevented() const { return defaultPrevented_; }
    // Mouse and touch events are not delivered to disabled elements.
    bool IsInputEvent() const { return type_ <= EventType::Wheel || type_ == EventType::TextInput || type_ == EventType::KeyDown; }

protected:
    EventBase(EventType type, bool bubbles, bool tricklesDown) : type_(type), bubbles_(bubbles), tricklesDown_(tricklesDown) {}
    void ResetBase() {
        target = nullptr;
        currentTarget_ = nullptr;
        phase_ = PropagationPhase::None;
        stopped_ = stoppedImmediate_ = defaultPrevented_ = false;
    }

private:
    friend class EventDispatcher;
    EventType type_;
    bool bubbles_, tricklesDown_;
    Element* currentTarget_ = nullptr;
    PropagationPhase phase_ = PropagationPhase::None;
    bool stopped_ = false, stoppedImmediate_ = false, defaultPrevented_ = false;
};

template <class E>
struct EventReleaser {
    void operator()(E* e) const;
};
template <class E>
using Pooled = std::unique_ptr<E, EventReleaser<E>>;

// Each event type keeps its own free list.
template <class E, EventType T, bool BubblesUp = true, bool TricklesToTarget = true>
class EventOf : public EventBase {
public:
    static constexpr EventType StaticType = T;
    static Pooled<E> GetPooled() {
        auto& pool = Pool();
        std::unique_ptr<E> e;
        if (pool.empty()) {
            e = std::make_unique<E>();
        } else {
            e = std::move(pool.back());
            pool.pop_back();
        }
        return Pooled<E>(e.release());
    }
    static std::size_t PoolSize() { return Pool().size(); }

protected:
    EventOf() : EventBase(T, BubblesUp, TricklesToTarget) {}

private:
    friend struct EventReleaser<E>;
    static std::vector<std::unique_ptr<E>>& Pool() {
        static std::vector<std::unique_ptr<E>> pool;
        return pool;
    }
    static void Release(E* released) {
        std::unique_ptr<E> e(released);
        *e = E();  // back to defaults before reuse
        if (Pool().size() < 64) Pool().push_back(std::move(e));
    }
};

template <class E>
void EventReleaser<E>::operator()(E* e) const {
    E::Release(e);
}

// Pointer id 0 is the mouse; touches use their finger id + 1.
inline constexpr int MousePointerId = 0;

template <class E, EventType T, bool BubblesUp = true, bool TricklesToTarget = true>
class PointerEventOf : public EventOf<E, T, BubblesUp, TricklesToTarget> {
public:
    int pointerId = MousePointerId;
    int button = 0;          // the button that changed; -1 for moves
    int pressedButtons = 0;  // bit mask of buttons held
    glm::vec2 position{0.0f};       // panel coordinates
    glm::vec2 localPosition{0.0f};  // relative to the current target's world bound
    glm::vec2 deltaPosition{0.0f};
    int clickCount = 0;
    bool isPrimary = true;
    std::string pointerType = "mouse";
};

class PointerDownEvent : public PointerEventOf<PointerDownEvent, EventType::PointerDown> {};
class PointerUpEvent : public PointerEventOf<PointerUpEvent, EventType::PointerUp> {};
class PointerMoveEvent : public PointerEventOf<PointerMoveEvent, EventType::PointerMove> {};
class PointerEnterEvent : public PointerEventOf<PointerEnterEvent, EventType::PointerEnter, false> {};
class PointerLeaveEvent : public PointerEventOf<PointerLeaveEvent, EventType::PointerLeave, false> {};
class PointerOverEvent : public PointerEventOf<PointerOverEvent, EventType::PointerOver> {};
class PointerOutEvent : public PointerEventOf<PointerOutEvent, EventType::PointerOut> {};
class ClickEvent : public PointerEventOf<ClickEvent, EventType::Click> {};

class WheelEvent : public EventOf<WheelEvent, EventType::Wheel> {
public:
    glm::vec2 delta{0.0f};  // wheel units; positive y scrolls content down
    glm::vec2 position{0.0f};
};

class GeometryChangedEvent : public EventOf<GeometryChangedEvent, EventType::GeometryChanged, false, false> {
public:
    Rect oldRect, newRect;
};

class AttachToPanelEvent : public EventOf<AttachToPanelEvent, EventType::AttachToPanel, false, false> {
public:
    Panel* panel = nullptr;
};
class DetachFromPanelEvent : public EventOf<DetachFromPanelEvent, EventType::DetachFromPanel, false, false> {
public:
    Panel* panel = nullptr;
};

class FocusInEvent : public EventOf<FocusInEvent, EventType::FocusIn> {
public:
    Element* relatedTarget = nullptr;  // the element losing focus
};
class FocusOutEvent : public EventOf<FocusOutEvent, EventType::FocusOut> {
public:
    Element* relatedTarget = nullptr;  // the element gaining focus
};

// Text typed while the target has focus (UTF-8).
class TextInputEvent : public EventOf<TextInputEvent, EventType::TextInput> {
public:
    std::string text;
};
class KeyDownEvent : public EventOf<KeyDownEvent, EventType::KeyDown> {
public:
    Input::Key key = Input::Key::None;
};

template <class T>
struct ChangeEventType;
template <>
struct ChangeEventType<std::string> { static constexpr EventType value = EventType::ChangeString; };
template <>
struct ChangeEventType<bool> { static constexpr EventType value = EventType::ChangeBool; };
template <>
struct ChangeEventType<int> { static constexpr EventType value = EventType::ChangeInt; };
template <>
struct ChangeEventType<float> { static constexpr EventType value = EventType::ChangeFloat; };

template <class T>
class ChangeEvent : public EventOf<ChangeEvent<T>, ChangeEventType<T>::value> {
public:
    T previousValue{};
    T newValue{};
};

}  // namespace UI
