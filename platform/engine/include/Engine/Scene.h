#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/AsyncOperation.h"
#include "Engine/Event.h"
#include "Engine/GameObject.h"

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    bool IsPersistent() const { return persistent_; }

    // Creates a root object in this scene.
    GameObject* CreateObject(std::string name);
    // Takes a prototype tree (built outside any scene) as a root of this scene.
    GameObject* Adopt(std::unique_ptr<GameObject> root);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }

    // Pre-order walk over all objects; `visit` returns false to stop.
    template <class F>
    void Walk(bool includeInactive, F&& visit) const {
        for (auto& r : roots_)
            if (!r->Walk(includeInactive, visit)) return;
    }
    template <class T>
    void Collect(std::vector<T*>& out, bool includeInactive) const {
        Walk(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
            return true;
        });
    }
    // First object with this name in hierarchy order (active only unless asked).
    GameObject* Find(std::string_view name, bool includeInactive = false) const;

private:
    friend class GameObject;
    friend struct RuntimeAccess;
    std::string name_;
    bool loaded_ = false;
    bool persistent_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's content by name; returns false when it does not know the name.
using SceneSource = std::function<bool(const std::string& name, Scene& scene)>;

namespace SceneManager {
// Registers a scene made in code under a name.
void RegisterScene(const std::string& name, std::function<void(Scene&)> build);
// Adds a source consulted for names no code scene has (scene files).
void AddSceneSource(SceneSource source);

// Creates an empty loaded scene at once.
Scene* CreateScene(const std::string& name);
// Loads on the next frame. Single unloads every other scene (the persistent one excepted).
// Returns null and logs when no source knows the name.
AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
// Loads at once (the application's first scene).
Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
AsyncOperationPtr UnloadSceneAsync(Scene* scene);

Scene* GetActiveScene();
bool SetActiveScene(Scene* scene);
Scene* GetSceneByName(std::string_view name);
// Loaded scenes in load order, the persistent scene last.
std::vector<Scene*> LoadedScenes();
Scene* PersistentScene();
// Moves the object's root into the persistent scene.
void DontDestroyOnLoad(GameObject* object);

Event<Scene*>& SceneLoaded();
Event<Scene*>& SceneUnloaded();
}  // namespace SceneManager

// Creates a root object in the active scene.
GameObject* CreateGameObject(std::string name = "GameObject");

// Every live component of type T across loaded scenes in hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : SceneManager::LoadedScenes()) s->Collect(out, includeInactive);
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : SceneManager::LoadedScenes()) {
        T* found = nullptr;
        s->Walk(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}
// First active object with this name across loaded scenes.
GameObject* FindGameObject(std::string_view name);

}  // namespace Engine
