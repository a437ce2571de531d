/*
 * Gathers the objects that take user input and flips them together around view changes. Init fills
 * the handle lists and connects to the view manager's start and end events, which call
 * ToggleUserInputs with false and then true. Targets that have since gone are skipped, and ones
 * created after Init are not covered until it runs again. Update raises the button events
 * independently of that switch.
 */
#include "cursors/TalvexInputManager.h"

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Input/Input.h"
#include "cameras/ILockableCamera.h"
#include "cameras/TalvexCamera.h"
#include "cursors/TalvexCursor.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Cursors {

namespace {
Engine::GameObject* FindByName(const std::string& name) {
    // Inactive ones count: switching input off leaves the object inactive.
    for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
        Engine::GameObject* found = nullptr;
        // The callback returns true only while nothing has matched, and the first scene with a
        // match ends the search.
        scene->Walk(true, [&](const Engine::GameObject& g) {
            if (g.Name() == name) found = const_cast<Engine::GameObject*>(&g);
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}
}  // namespace

Engine::Routine TalvexInputManager::Init() {
    lockableCameras.clear();
    uiDocumentInputs = FindByName(panelSettingsSceneObjectName);
    if (!uiDocumentInputs)
        Engine::Log::Error("TalvexInputManager: no object named '" + panelSettingsSceneObjectName +
                           "'; the UI documents' input is not switched with the rest");
    raycasters.clear();
    for (auto* r : Engine::FindObjectsOfType<Physics::PointerRaycaster>(true)) raycasters.emplace_back(r);
    cursors.clear();
    for (auto* c : Engine::FindObjectsOfType<TalvexCursor>(true)) cursors.emplace_back(c);
    for (auto* camera : Engine::FindObjectsOfType<Cameras::TalvexCamera>(true)) {
        auto* lockable = camera->GetGameObject()->GetComponentInChildren<Cameras::ILockableCamera>(true);
        auto* component = dynamic_cast<Engine::Component*>(lockable);
        // The saved state starts as the present one, so switching input on before it was ever off
        // leaves the camera's lock as Init found it.
        if (lockable && component) lockableCameras.push_back({Engine::Handle<Engine::Component>(component), lockable, lockable->IsLocked()});
    }
    // The connection test keeps a repeated Init from subscribing twice, which would toggle
    // everything twice per view change.
    if (auto* views = Views::TalvexViewManager::Instance(); views && !_changeViewStarted) {
        _changeViewStarted = views->ChangeViewStarted.Connect(this, &TalvexInputManager::OnChangeViewStarted);
        _changeViewEnded = views->ChangeViewEnded.Connect(this, &TalvexInputManager::OnChangeViewEnded);
    }
    co_return;
}

void TalvexInputManager::OnDestroy() {
    // Both connections point at this object, so they are dropped before it goes away.
    _changeViewStarted.Reset();
    _changeViewEnded.Reset();
}

void TalvexInputManager::ToggleUserInputs(bool isActive) {
    UserInputsActive = isActive;
    if (Engine::GameObject* inputs = uiDocumentInputs.Get()) inputs->SetActive(isActive);
    Input::SetCursorVisible(isActive);
    for (auto& cursor : cursors)
        if (cursor) cursor->GetGameObject()->SetActive(isActive);
    for (auto& raycaster : raycasters)
        if (raycaster) raycaster->SetEnabled(isActive);
    for (auto& pair : lockableCameras) {
        Cameras::ILockableCamera* camera = pair.Get();
        if (!camera) continue;
        // An unlocked camera saves false, is forced to true, and gets false back; a locked one
        // stays locked throughout. Off and on must alternate, as a second off would save the
        // forced lock.
        if (!isActive) {
            pair.savedIsLocked = camera->IsLocked();
            camera->SetIsLocked(true);
        } else {
            camera->SetIsLocked(pair.savedIsLocked);
        }
    }
}

void TalvexInputManager::Update() {
    // UserInputsActive is not consulted, so presses during a view change still raise the events.
    if (!IsInitialized()) return;
    if (Input::GetMouseButtonUp(0))
        if (auto* up = mouseUpEvent.Get()) up->Raise();
    if (Input::GetMouseButtonDown(0))
        if (auto* down = mouseDownEvent.Get()) down->Raise();
}

}  // namespace Talvex::Cursors
