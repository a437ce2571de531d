#pragma once
// Internal state of the runtime, shared by the engine's translation units.
#include <atomic>
#include <coroutine>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Engine/AsyncOperation.h"
#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Routine.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "PackedContent.h"

namespace Engine {

struct RoutineTask {
    std::uint64_t id = 0;
    Routine::Handle top;
    std::coroutine_handle<> current;
    WaitState wait;
    Component* host = nullptr;
    std::shared_ptr<Liveness> hostLife;
    std::shared_ptr<bool> running;
    bool executing = false;
    bool finished = false;
    bool dead = false;  // frame destroyed, awaiting removal from the list
};

struct RoutineScheduler {
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::uint64_t nextId = 1;
    bool needsCompact = false;

    RoutineHandle Start(Component* host, Routine routine);
    void Resume(RoutineTask* task);
    void Stop(RoutineTask* task);
    void StopHost(const Component* host);
    void StopId(std::uint64_t id);
    void RunPhase(bool endOfFrame);
    void Compact();
    void Clear();
    std::size_t WaitingOnTime() const;
};

// Reaches the private state of components, objects and scenes for the runtime.
struct RuntimeAccess {
    static bool& Awoken(Component& c) { return c.awoken_; }
    static bool& Live(Component& c) { return c.live_; }
    static bool& Started(Component& c) { return c.started_; }
    static bool& StartQueued(Component& c) { return c.startQueued_; }
    static std::size_t& UpdateSlot(Component& c) { return c.updateSlot_; }
    static bool& Loaded(Scene& s) { return s.loaded_; }
    static bool& Persistent(Scene& s) { return s.persistent_; }
    static std::vector<std::unique_ptr<GameObject>>& Roots(Scene& s) { return s.roots_; }
    static void SetScene(GameObject& g, Scene* s) { g.SetSceneRecursive(s); }
};

struct Runtime::Impl {
    RuntimeOptions options;
    // Typed services (Engine/Services.h).
    struct ServiceRegistry {
        struct Provider {
            void* service = nullptr;
            Handle<Object> owner;
            bool owned = false;
        };
        std::vector<Provider> providers;  // by service id
        std::set<std::size_t> reported;
    } services;
    QualitySettings quality;
    ProjectSettings project;
    PlatformInfo platform;
    Phase phase = Phase::Idle;
    // Written by every Step, read by IsMainThread from any thread.
    std::atomic<std::thread::id> mainThread;

    // time
    double gameTime = 0, realTime = 0;
    float delta = 0, unscaledDelta = 0, timeScale = 1;
    std::uint64_t frame = 0;

    // scenes
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        AsyncOperationPtr op;
    };
    struct PendingUnload {
        Scene* scene;
        AsyncOperationPtr op;
    };
    std::vector<PendingLoad> pendingLoads;
    std::vector<PendingUnload> pendingUnloads;
    Event<Scene*> sceneLoaded, sceneUnloaded;

    // components
    std::vector<Component*> updateList;
    bool updateListHoles = false;
    std::vector<Handle<Component>> startQueue;

    RoutineScheduler routines;

    struct ResourceCache {
        // By resources path, found by hash: every reference read looks its target up here.
        struct PathHash {
            using is_transparent = void;
            std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
        };
        using Objects = std::unordered_map<std::string, std::unique_ptr<Object>, PathHash, std::equal_to<>>;
        Objects objects;
        // The same entries found without a walk over the whole cache, for folder queries. Kept by
        // Resources.cpp alone. Entries at packed paths by the path's number in the pack (null:
        // not cached); the others in path order, those added since the last folder query waiting
        // unsorted, so that reading thousands of assets costs no ordered inserts.
        std::vector<const Objects::value_type*> packed;
        std::vector<const Objects::value_type*> ordered;
        std::vector<const Objects::value_type*> unsorted;
        // Counts the entries dropped or replaced, so that a walk over the index can tell whether
        // the entries it took are still there.
        std::uint64_t changes = 0;
        // Asset type names as content writes them, resolved.
        std::unordered_map<std::string, const TypeInfo*, PathHash, std::equal_to<>> assetTypes;
        // Models enter the cache only once read; until then a reference back to one
        // must not start reading it again.
        std::set<std::string, std::less<>> modelsBeingRead;
        // The content pack, when one is given and matches the folder.
        std::unique_ptr<PackedContent> pack;
    } resources;

    std::vector<Handle<Object>> pendingDestroy;
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<std::unique_ptr<Scene>> graveyardScenes;

    struct Hook {
        std::uint64_t id;
        Phase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    std::uint64_t nextHookId = 1;

    // lifecycle helpers
    void ActivateTree(GameObject& root);
    void DeactivateTree(GameObject& root);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void Bury(std::unique_ptr<Object> dead) { graveyard.push_back(std::move(dead)); }
    Scene* BuildScene(const std::string& name);
    void UnloadNow(Scene* scene);
    void RunHooks(Phase p);
    void DrainInbound();
    void ProcessSceneOps();
    void RunUpdates(bool late);
    void ProcessDestroy();
};

Runtime::Impl* CurrentImpl();
void InstallSceneFileSource();

// Runs a hook, turning an exception into a log line: one faulty component must
// not take the frame loop down.
void LogHookException(const Object& who, const char* hook, const char* what);

template <class F>
void Guarded(const Object& who, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookException(who, hook, e.what());
    } catch (...) {
        LogHookException(who, hook, "unknown exception");
    }
}

}  // namespace Engine
