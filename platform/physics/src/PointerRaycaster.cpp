/*
 * Turns mouse and touch input into enter, exit, down, up and click calls on scene objects. Process
 * takes one view for the frame, and for each reported pointer Hover casts the ray and updates the
 * hovered object before Press or Release act on it; pointers not reported leave at the end.
 * Handlers run in the middle of this and may switch the raycaster off, so each step returns false
 * to unwind to Process, which then lets LeaveAll send what is still owed. While processing_ is
 * set, neither Process nor LeaveAll can be entered again, so handlers cannot change the pointer
 * list under a running loop.
 */
#include "Physics/PointerRaycaster.h"

#include <algorithm>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"
#include "Input/Input.h"

namespace Physics {
namespace {

// IPointerHandler is not a Component, so the cast goes sideways to another base of the same object
// and needs dynamic_cast.
bool HasHandler(const Engine::GameObject& g) {
    for (auto& c : g.Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<IPointerHandler*>(c.get())) return true;
    return false;
}

// The object that answers for a hit: the nearest, upwards from the hit object, with a handler.
Engine::GameObject* HandlerObject(Engine::GameObject* g) {
    // With a handler only on a car, a hit on its child wheel is told to the car, while the event's
    // hit still names the wheel.
    for (; g; g = g->Parent())
        if (HasHandler(*g)) return g;
    return nullptr;
}

// Buttons 0, 1 and 2 become -1, -2 and -3.
int MouseEventId(int button) { return MousePointerId - button; }

}  // namespace

CameraView PointerRaycaster::CurrentView() const {
    // A fixed view brings its own lens, viewport and screen size; this component's settings are
    // not consulted.
    if (fixedView_) return *fixedView_;
    glm::vec2 screen(1920.0f, 1080.0f);
    if (auto* rt = Engine::Runtime::Current())
        screen = glm::vec2(static_cast<float>(rt->Platform().screenWidth), static_cast<float>(rt->Platform().screenHeight));
    return MakeCameraView(GetTransform(), lens, screen, viewportRect);
}

Engine::GameObject* PointerRaycaster::Hovered(int pointerId) const {
    for (auto& p : pointers_)
        if (p.id == pointerId) return p.hovered.Get();
    return nullptr;
}

// An unknown pointer and one over nothing both give false and leave hit untouched.
bool PointerRaycaster::LastHit(int pointerId, RaycastHit& hit) const {
    for (auto& p : pointers_)
        if (p.id == pointerId && p.hit.collider) {
            hit = p.hit;
            return true;
        }
    return false;
}

// Returns an index, not a reference, because emplace_back may move the stored pointers.
std::size_t PointerRaycaster::PointerFor(int id) {
    for (std::size_t i = 0; i < pointers_.size(); ++i)
        if (pointers_[i].id == id) return i;
    pointers_.emplace_back();
    pointers_.back().id = id;
    return pointers_.size() - 1;
}

PointerEventData PointerRaycaster::EventFor(const Pointer& p, int button, int eventId) const {
    PointerEventData e;
    e.pointerId = eventId;
    e.button = button;
    e.position = p.position;
    e.pressPosition = p.press[button].position;
    e.hit = p.hit;
    return e;
}

// Calls fn on every enabled handler of the target. The result says whether the raycaster is still
// live, not whether anyone was told, so a null target is no failure.
bool PointerRaycaster::Send(Engine::GameObject* target, Callback fn, PointerEventData data) {
    if (!target) return Live();
    Engine::Handle<Engine::GameObject> alive(target);
    data.target = target;
    // By index: a handler may add components to the object it is called on.
    for (std::size_t i = 0; alive && i < target->Components().size(); ++i) {
        Engine::Component* c = target->Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<IPointerHandler*>(c)) (h->*fn)(data);
        // Checked after each component, so once a handler disables the raycaster the remaining
        // handlers are not called.
        if (!Live()) return false;
    }
    return Live();
}

