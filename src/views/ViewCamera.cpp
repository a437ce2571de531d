/*
 * Prepares a view's camera and switches from the live camera to it. Activate chooses the setup,
 * compares camera identities, lets the outgoing camera run its list and only then activates the
 * incoming one. The state is shared by the cameras of all views, and paths that switch nothing
 * still call onComplete, because the view waits for it.
 */
#include "views/ViewCamera.h"

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "Engine/Statics.h"
#include "views/TalvexViewManager.h"
#include "views/ViewServices.h"

namespace Talvex::Views {

namespace {
struct CameraState {
    Engine::Handle<SetupCameraSO> current;
    Engine::Handle<Engine::Object> previous, next;
};
CameraState& S() {
    static CameraState s;
    // Runs once, on the first use of S(), and leaves a callback that empties the state.
    static bool registered = (Engine::Statics::Register([] { s = CameraState{}; }), true);
    (void)registered;
    return s;
}
}  // namespace

Engine::Routine SetupCameraSO::Init(TalvexView&) {
    VariableCameraSO* variable = TalvexCameraVariable.Get();
    if (!variable) co_return;
    auto* manager = TalvexViewManager::Instance();
    co_await variable->Init(manager ? manager->GetContainer("Cameras") : nullptr);
    Engine::Handle<Engine::GameObject> camera(variable->Get());
    auto* activator = Engine::Services::Find<IViewCameraActivator>();
    if (camera && activator) co_await activator->InitCamera(*camera);
}

Engine::GameObject* SetupCameraSO::Camera() const {
    const VariableCameraSO* variable = TalvexCameraVariable.Get();
    return variable ? variable->Get() : nullptr;
}

SetupCameraSO* ViewCamera::Current() { return S().current.Get(); }
const Engine::Object* ViewCamera::PreviousCameraSO() { return S().previous.Get(); }
const Engine::Object* ViewCamera::NextCameraSO() { return S().next.Get(); }
void ViewCamera::ClearCurrent() { S() = CameraState{}; }

void ViewCamera::Activate(std::function<void()> onComplete) {
    selectedSetup = Select();
    SetupCameraSO* setup = selectedSetup.Get();
    Engine::GameObject* camera = setup ? setup->Camera() : nullptr;
    if (!camera) {
        if (onComplete) onComplete();
        return;
    }
    auto* activator = Engine::Services::Get<IViewCameraActivator>();
    if (!activator) {
        // Logged once by the services: without a camera manager a view activates at once.
        if (onComplete) onComplete();
        return;
    }
    CameraState& s = S();
    // The history moves before any list runs. Activating A, B and B again leaves previous and next
    // both at B, so the last call completes without a switch.
    s.previous = s.next;
    s.next = const_cast<Engine::Object*>(activator->CameraIdentity(*camera));
    if (s.previous.Get() == s.next.Get()) {
        if (onComplete) onComplete();
        return;
    }
    Engine::Handle<SetupCameraSO> selected(setup);
    // Looks the camera and the activator up again, because the outgoing list may take time and
    // either may be gone by then. Until this runs, Current() still gives the old setup.
    auto activateSelected = [selected, onComplete]() {
        S().current = selected;
        SetupCameraSO* next = selected.Get();
        Engine::GameObject* nextCamera = next ? next->Camera() : nullptr;
        auto* cameras = Engine::Services::Get<IViewCameraActivator>();
        if (nextCamera && cameras) cameras->ActivateCamera(*nextCamera, onComplete);
        else if (onComplete) onComplete();
    };
    Engine::GameObject* currentCamera = s.current ? s.current->Camera() : nullptr;
    if (!currentCamera) activateSelected();
    else activator->DeactivateCamera(*currentCamera, activateSelected);
}

}  // namespace Talvex::Views
