#include "cameras/TalvexCameraManager.h"

#include "CamRig/Brain.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Statics.h"

namespace Talvex::Cameras {

namespace {
Engine::Handle<Engine::GameObject>& ActiveCameraSlot() {
    static Engine::Handle<Engine::GameObject> camera;
    static bool registered = (Engine::Statics::Register([] { camera.Reset(); }), true);
    (void)registered;
    return camera;
}
}  // namespace

Engine::GameObject* TalvexCameraManager::ActiveCamera() { return ActiveCameraSlot().Get(); }

void TalvexCameraManager::SetActiveCamera(Engine::GameObject* camera) { ActiveCameraSlot() = camera; }

Engine::GameObject* TalvexCameraManager::FindMainCamera() {
    for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
        Engine::GameObject* found = nullptr;
        scene->Walk(false, [&](const Engine::GameObject& g) {
            if (g.CompareTag(MainCameraTag)) found = const_cast<Engine::GameObject*>(&g);
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

CamRig::LensSettings TalvexCameraManager::LensOf(const Engine::GameObject& camera) {
    if (auto* brain = camera.GetComponent<CamRig::Brain>()) return brain->Lens();
    return {};
}

Engine::Routine TalvexCameraManager::Init() {
    SetActiveCamera(FindMainCamera());
    if (!ActiveCamera())
        Engine::Log::Error(std::string("TalvexCameraManager: no object is tagged \"") + MainCameraTag +
                           "\"; nothing can project through a camera");
    co_return;
}

}  // namespace Talvex::Cameras