bool PointerRaycaster::Hover(std::size_t index, glm::vec2 position, const CameraView& view) {
    Pointer& p = pointers_[index];
    p.position = position;
    // Cleared first, so a pointer outside the viewport, with no ray or with no hit does not keep
    // the last frame's hit.
    p.hit = RaycastHit{};
    Engine::GameObject* target = nullptr;
    if (ViewportContains(ScreenToViewportPoint(view, position)))
        if (auto ray = ScreenPointToRay(view, position)) {
            RaycastHit hit;
            if (eventMask != 0 && Raycast(*ray, hit, Unbounded, eventMask)) {
                p.hit = hit;
                target = HandlerObject(hit.gameObject);
            }
        }
    // Compares the answering objects, not the colliders: moving between two children of one
    // handler object sends nothing.
    if (target == p.hovered.Get()) return true;
    Engine::GameObject* old = p.hovered.Get();
    // Updated before the events go out, so a handler that asks Hovered() already gets the new
    // object.
    p.hovered = target;
    PointerEventData data = EventFor(p, 0, p.id);
    if (!Send(old, &IPointerHandler::OnPointerExit, data)) return false;
    // Read again through the handle, since the exit handler may have done away with the new
    // object.
    return Send(pointers_[index].hovered.Get(), &IPointerHandler::OnPointerEnter, data);
}

// A press over nothing is recorded too, with a null target. Its release then tells no one and
// cannot become a click, even if the pointer has since moved onto an object.
bool PointerRaycaster::Press(std::size_t index, int button, int eventId) {
    Pointer& p = pointers_[index];
    p.press[button].active = true;
    p.press[button].position = p.position;
    p.press[button].target = p.hovered;
    return Send(p.hovered.Get(), &IPointerHandler::OnPointerDown, EventFor(p, button, eventId));
}

bool PointerRaycaster::Release(std::size_t index, int button, int eventId, bool allowClick) {
    Pointer& p = pointers_[index];
    // Makes it harmless to call this for buttons that are not held, as Leave does.
    if (!p.press[button].active) return true;
    p.press[button].active = false;
    Engine::GameObject* target = p.press[button].target.Get();
    p.press[button].target.Reset();
    // Decided before the up event is sent, so an up handler cannot alter the outcome. Hover has
    // already run this frame, so hovered is the object at the point of release.
    bool click = allowClick && target && target == p.hovered.Get();
    PointerEventData data = EventFor(p, button, eventId);
    if (!Send(target, &IPointerHandler::OnPointerUp, data)) return false;
    return !click || Send(target, &IPointerHandler::OnPointerClick, data);
}

bool PointerRaycaster::Leave(std::size_t index, bool releaseButtons) {
    // Held buttons come up before the exit and never click. Mouse buttons each have their own
    // event id, while a touch uses its finger id.
    if (releaseButtons)
        for (int b = 0; b < ButtonCount; ++b)
            if (!Release(index, b, pointers_[index].id == MousePointerId ? MouseEventId(b) : pointers_[index].id, false))
                return false;
    Pointer& p = pointers_[index];
    Engine::GameObject* old = p.hovered.Get();
    // State is cleared before the exit event, which therefore carries no collider, and a second
    // Leave finds nothing left to send.
    p.hovered.Reset();
    p.hit = RaycastHit{};
    return Send(old, &IPointerHandler::OnPointerExit, EventFor(p, 0, p.id));
}

bool PointerRaycaster::ProcessMouse(const CameraView& view) {
    std::size_t i = PointerFor(MousePointerId);
    pointers_[i].seen = true;
    // Must come before the buttons, because Press and Release read the hovered object it sets.
    if (!Hover(i, Input::MousePosition(), view)) return false;
    for (int b = 0; b < ButtonCount; ++b) {
        // With both set, a button not held before gives down, up; one already held gives up, down,
        // up.
        bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
        int id = MouseEventId(b);
        // Both in one frame: a release of an earlier press comes first, a quick click ends last.
        if (up && pointers_[i].press[b].active && !Release(i, b, id, true)) return false;
        if (down && !Press(i, b, id)) return false;
        if (up && down && !Release(i, b, id, true)) return false;
    }
    return true;
}

