/*
 * Finds the main camera object, publishes it through a static slot and copies the live lens onto
 * it in every late update. It also serves the views: a camera object they name is resolved to the
 * TalvexCamera on it, whose Init and command lists do the work. Init fills the slot, so code that
 * runs earlier must expect a null ActiveCamera.
 */
#include "cameras/TalvexCameraManager.h"

#include "cameras/TalvexCamera.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "CamRig/Brain.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Statics.h"
#include "Render/Camera.h"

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
        // The callback returns false at the first match to end the walk, and the outer loop then
        // leaves the remaining scenes unsearched.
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

void TalvexCameraManager::ApplyLens(Engine::GameObject& camera) {
    auto* brain = camera.GetComponent<CamRig::Brain>();
    auto* engineCamera = camera.GetComponent<Render::Camera>();
    if (!brain || !engineCamera || !brain->ActiveVirtualCamera()) return;
    const CamRig::LensSettings& lens = brain->Lens();
    engineCamera->FieldOfView = lens.FieldOfView;
    engineCamera->NearClipPlane = lens.NearClipPlane;
    engineCamera->FarClipPlane = lens.FarClipPlane;
    // Checked apart from the other values: if either part is NaN or infinite the old shift stays,
    // while the field of view and clip planes above are still taken.
    if (std::isfinite(lens.LensShift.x) && std::isfinite(lens.LensShift.y)) engineCamera->LensShift = lens.LensShift;
}

void TalvexCameraManager::LateUpdate() {
    // The slot is read anew each frame, so a camera set later is picked up and an empty slot is
    // skipped.
    if (auto* camera = ActiveCamera()) ApplyLens(*camera);
}

Engine::Routine TalvexCameraManager::Init() {
    SetActiveCamera(FindMainCamera());
    if (!ActiveCamera())
        Engine::Log::Error(std::string("TalvexCameraManager: no object is tagged \"") + MainCameraTag +
                           "\"; nothing can project through a camera");
    co_return;
}

// ---- the views' camera side ----

namespace {
// Camera objects already reported: every setup that names one, and every switch to or from it,
// asks again, and bad content is one line.
std::unordered_set<std::uint64_t>& Reported() {
    static std::unordered_set<std::uint64_t> reported;
    static bool registered = (Engine::Statics::Register([] { reported.clear(); }), true);
    (void)registered;
    return reported;
}

TalvexCamera* CameraOn(Engine::GameObject& camera) {
    auto* found = camera.GetComponent<TalvexCamera>();
    // insert reports true only for an id not yet in the set, which limits the error to one per
    // object. The test for a missing component comes first, so working cameras never enter the
    // set.
    if (!found && Reported().insert(camera.Id()).second)
        Engine::Log::Error("TalvexCameraManager: '" + camera.Name() + "' carries no TalvexCamera; its views keep the camera that is live");
    return found;
}
}  // namespace

const Engine::Object* TalvexCameraManager::CameraIdentity(Engine::GameObject& camera) const {
    // Looks the component up directly instead of through CameraOn, so asking for an identity logs
    // nothing. Null means either no TalvexCamera or one whose CameraSO is empty.
    auto* found = camera.GetComponent<TalvexCamera>();
    return found ? static_cast<const Engine::Object*>(found->CameraSO.Get()) : nullptr;
}

Engine::Routine TalvexCameraManager::InitCamera(Engine::GameObject& camera) {
    // Without a TalvexCamera the routine ends at once, after CameraOn has reported it.
    if (auto* found = CameraOn(camera)) co_await found->Init();
}

void TalvexCameraManager::ActivateCamera(Engine::GameObject& camera, std::function<void()> onComplete) {
    auto* found = CameraOn(camera);
    if (!found) {
        if (onComplete) onComplete();  // a view must never be left waiting for a camera it cannot have
        return;
    }
    found->Activate(std::move(onComplete));
}

void TalvexCameraManager::DeactivateCamera(Engine::GameObject& camera, std::function<void()> onComplete) {
    auto* found = CameraOn(camera);
    if (!found) {
        // As in ActivateCamera, the callback runs before this call returns, so callers must have
        // their state ready beforehand.
        if (onComplete) onComplete();
        return;
    }
    found->Deactivate(std::move(onComplete));
}

}  // namespace Talvex::Cameras
