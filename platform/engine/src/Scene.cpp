/*
 * Keeps the scenes of the runtime and the root objects they own, and moves whole scenes in and
 * out. A scene is filled by the builder registered under its name or, failing that, by a source
 * that accepts the name, and its objects are activated only once it is complete. Asynchronous
 * requests are merely queued; ProcessSceneOps later serves them through the same BuildScene and
 * UnloadNow that the immediate LoadScene uses. Builders and sources sit in one static registry,
 * while scenes, queues and the active scene belong to the current runtime.
 */
#include "Engine/Scene.h"

#include <algorithm>
#include <map>

#include "Engine/Log.h"
#include "RuntimeImpl.h"

namespace Engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name) {
    return Adopt(std::make_unique<GameObject>(std::move(name)));
}

// Takes ownership of a root object. Its hooks run here only if the scene is already loaded; while
// BuildScene is still filling the scene, activation is left to the pass at its end.
GameObject* Scene::Adopt(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    RuntimeAccess::SetScene(*raw, this);
    raw->UpdateHierarchyActive(true);
    roots_.push_back(std::move(root));
    if (loaded_)
        if (auto* rt = CurrentImpl()) rt->ActivateTree(*raw);
    return raw;
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    // The visitor returns false once it holds a match, so the first object met in walk order is
    // the result.
    Walk(includeInactive, [&](const GameObject& g) {
        if (g.Name() == name) found = const_cast<GameObject*>(&g);
        return found == nullptr;
    });
    return found;
}

namespace {
struct SceneRegistry {
    std::map<std::string, std::function<void(Scene&)>> code;
    std::vector<SceneSource> sources;
};
// Created on first use, so registering from another file's static initialiser works in whatever
// order those run.
SceneRegistry& Registry() {
    static SceneRegistry r;
    return r;
}
}  // namespace

Scene* Runtime::Impl::BuildScene(const std::string& name) {
    auto& reg = Registry();
    auto scene = std::make_unique<Scene>(name);
    bool built = false;
    // A registered builder takes precedence over the sources. Sources are asked in the order they
    // were added and share the same scene object, so one that declines the name should leave the
    // scene untouched.
    if (auto it = reg.code.find(name); it != reg.code.end()) {
        it->second(*scene);
        built = true;
    } else {
        for (auto& src : reg.sources)
            if (src(name, *scene)) {
                built = true;
                break;
            }
    }
    if (!built) {
        Log::Error("Scene '" + name + "' not found");
        return nullptr;
    }
    Scene* raw = scene.get();
    scenes.push_back(std::move(scene));
    if (!active) active = raw;
    // Creation hooks run only now, once every object and reference is in place, in hierarchy order.
    RuntimeAccess::Loaded(*raw) = true;
    // A root may leave during its hooks (made persistent, destroyed): walk a snapshot.
    std::vector<Handle<GameObject>> roots;
    for (auto& r : raw->Roots()) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) ActivateTree(*g);
    sceneLoaded.Raise(raw);
    return raw;
}

void Runtime::Impl::UnloadNow(Scene* scene) {
    if (!scene) return;
    auto& roots = RuntimeAccess::Roots(*scene);
    // Looks at the last root afresh on each pass, since destroying one may change the list: a live
    // root is destroyed, a dead one still listed is dropped.
    while (!roots.empty()) {
        GameObject* r = roots.back().get();
        if (r->IsAlive()) DestroyImmediate(r);
        else roots.pop_back();
    }
    RuntimeAccess::Loaded(*scene) = false;
    // The persistent scene is only emptied; it stays owned by the runtime and raises no event.
    if (scene == persistent.get()) return;
    sceneUnloaded.Raise(scene);
    auto it = std::find_if(scenes.begin(), scenes.end(), [scene](auto& p) { return p.get() == scene; });
    if (it != scenes.end()) {
        // Parked instead of freed, so pointers to the scene held further up the call stack do not
        // dangle yet.
        graveyardScenes.push_back(std::move(*it));
        scenes.erase(it);
    }
    if (active == scene) active = scenes.empty() ? nullptr : scenes.front().get();
}

void Runtime::Impl::ProcessSceneOps() {
    // Each queue is moved out before it is served, so a request of the same kind made by a hook
    // waits for the next call. Loads are taken after the unloads, so a load requested while
    // unloading still runs in this one.
    auto unloads = std::move(pendingUnloads);
    pendingUnloads.clear();
    for (auto& u : unloads) {
        UnloadNow(u.scene);
        u.op->Complete();
    }
    auto loads = std::move(pendingLoads);
    pendingLoads.clear();
    for (auto& l : loads) {
        // With Single loads of A and then B queued together, A is built and then unloaded again
        // before B is built. The persistent scene is not in this list and survives.
        if (l.mode == LoadSceneMode::Single)
            while (!scenes.empty()) UnloadNow(scenes.back().get());
        if (Scene* s = BuildScene(l.name); s && l.mode == LoadSceneMode::Single) active = s;
        l.op->Complete();
    }
}

