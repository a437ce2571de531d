#pragma once
// Single-instance components. The first live instance of T registers itself
// as Instance; a second one destroys its own scene object at creation. A
// destroyed instance counts as absent, so a new scene's component replaces it.
#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Scene.h"
#include "Engine/Types.h"

namespace Talvex {

template <class T>
class SingletonBehaviour : public Engine::Component {
public:
    // The live instance, or null.
    static T* Instance() { return s_instance.Get(); }
    // Forgets the instance without destroying anything.
    static void DestroyManager() { s_instance.Reset(); }

    // When false the instance's scene object is made persistent across scene loads.
    virtual bool DoDestroyOnLoad() const { return false; }

    // Subclasses that override Awake call this first.
    void Awake() override { Register(); }

protected:
    virtual void SpawnInit() {}

    // The creation steps; false when this component was a duplicate.
    bool Register() {
        if (T* existing = s_instance.Get(); existing && existing != this) {
            Engine::Destroy(GetGameObject());
            return false;
        }
        s_instance = static_cast<T*>(this);
        SpawnInit();
        if (!DoDestroyOnLoad()) Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
        return true;
    }

private:
    static inline Engine::Handle<T> s_instance;
};

// Like SingletonBehaviour, but Instance creates the component on first use, on
// a new scene object named after the type. No DestroyManager.
template <class T>
class LazySingletonBehaviour : public Engine::Component {
public:
    static T* Instance() {
        if (!s_instance) {
            auto* go = Engine::CreateGameObject(Engine::TypeName<T>());
            if (go) go->template AddComponent<T>();
        }
        return s_instance.Get();
    }
    static bool HasInstance() { return static_cast<bool>(s_instance); }

    virtual bool DoDestroyOnLoad() const { return false; }
    void Awake() override { Register(); }

protected:
    virtual void SpawnInit() {}

    bool Register() {
        if (T* existing = s_instance.Get(); existing && existing != this) {
            Engine::Destroy(GetGameObject());
            return false;
        }
        s_instance = static_cast<T*>(this);
        SpawnInit();
        if (!DoDestroyOnLoad()) Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
        return true;
    }

private:
    static inline Engine::Handle<T> s_instance;
};

}  // namespace Talvex
