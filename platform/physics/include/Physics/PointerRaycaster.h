#pragma once
// Pointer events for scene objects. A PointerRaycaster on a camera object casts,
// every frame, a ray through each pointer (the mouse once a host has reported
// it, unless touches play it, and every touch) against its event mask, and tells the objects under the
// pointers: enter and exit as the pointer comes and goes, down on a press, up to
// the object that got the down (wherever the release happens), and click when
// the release is over that same object.
//
// The object told is the nearest one, from the hit collider's object up through
// its parents, that carries an enabled IPointerHandler component; each such
// component on it is called, in component order. Handlers may destroy objects
// or disable the raycaster; later calls skip what is gone.
//
// Order in a frame, per pointer: exit (old object), enter (new object), down,
// then up and click. A touch that ends also exits; a cancelled touch gets up
// without click. Mouse pointer ids are -1 (left), -2 (right), -3 (middle) in
// PointerEventData::pointerId for buttons, and -1 for hover; touches use their finger id.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Input/Input.h"
#include "Physics/Camera.h"
#include "Physics/Layers.h"
#include "Physics/Physics.h"

namespace Engine {
class GameObject;
}

namespace Physics {

constexpr int MousePointerId = -1;

struct PointerEventData {
    int pointerId = MousePointerId;
    int button = 0;  // 0 primary, 1 secondary, 2 middle; touches are 0
    glm::vec2 position{0.0f};       // screen pixels
    glm::vec2 pressPosition{0.0f};  // where the press began (down, up, click)
    RaycastHit hit;                 // what the pointer is over now; no collider when over nothing
    Engine::GameObject* target = nullptr;  // the object being told
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

class PointerRaycaster : public Engine::Component {
public:
    // Layers whose colliders receive pointer events.
    LayerMask eventMask = AllLayers;
    // Lens and viewport of the camera this raycaster sits on; the pose is the object's.
    Lens lens;
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    bool processMouse = true;
    bool processTouches = true;

    // A fixed view to cast through instead of this object's camera; nothing clears it.
    void UseView(std::optional<CameraView> view) { fixedView_ = view; }
    // The view rays are cast through this frame (screen size from the runtime's platform).
    CameraView CurrentView() const;

    // The object a pointer is over (null when none or unknown pointer).
    Engine::GameObject* Hovered(int pointerId = MousePointerId) const;
    // The last hit of a pointer's ray; false when it hit nothing.
    bool LastHit(int pointerId, RaycastHit& hit) const;

    // Runs the frame's pointer work; called by Update, public for hosts and benchmarks.
    void Process();

    void Update() override { Process(); }
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        Component::Visit(v);
        v("eventMask", eventMask);
        v("lens", lens);
        v("viewportRect", viewportRect);
        v("processMouse", processMouse);
        v("processTouches", processTouches);
    }

private:
    static constexpr int ButtonCount = 3;
    struct Pointer {
        int id = MousePointerId;
        bool seen = false;  // reported this frame
        glm::vec2 position{0.0f};
        RaycastHit hit;
        Engine::Handle<Engine::GameObject> hovered;
        // Per button (touches use button 0): the object that got the down.
        struct Press {
            bool active = false;
            glm::vec2 position{0.0f};
            Engine::Handle<Engine::GameObject> target;
        } press[ButtonCount];
    };
    using Callback = void (IPointerHandler::*)(const PointerEventData&);

    // Each step returns false once a handler has switched the raycaster off.
    std::size_t PointerFor(int id);
    bool ProcessMouse(const CameraView& view);
    bool ProcessTouch(const Input::Touch& touch, const CameraView& view);
    bool Hover(std::size_t pointer, glm::vec2 position, const CameraView& view);
    bool Press(std::size_t pointer, int button, int eventId);
    bool Release(std::size_t pointer, int button, int eventId, bool allowClick);
    bool Leave(std::size_t pointer, bool releaseButtons);
    bool Send(Engine::GameObject* target, Callback fn, PointerEventData data);
    void LeaveAll();
    bool Live() const { return leaving_ || IsActiveAndEnabled(); }
    PointerEventData EventFor(const Pointer& p, int button, int eventId) const;

    std::optional<CameraView> fixedView_;
    std::vector<Pointer> pointers_;
    bool viewWarned_ = false;
    bool processing_ = false;
    bool leaving_ = false;
};

}  // namespace Physics
