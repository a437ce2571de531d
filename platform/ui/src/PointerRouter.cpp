/*
 * Keeps one state per pointer id and turns positions and buttons into events for the panel's
 * elements. A move, press or release records the position, updates the hovered element, finds the
 * target and then sends its event through the panel. Handlers run during each send and may change
 * or erase the entries of pointers_, so methods pass on copies and look the entry up again
 * afterwards. A capture changes who receives events but not what counts as hovered.
 */
#include "PointerRouter.h"

#include <algorithm>
#include <memory>

namespace UI {

// Goes through children last to first, since later siblings lie on top, and tries them before the
// element itself. Children that stick out of their parent can be hit unless the parent hides its
// overflow. An invisible element, or one that ignores picking, is passed over without excluding
// its children.
Element* PointerRouter::Pick(Element& e, glm::vec2 p, std::vector<Element*>* all) {
    const auto& s = e.ResolvedStyle();
    if (s.display == Display::None) return nullptr;
    bool inside = e.ContainsPoint(e.WorldToLocal(p));
    if (s.overflow == Overflow::Hidden && !inside) return nullptr;
    auto& kids = e.HierarchyChildren();
    Element* hit = nullptr;
    for (std::size_t i = kids.size(); i-- > 0;) {
        if (Element* h = Pick(*kids[i], p, all)) {
            if (!all) return h;
            // The first hit is the topmost one and stays the result while the search goes on
            // filling the list.
            if (!hit) hit = h;
        }
    }
    if (hit) return hit;
    if (inside && e.GetPickingMode() == PickingMode::Position && s.visibility == Visibility::Visible) {
        if (all) all->push_back(&e);
        return &e;
    }
    return nullptr;
}

template <class E>
void PointerRouter::Send(Element* target, const PointerState& s, int pointerId, int button, glm::vec2 position,
                         glm::vec2 delta) {
    if (!target) return;
    auto e = E::GetPooled();
    e->pointerId = pointerId;
    e->button = button;
    e->pressedButtons = s.pressedButtons;
    e->position = position;
    // Converted for the target only, as events such as leave and enter go to elements with
    // different local coordinates.
    e->localPosition = target->WorldToLocal(position);
    e->deltaPosition = delta;
    e->isPrimary = pointerId == MousePointerId || pointerId == 1;
    e->pointerType = pointerId == MousePointerId ? "mouse" : "touch";
    e->target = target;
    panel_.Dispatch(*e);
}

// A captured pointer skips the pick, so its element keeps receiving events when the position is
// far outside it.
Element* PointerRouter::Target(int pointerId, glm::vec2 position) {
    auto& s = pointers_[pointerId];
    if (s.capture) return s.capture;
    return panel_.Pick(position);
}

// Pressing makes an element and all its ancestors active (see IsActive), so the whole chain needs
// new styles. A null element does nothing.
void PointerRouter::RestyleChain(Element* e) {
    for (; e; e = e->Parent()) e->MarkStyleDirty(true);
}

// Elements on both chains get neither leave nor enter. Moving from B to its sibling C inside A
// sends out and leave to B, then over and enter to C, and nothing of A's own.
void PointerRouter::UpdateHover(int pointerId, Element* now, glm::vec2 position) {
    auto& s = pointers_[pointerId];
    Element* old = s.hovered;
    if (old == now) return;
    std::vector<Element*> oldChain, newChain;
    for (Element* p = old; p; p = p->Parent()) oldChain.push_back(p);
    for (Element* p = now; p; p = p->Parent()) newChain.push_back(p);
    auto in = [](const std::vector<Element*>& v, Element* e) { return std::find(v.begin(), v.end(), e) != v.end(); };
    // Stored before any event goes out, so a handler that asks for the hovered element gets the
    // new one.
    s.hovered = now;
    // Only the mouse restyles for hover; touches get the events alone.
    if (pointerId == MousePointerId) {
        for (Element* e : oldChain)
            if (!in(newChain, e)) e->MarkStyleDirty(true);
        for (Element* e : newChain)
            if (!in(oldChain, e)) e->MarkStyleDirty(true);
    }
    // The handlers below may erase this entry, so the events are filled from a copy.
    PointerState copy = s;
    // Handlers may destroy elements of either chain; those are skipped.
    std::vector<std::weak_ptr<const void>> oldLives, newLives;
    for (Element* e : oldChain) oldLives.push_back(e->Life());
    for (Element* e : newChain) newLives.push_back(e->Life());
    if (old) Send<PointerOutEvent>(old, copy, pointerId, -1, position, {});
    for (std::size_t i = 0; i < oldChain.size(); ++i)  // deepest first
        if (!in(newChain, oldChain[i]) && !oldLives[i].expired())
            Send<PointerLeaveEvent>(oldChain[i], copy, pointerId, -1, position, {});
    if (now && !newLives.front().expired()) Send<PointerOverEvent>(now, copy, pointerId, -1, position, {});
    for (std::size_t i = newChain.size(); i-- > 0;)  // outermost first
        if (!in(oldChain, newChain[i]) && !newLives[i].expired())
            Send<PointerEnterEvent>(newChain[i], copy, pointerId, -1, position, {});
}

void PointerRouter::Move(glm::vec2 position, int pointerId) {
    auto& s = pointers_[pointerId];
    // The first sighting of a pointer has no earlier position to subtract, so its delta is zero.
    glm::vec2 delta = s.known ? position - s.position : glm::vec2(0.0f);
    s.position = position;
    s.known = true;
    // Hover uses a plain pick even during a capture, while the move event below goes to the
    // capturing element.
    UpdateHover(pointerId, panel_.Pick(position), position);
    PointerState copy = pointers_[pointerId];
    Send<PointerMoveEvent>(Target(pointerId, position), copy, pointerId, -1, position, delta);
}

void PointerRouter::Down(glm::vec2 position, int button, int pointerId) {
    // Buttons are bits of an int, and 30 is the highest that stays clear of the sign bit. Button
    // 2, for example, is mask 4.
    if (button < 0 || button > 30) return;
    {
        auto& s = pointers_[pointerId];
        s.position = position;
        s.known = true;
    }
    UpdateHover(pointerId, panel_.Pick(position), position);
    Element* target = Target(pointerId, position);
    auto& s = pointers_[pointerId];
    // Only the first button of a chord picks the pressed element and moves the focus; a second
    // button pressed while it is held changes neither. The focus events go out before the
    // pointer-down event.
    bool first = s.pressedButtons == 0;
    s.pressedButtons |= 1 << button;
    if (first) {
        s.downTarget = target;
        RestyleChain(target);
        // Pressing moves focus to the nearest focusable element, or clears it.
        Element* f = target;
        while (f && !(f->Focusable() && f->EnabledInHierarchy())) f = f->Parent();
        panel_.Focus(f);
    }
    PointerState copy = pointers_[pointerId];
    Send<PointerDownEvent>(target, copy, pointerId, button, position, {});
}

void PointerRouter::Release(glm::vec2 position, int button, int pointerId, bool click) {
    if (button < 0 || button > 30) return;
    // A release without a press seen here (synthetic, or pressed outside the panel) is still reported.
    auto& s0 = pointers_[pointerId];
    s0.position = position;
    s0.known = true;
    Element* target = Target(pointerId, position);
    Element* under = panel_.Pick(position);
    auto& s = pointers_[pointerId];
    s.pressedButtons &= ~(1 << button);
    Element* down = s.downTarget;
    // The press ends with the last button. It is cleared before pointer-up is sent, so handlers
    // already see the element as inactive.
    if (s.pressedButtons == 0) {
        s.downTarget = nullptr;
        RestyleChain(down);
    }
    PointerState copy = s;
    const std::weak_ptr<const void> downLife = down ? down->Life() : std::weak_ptr<const void>();
    const std::weak_ptr<const void> underLife = under ? under->Life() : std::weak_ptr<const void>();
    Send<PointerUpEvent>(target, copy, pointerId, button, position, {});
    // A click goes to the nearest element that contains both the press and the release
    // (when pointer-up handlers left both in place).
    if (click && down && under && !downLife.expired() && !underLife.expired()) {
        // Climbs from the pressed element to the first that is, or contains, the one under the
        // release. A press on a button's icon released on its label thus clicks the button.
        Element* common = down;
        while (common && common != under && !common->IsAncestorOf(*under)) common = common->Parent();
        // An element can be alive but removed from the panel by a pointer-up handler; it gets no
        // click.
        if (common && common->GetPanel() == &panel_) {
            PointerState c2 = pointers_[pointerId];
            Send<ClickEvent>(common, c2, pointerId, button, position, {});
        }
    }
    // A lifted finger hovers over nothing, so out and leave events follow. Its entry is dropped
    // unless a capture is still set; the mouse's entry stays.
    if (pointerId != MousePointerId && pointers_[pointerId].pressedButtons == 0) {
        UpdateHover(pointerId, nullptr, position);
        if (pointers_[pointerId].capture == nullptr) pointers_.erase(pointerId);
    }
}

// Wheel events belong to the mouse, so a mouse capture receives them too. Hover is not updated
// here.
void PointerRouter::Wheel(glm::vec2 position, glm::vec2 delta) {
    auto& s = pointers_[MousePointerId];
    s.position = position;
    s.known = true;
    Element* target = Target(MousePointerId, position);
    if (!target) return;
    auto e = WheelEvent::GetPooled();
    e->delta = delta;
    e->position = position;
    e->target = target;
    panel_.Dispatch(*e);
}

// Creates the entry when this pointer has not been seen yet. Elements of other panels are refused.
void PointerRouter::Capture(Element& element, int pointerId) {
    if (element.GetPanel() != &panel_) return;
    pointers_[pointerId].capture = &element;
}

void PointerRouter::ReleaseCapture(int pointerId) {
    // Looked up with find, so releasing an unknown pointer adds no entry.
    auto it = pointers_.find(pointerId);
    if (it != pointers_.end()) it->second.capture = nullptr;
}

void PointerRouter::OnElementDetached(Element& e) {
    for (auto& [id, s] : pointers_) {
        // Falling back to the parent lets the next hover change still send leave events to the
        // ancestors that remain.
        if (s.hovered == &e) s.hovered = e.Parent() && e.Parent()->GetPanel() == &panel_ ? e.Parent() : nullptr;
        if (s.downTarget == &e) s.downTarget = nullptr;
        if (s.capture == &e) s.capture = nullptr;
    }
}

}  // namespace UI