namespace SceneManager {

void RegisterScene(const std::string& name, std::function<void(Scene&)> build) {
    Registry().code[name] = std::move(build);
}
void AddSceneSource(SceneSource source) { Registry().sources.push_back(std::move(source)); }

Scene* CreateScene(const std::string& name) {
    auto* rt = CurrentImpl();
    if (!rt) return nullptr;
    auto scene = std::make_unique<Scene>(name);
    RuntimeAccess::Loaded(*scene) = true;
    Scene* raw = scene.get();
    rt->scenes.push_back(std::move(scene));
    if (!rt->active) rt->active = raw;
    return raw;
}

// Only running a source tells whether it has a name, so with at least one source every name passes
// and a wrong one is reported later by BuildScene.
static bool Known(const std::string& name) {
    auto& reg = Registry();
    return reg.code.count(name) || !reg.sources.empty();
}

AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto* rt = CurrentImpl();
    if (!rt) return nullptr;
    if (!Known(name)) {
        Log::Error("Scene '" + name + "' not found");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    rt->pendingLoads.push_back({name, mode, op});
    return op;
}

Scene* LoadScene(const std::string& name, LoadSceneMode mode) {
    auto* rt = CurrentImpl();
    if (!rt) return nullptr;
    if (mode == LoadSceneMode::Single)
        while (!rt->scenes.empty()) rt->UnloadNow(rt->scenes.back().get());
    Scene* s = rt->BuildScene(name);
    if (s && mode == LoadSceneMode::Single) rt->active = s;
    return s;
}

AsyncOperationPtr UnloadSceneAsync(Scene* scene) {
    auto* rt = CurrentImpl();
    if (!rt || !scene || scene->IsPersistent() || !scene->IsLoaded()) {
        Log::Error("UnloadSceneAsync: not a loaded scene");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    rt->pendingUnloads.push_back({scene, op});
    return op;
}

Scene* GetActiveScene() {
    auto* rt = CurrentImpl();
    if (!rt) return nullptr;
    if (!rt->active) rt->active = CreateScene("Untitled");
    return rt->active;
}

bool SetActiveScene(Scene* scene) {
    auto* rt = CurrentImpl();
    if (!rt || !scene || !scene->IsLoaded() || scene->IsPersistent()) return false;
    rt->active = scene;
    return true;
}

Scene* GetSceneByName(std::string_view name) {
    for (Scene* s : LoadedScenes())
        if (s->Name() == name) return s;
    return nullptr;
}

// In load order, with the persistent scene last, so searches by name reach it only after the
// others.
std::vector<Scene*> LoadedScenes() {
    std::vector<Scene*> out;
    auto* rt = CurrentImpl();
    if (!rt) return out;
    for (auto& s : rt->scenes)
        if (s->IsLoaded()) out.push_back(s.get());
    out.push_back(rt->persistent.get());
    return out;
}

Scene* PersistentScene() {
    auto* rt = CurrentImpl();
    return rt ? rt->persistent.get() : nullptr;
}

void DontDestroyOnLoad(GameObject* object) {
    auto* rt = CurrentImpl();
    if (!rt || !IsAlive(object)) return;
    GameObject* root = object->Root();
    Scene* from = root->GetScene();
    if (!from || from == rt->persistent.get()) return;
    auto& roots = RuntimeAccess::Roots(*from);
    auto it = std::find_if(roots.begin(), roots.end(), [root](auto& p) { return p.get() == root; });
    if (it == roots.end()) return;
    // Ownership leaves the slot before the slot is erased; otherwise erasing would destroy the
    // object. The whole tree changes scene without activation or deactivation hooks being run
    // here.
    auto owned = std::move(*it);
    roots.erase(it);
    RuntimeAccess::SetScene(*owned, rt->persistent.get());
    RuntimeAccess::Roots(*rt->persistent).push_back(std::move(owned));
}

Event<Scene*>& SceneLoaded() { return CurrentImpl()->sceneLoaded; }
Event<Scene*>& SceneUnloaded() { return CurrentImpl()->sceneUnloaded; }

}  // namespace SceneManager

GameObject* CreateGameObject(std::string name) {
    Scene* s = SceneManager::GetActiveScene();
    if (!s) {
        Log::Error("CreateGameObject without a runtime");
        return nullptr;
    }
    return s->CreateObject(std::move(name));
}

GameObject* FindGameObject(std::string_view name) {
    for (Scene* s : SceneManager::LoadedScenes())
        if (GameObject* g = s->Find(name)) return g;
    return nullptr;
}

}  // namespace Engine
