#pragma once
// Routes the mouse and touches of one panel: what each pointer is over and pressed on,
// which element captured it, the enter/leave/over/out events as the hovered element
// changes, and the click that follows a press and a release. Positions in panel units.
#include <glm/vec2.hpp>

#include <map>
#include <vector>

#include "UI/Panel.h"

namespace UI {

class PointerRouter {
public:
    struct PointerState {
        glm::vec2 position{0.0f};
        int pressedButtons = 0;
        Element* downTarget = nullptr;
        Element* hovered = nullptr;
        Element* capture = nullptr;
        bool known = false;
    };

    explicit PointerRouter(Panel& panel) : panel_(panel) {}

    // The topmost element under a point, or every element under it (topmost first) into `all`.
    static Element* Pick(Element& e, glm::vec2 p, std::vector<Element*>* all);

    void Move(glm::vec2 position, int pointerId);
    void Down(glm::vec2 position, int button, int pointerId);
    // Pointer-up, and the click when `click` (a cancelled touch has none).
    void Release(glm::vec2 position, int button, int pointerId, bool click);
    void Wheel(glm::vec2 position, glm::vec2 delta);

    void Capture(Element& element, int pointerId);
    void ReleaseCapture(int pointerId);
    Element* CapturingElement(int pointerId) const {
        auto it = pointers_.find(pointerId);
        return it == pointers_.end() ? nullptr : it->second.capture;
    }
    Element* Hovered(int pointerId) const {
        auto it = pointers_.find(pointerId);
        return it == pointers_.end() ? nullptr : it->second.hovered;
    }
    bool IsActive(const Element& e) const {
        for (auto& [id, s] : pointers_)
            if (s.downTarget && (s.downTarget == &e || e.IsAncestorOf(*s.downTarget))) return true;
        return false;
    }
    PointerState& State(int pointerId) { return pointers_[pointerId]; }

    // Forgets a detached element: its parent is hovered instead, and it holds no press or capture.
    void OnElementDetached(Element& e);
    void Clear() { pointers_.clear(); }

private:
    template <class E>
    void Send(Element* target, const PointerState& s, int pointerId, int button, glm::vec2 position, glm::vec2 delta);
    Element* Target(int pointerId, glm::vec2 position);
    void UpdateHover(int pointerId, Element* newHovered, glm::vec2 position);
    static void RestyleChain(Element* e);

    Panel& panel_;
    std::map<int, PointerState> pointers_;
};

}  // namespace UI
