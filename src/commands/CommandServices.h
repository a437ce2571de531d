#pragma once
// What the commands of the catalogue ask of the subsystems above them. The manager that
// implements one provides it on the runtime's typed services (Engine/Services.h); a command that
// finds no provider logs one line (once per runtime) and ends without its effect.
#include <cstddef>
#include <functional>
#include <string>

#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Commands {

// The view manager and the views' camera component.
class IViewFacilities {
public:
    virtual ~IViewFacilities() = default;
    // A change with the default delay; dropped by the manager while another one is under way.
    virtual void RequestView(Views::TalvexViewSO* view) = 0;
    virtual const Views::TalvexViewSO* CurrentViewSO() const = 0;
    // The top of the view history: once a view has been activated, that view itself.
    virtual const Views::TalvexViewSO* PreviousViewSO() const = 0;
    virtual Engine::GameObject* Container(const std::string& name) = 0;
    // Shows a still of the last frame over everything and fades it out.
    virtual void ShowCameraSnapshot() = 0;
    // The identities of the camera before and after the latest camera switch of the views.
    virtual const Engine::Object* PreviousCameraSO() const = 0;
    virtual const Engine::Object* NextCameraSO() const = 0;
};

// Playables (scripted sequences); `playable` is the object a playable variable holds.
class IPlayables {
public:
    virtual ~IPlayables() = default;
    virtual Engine::Routine Play(Engine::Object& playable) = 0;
    virtual Engine::Routine Stop(Engine::Object& playable) = 0;
};

// The environment manager.
class IEnvironmentChanges {
public:
    virtual ~IEnvironmentChanges() = default;
    // Back to the environment before the current one, showing `view` afterwards.
    virtual void ChangeToPreviousEnvironment(Views::TalvexViewSO* view) = 0;
    virtual void ChangeEnvironment(const std::string& displayName, bool withCurtain, bool switchDayNight, bool night) = 0;
    virtual bool IsNight() const = 0;
    virtual bool IsSwitchingDayNight() const = 0;
    // Day or night on the scene's switcher: the desktop one with the duration, else the mobile one.
    virtual void ApplyDayNight(bool night, float duration) = 0;
};

// Texture streaming: the environment textures waiting to be loaded.
class IEnvironmentTextureLoads {
public:
    virtual ~IEnvironmentTextureLoads() = default;
    // Starts every pending loader, each calling `onReported` once when it reports its texture,
    // forgets them, and returns how many were started.
    virtual std::size_t StartPendingLoads(std::function<void()> onReported) = 0;
};

}  // namespace Talvex::Commands
