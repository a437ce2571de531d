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

// The registration both single-instance kinds share.
template <class T>
class SingleInstance : public Engine::Component {
public:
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

    static inline Engine::Handle<T> s_instance;
};

template <class T>
class SingletonBehaviour : public SingleInstance<T> {
public:
    // The live instance, or null.
    static T* Instance() { return SingleInstance<T>::s_instance.Get(); }
    // Forgets the instance without destroying anything.
    static void DestroyManager() { SingleInstance<T>::s_instance.Reset(); }
};

// Like SingletonBehaviour, but Instance creates the component on first use, on
// a new scene object named after the type. No DestroyManager.
template <class T>
class LazySingletonBehaviour : public SingleInstance<T> {
public:
    static T* Instance() {
        if (!SingleInstance<T>::s_instance) {
            if (auto* go = Engine::CreateGameObject(Engine::TypeName<T>())) go->template AddComponent<T>();
        }
        return SingleInstance<T>::s_instance.Get();
    }
};

}  // namespace Talvex
