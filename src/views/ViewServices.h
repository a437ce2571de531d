#pragma once
// What the view manager asks of the subsystems built on top of it. The manager that implements
// one provides it on the runtime's typed services (Engine/Services.h) when it is created.
#include <functional>
#include <string>

#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"

namespace Talvex::Views {

// The environment manager: the theme of the current environment and time of day. Without it
// the views return to the data document's theme.
class IEnvironmentTheme {
public:
    virtual ~IEnvironmentTheme() = default;
    virtual std::string CurrentEnvironmentThemeId() const = 0;
};

// The camera manager: what a view's camera component asks of the camera its setup holds (the
// object a camera variable created). Without it a view activates at once, with one line.
class IViewCameraActivator {
public:
    virtual ~IViewCameraActivator() = default;
    // The camera's identity, compared between views to skip a switch to the same camera; null
    // when the object carries no camera.
    virtual const Engine::Object* CameraIdentity(Engine::GameObject& camera) const = 0;
    // The camera's own preparation, run for every setup that refers to it.
    virtual Engine::Routine InitCamera(Engine::GameObject& camera) = 0;
    // Run the camera's activation or deactivation list; `onComplete` once it has ended.
    virtual void ActivateCamera(Engine::GameObject& camera, std::function<void()> onComplete) = 0;
    virtual void DeactivateCamera(Engine::GameObject& camera, std::function<void()> onComplete) = 0;
};

}  // namespace Talvex::Views
