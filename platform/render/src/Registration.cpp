/*
 * Registers the render component types with the engine's type registry and queues a hook that
 * prefetches the project's models before the first scene. Each function does its work once per
 * process, however often it is called.
 */
#include "Render/Registration.h"

#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/LineRenderer.h"
#include "Render/MeshRenderer.h"
#include "Render/Model.h"
#include "Render/ReflectionProbe.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"

namespace Render {

void RegisterTypes() {
    static const bool done = [] {
        using Engine::Types::Register;
        Register<Render::Camera, Engine::Component>();
        Register<Render::MeshRenderer, Engine::Component>();
        Register<Render::Light, Engine::Component>();
        Register<Render::LineRenderer, Engine::Component>();
        Register<Render::ModelFile, Engine::Component>();
        Register<Render::ReflectionProbe, Engine::Component>();
        return true;
    }();
    (void)done;
}

void RegisterStartHooks() {
    static const bool done = [] {
        Engine::Application::AddBeforeFirstSceneHook([] {
            // The runtime is looked up when the hook runs, not when it is added; with none
            // current, nothing is prefetched.
            if (const Engine::Runtime* runtime = Engine::Runtime::Current()) PrefetchProjectModels(*runtime);
        });
        return true;
    }();
    (void)done;
}

}  // namespace Render