bool PointerRaycaster::ProcessTouch(const Input::Touch& t, const CameraView& view) {
    std::size_t i = PointerFor(t.fingerId);
    pointers_[i].seen = true;
    if (!Hover(i, t.position, view)) return false;
    switch (t.phase) {
        case Input::TouchPhase::Began: return Press(i, 0, t.fingerId);
        case Input::TouchPhase::Moved:
        case Input::TouchPhase::Stationary: return true;
        case Input::TouchPhase::Ended:
            if (!Release(i, 0, t.fingerId, true)) return false;
            // Process will call Leave on this pointer again and then erase it; with the press
            // released and nothing hovered, that second call sends nothing.
            pointers_[i].seen = false;  // gone after this frame
            return Leave(i, false);
        case Input::TouchPhase::Canceled:
            pointers_[i].seen = false;
            // Releases through Leave, which passes allowClick as false, so the object gets its up
            // but no click.
            return Leave(i, true);
    }
    return true;
}

void PointerRaycaster::Process() {
    // The processing_ test stops a handler that calls Process from starting a second pass inside
    // the first.
    if (!IsActiveAndEnabled() || processing_) return;
    processing_ = true;
    for (auto& p : pointers_) p.seen = false;
    CameraView view = CurrentView();
    bool ok = true;
    // No pointer is marked seen on this path, so the loop below releases and exits all of them.
    if (!view.IsValid()) {
        if (!viewWarned_)
            Engine::Log::Warning("Physics: pointer raycaster on \"" + GetGameObject()->Name() +
                                 "\" has no usable camera view (screen size, viewport or lens); pointers are over nothing");
        viewWarned_ = true;
    } else {
        // Re-arms the warning, giving one line per unbroken run of unusable views, not one per
        // frame.
        viewWarned_ = false;
        // A mouse played by the first touch would tell everything twice.
        if (processMouse && Input::MousePresent() && !(processTouches && Input::SimulateMouseWithTouches()))
            ok = ProcessMouse(view);
        if (ok && processTouches)
            for (int t = 0; ok && t < Input::TouchCount(); ++t) ok = ProcessTouch(Input::GetTouch(t), view);
    }
    // Pointers not reported this frame (lifted touches, a mouse no longer used) leave.
    for (std::size_t i = 0; ok && i < pointers_.size(); ++i)
        if (!pointers_[i].seen) ok = Leave(i, true);
    // Skipped after an early stop, because LeaveAll still needs the pointers that were not dealt
    // with.
    if (ok) std::erase_if(pointers_, [](const Pointer& p) { return !p.seen; });
    // Has to be cleared before LeaveAll, which returns at once while it is set.
    processing_ = false;
    if (!Live()) LeaveAll();
}

void PointerRaycaster::LeaveAll() {
    if (processing_) return;  // Process finishes the job
    processing_ = true;
    // Makes Live() true although the component is disabled; otherwise Send would stop after the
    // first handler.
    leaving_ = true;
    for (std::size_t i = 0; i < pointers_.size(); ++i) {
        for (int b = 0; b < ButtonCount; ++b) {
            Engine::GameObject* target = pointers_[i].press[b].target.Get();
            bool pressed = pointers_[i].press[b].active;
            // Cleared before the handler runs, so the press cannot be released twice.
            pointers_[i].press[b] = {};
            if (pressed) Send(target, &IPointerHandler::OnPointerUp, EventFor(pointers_[i], b, pointers_[i].id));
        }
        Engine::GameObject* old = pointers_[i].hovered.Get();
        pointers_[i].hovered.Reset();
        Send(old, &IPointerHandler::OnPointerExit, EventFor(pointers_[i], 0, pointers_[i].id));
    }
    pointers_.clear();
    leaving_ = false;
    processing_ = false;
}

// When a handler causes the disable during Process, this call returns at once and Process runs
// LeaveAll as its last step.
void PointerRaycaster::OnDisable() { LeaveAll(); }

}  // namespace Physics
