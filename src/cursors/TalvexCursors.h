#pragma once
// The configurator's custom cursors.
//
// Back and enter-environment act on a click (press, then release while still current); the close
// cursor only records the press; the rotate-car cursors turn the car: a press over the scene
// unlocks the view camera's steering, the release locks it again, and while current they let the
// camera zoom. The graphic rotate cursor stays current for the whole grab wherever the pointer
// goes; the touch one has no graphic and grabs on a touch or press that is not over UI alone.
#include <glm/vec2.hpp>

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "core/TalvexViewSO.h"
#include "cursors/TalvexCursor.h"

namespace Talvex::Cameras {
class ILockableCamera;
}

namespace Talvex::Cursors {

// The steering of the current view's camera: the first lockable camera below the camera of the
// view camera setup now current, else below the rig's live camera. Held through its component.
struct LockableCameraRef {
    Engine::Handle<Engine::Component> component;
    Cameras::ILockableCamera* camera = nullptr;
    Cameras::ILockableCamera* Get() const { return component ? camera : nullptr; }
    static LockableCameraRef OfCurrentView();
};

class TalvexCursorBack : public TalvexCursorGraphic {
public:
    bool hasFocus = false;
    void CursorActiveUpdate() override;
    template <class V>
    void Visit(V& v) {
        TalvexCursorGraphic::Visit(v);
    }
};

class TalvexCursorEnterEnv : public TalvexCursorGraphic {
public:
    Engine::Handle<Views::TalvexViewSO> environmentSelectorViewSO;
    bool hasFocus = false;
    void CursorActiveUpdate() override;
    template <class V>
    void Visit(V& v) {
        TalvexCursorGraphic::Visit(v);
        v("environmentSelectorViewSO", environmentSelectorViewSO);
    }
};

// Records where a press began and its release; what a click on it does is still open.
class TalvexCursorClose : public TalvexCursorGraphic {
public:
    Engine::Handle<Views::TalvexViewSO> mainViewSO;
    float dragThreshold = 20.0f;  // pixels
    bool hasFocus = false;
    glm::vec2 pointerDown{0.0f};
    void CursorActiveUpdate() override;
    template <class V>
    void Visit(V& v) {
        TalvexCursorGraphic::Visit(v);
        v("mainViewSO", mainViewSO);
        v("dragThreshold", dragThreshold);
    }
};

class TalvexCursorRotateCar : public TalvexCursorGraphic {
public:
    static Engine::StaticEvent<> GrabStarted;
    static Engine::StaticEvent<> GrabEnded;
    LockableCameraRef lockableCamera;
    bool hasFocus = false;

    bool DoesActivate() override;
    void Activated() override;
    void Deactivated() override;
    void CursorActiveUpdate() override;
    void CursorAlwaysUpdate() override;
    template <class V>
    void Visit(V& v) {
        TalvexCursorGraphic::Visit(v);
    }
};

// Never wants to be current: a view's placeholder that keeps the others out.
class TalvexCursorStart : public TalvexCursorGraphic {
public:
    bool DoesActivate() override { return false; }
    template <class V>
    void Visit(V& v) {
        TalvexCursorGraphic::Visit(v);
    }
};

class TalvexCursorTouchRotateCar : public TalvexCursorTouch {
public:
    static Engine::StaticEvent<> GrabStarted;
    static Engine::StaticEvent<> GrabEnded;
    LockableCameraRef lockableCamera;
    bool hasFocus = false;

    void ActivatedInView() override;
    void DeactivatedInView() override;
    void CursorAlwaysUpdate() override;
    template <class V>
    void Visit(V& v) {
        TalvexCursorTouch::Visit(v);
    }
};

}  // namespace Talvex::Cursors
