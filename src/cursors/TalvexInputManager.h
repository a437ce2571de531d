#pragma once
// Switches all user input on and off as a whole while a view change runs: the UI documents'
// input object, the system cursor, every custom cursor, every pointer raycaster, and every
// lockable camera (locked while off, back to its own lock state after). Turns presses and
// releases of the primary button into two event assets UI panels listen to (release first when
// both happen in one frame).
#include <string>
#include <utility>
#include <vector>

#include "Engine/Event.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "Physics/PointerRaycaster.h"
#include "core/TalvexManager.h"
#include "core/TalvexViewSO.h"
#include "events/TalvexEvents.h"

namespace Talvex::Cameras {
class ILockableCamera;
}

namespace Talvex::Cursors {

class TalvexCursor;

class TalvexInputManager : public TalvexManager<TalvexInputManager> {
public:
    bool UserInputsActive = false;
    std::string panelSettingsSceneObjectName = "Talvex Panel Settings";
    Engine::Handle<Events::TalvexEvent> mouseDownEvent;
    Engine::Handle<Events::TalvexEvent> mouseUpEvent;
    Engine::Handle<Engine::GameObject> uiDocumentInputs;
    std::vector<Engine::Handle<Physics::PointerRaycaster>> raycasters;
    std::vector<Engine::Handle<TalvexCursor>> cursors;

    // A lockable camera, held through its component so that a destroyed one reads as gone.
    struct LockableCamera {
        Engine::Handle<Engine::Component> component;
        Cameras::ILockableCamera* camera = nullptr;
        bool savedIsLocked = false;
        Cameras::ILockableCamera* Get() const { return component ? camera : nullptr; }
    };
    std::vector<LockableCamera> lockableCameras;

    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        TalvexManager::Visit(v);
        v("panelSettingsSceneObjectName", panelSettingsSceneObjectName);
        v("mouseDownEvent", mouseDownEvent);
        v("mouseUpEvent", mouseUpEvent);
    }

    // Driven by the view changes; public for hosts and tests that play a capture.
    void ToggleUserInputs(bool isActive);

protected:
    Engine::Routine Init() override;

private:
    void OnChangeViewStarted(const Views::TalvexViewSO*, const Views::TalvexViewSO*) { ToggleUserInputs(false); }
    void OnChangeViewEnded(const Views::TalvexViewSO*, const Views::TalvexViewSO*) { ToggleUserInputs(true); }
    Engine::Connection _changeViewStarted;
    Engine::Connection _changeViewEnded;
};

}  // namespace Talvex::Cursors
