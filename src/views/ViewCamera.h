#pragma once
// The camera of a view: activating the view switches to the camera its setup holds, and the view
// becomes active once the outgoing camera's and the incoming camera's lists have run. Switching
// between two views of the same camera runs no list. The camera side is IViewCameraActivator.
#include <functional>

#include "Engine/Object.h"
#include "views/IViewComponent.h"
#include "views/VariableSO.h"
#include "views/ViewComponent.h"

namespace Talvex::Views {

class SetupCameraSO : public SetupViewComponentSO {
public:
    Engine::Handle<VariableCameraSO> TalvexCameraVariable;

    // Creates the camera under "Cameras" on first use, then runs the camera's own preparation.
    Engine::Routine Init(TalvexView& view) override;
    Engine::GameObject* Camera() const;

    template <class V>
    void Visit(V& v) {
        SetupViewComponentSO::Visit(v);
        v("TalvexCameraVariable", TalvexCameraVariable);
    }
};

class ViewCamera : public ViewComponent<SetupCameraSO>, public IViewCamera {
public:
    Engine::Handle<SetupCameraSO> selectedSetup;

    // Class-wide, across views: the setup whose camera is live, and the identities of the camera
    // before and after the latest switch. Cleared with the runtime and when the scene is unloaded.
    static SetupCameraSO* Current();
    static const Engine::Object* PreviousCameraSO();
    static const Engine::Object* NextCameraSO();
    static void ClearCurrent();

    void Activate(std::function<void()> onComplete) override;

    template <class V>
    void Visit(V& v) {
        ViewComponent<SetupCameraSO>::Visit(v);
    }
};

}  // namespace Talvex::Views
