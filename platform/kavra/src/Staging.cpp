/*
 * Stages environments by loading their scenes additively and running command pipelines, as
 * coroutines that take turns through busy_. Requests end in StageRoutine or UnloadRoutine, which
 * set busy_ before touching the scene and clear it on every path that runs to its end. current_
 * and scene_ are set together after a load and cleared together before an unload. Each request
 * carries an AsyncOperation that completes on failure too, so a waiter has to look at
 * CurrentEnvironment to learn the outcome.
 */
#include "Kavra/Staging.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "Engine/Statics.h"

namespace Kavra {

namespace {
// The reset callback is registered once, on the first call.
Engine::Handle<StagingManager>& InstanceHandle() {
    static Engine::Handle<StagingManager> instance;
    static const bool registered = (Engine::Statics::Register([] { instance.Reset(); }), true);
    (void)registered;
    return instance;
}

// Compares addresses without dereferencing the pointer, so it may be asked about a scene that has
// since been unloaded.
bool IsLoaded(const Engine::Scene* scene) {
    if (!scene) return false;
    auto scenes = Engine::SceneManager::LoadedScenes();
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

// The most recently loaded scene of that name: the one a load just added.
Engine::Scene* LastLoaded(const std::string& name) {
    Engine::Scene* found = nullptr;
    // The last match wins, which relies on LoadedScenes listing scenes in load order.
    for (Engine::Scene* s : Engine::SceneManager::LoadedScenes())
        if (s->Name() == name && !s->IsPersistent()) found = s;
    return found;
}
}  // namespace

// The co_return makes this a coroutine, so awaiting the base command ends without any work.
Engine::Routine StagingCommand::Execute(StagingCommandContext&) { co_return; }

const std::string& StagingElement::DisplayName() const {
    static const std::string none;
    return Item ? Item->DisplayName : none;
}

GlobalStagingSettings* GlobalStagingSettings::Get() {
    return Engine::Resources::Load<GlobalStagingSettings>(DefaultPath);
}

StagingManager* StagingManager::Instance() {
    // After the registered one is gone, another live manager takes its place.
    if (!InstanceHandle()) InstanceHandle() = Engine::FindObjectOfType<StagingManager>();
    return InstanceHandle().Get();
}

void StagingManager::Awake() {
    if (!InstanceHandle()) InstanceHandle() = this;
    // Settings given in the scene content take precedence over those at the default path.
    if (!Settings) Settings = GlobalStagingSettings::Get();
}

void StagingManager::Start() {
    // An environment staged or requested before Start takes precedence over StartEnvironment.
    if (StartEnvironment.empty() || current_ || busy_) return;
    const StagingElement* element = FindByElementId(StartEnvironment);
    if (!element) {
        Engine::Log::Error("Kavra: no environment '" + StartEnvironment + "' to start in");
        return;
    }
    EnterEnvironmentAsync(*element);
}

void StagingManager::OnDestroy() {
    if (InstanceHandle().Get() == this) InstanceHandle().Reset();
}

GlobalStagingSettings* StagingManager::ResolvedSettings() const { return Settings.Get(); }

const std::vector<StagingElement>& StagingManager::Environments() const {
    static const std::vector<StagingElement> none;
    GlobalStagingSettings* s = ResolvedSettings();
    return s ? s->Environments : none;
}

const StagingElement* StagingManager::FindByElementId(std::string_view elementId) const {
    for (const StagingElement& e : Environments())
        if (e.ElementId == elementId) return &e;
    return nullptr;
}

const StagingElement* StagingManager::FindByDisplayName(std::string_view displayName) const {
    // Entries without an item are passed over, so searching for an empty name does not return
    // them.
    for (const StagingElement& e : Environments())
        if (e.Item && e.Item->DisplayName == displayName) return &e;
    return nullptr;
}

// The scene may have been unloaded by other code, so scene_ is handed out only while it is still
// among the loaded scenes.
Engine::Scene* StagingManager::CurrentScene() const { return IsLoaded(scene_) ? scene_ : nullptr; }

bool StagingManager::LoadEnvironment(const StagingElement& element) {
    if (busy_) {
        Engine::Log::Warning("Kavra: staging manager is busy; loading '" + element.ElementId + "' ignored");
        return false;
    }
    auto done = std::make_shared<Engine::AsyncOperation>();
    auto handle = StartRoutine(StageRoutine(element, done, false));
    // True means the routine was started, not that staging succeeded. done is checked as well for
    // a routine that already ran to its end inside StartRoutine.
    return handle || done->IsDone();
}

Engine::AsyncOperationPtr StagingManager::EnterEnvironmentAsync(const StagingElement& element) {
    auto done = std::make_shared<Engine::AsyncOperation>();
    // The routine and the caller share done, so the caller can wait on it while the routine waits
    // its turn.
    return Launch(StageRoutine(element, done, true), done);
}

Engine::AsyncOperationPtr StagingManager::UnloadEnvironmentAsync() {
    auto done = std::make_shared<Engine::AsyncOperation>();
    return Launch(UnloadRoutine(done), done);
}

Engine::AsyncOperationPtr StagingManager::Launch(Engine::Routine routine, Engine::AsyncOperationPtr done) {
    auto handle = StartRoutine(std::move(routine));
    // A routine that could not start (inactive manager) must not leave its caller waiting forever.
    if (!handle && !done->IsDone()) done->Complete();
    return done;
}

Engine::Routine StagingManager::UnloadCurrentScene() {
    Engine::Scene* scene = CurrentScene();
    // Both fields are cleared before the wait below, so nobody is given an environment whose scene
    // is on its way out.
    current_.reset();
    scene_ = nullptr;
    if (!scene) co_return;
    if (auto op = Engine::SceneManager::UnloadSceneAsync(scene)) co_await op;
}

// The element is taken by value because the coroutine outlives the call: the copy lives in its
// frame, whereas a reference into current_ would break once UnloadCurrentScene resets it. waitTurn
// is false for LoadEnvironment, which has already checked busy_.
Engine::Routine StagingManager::StageRoutine(StagingElement element, Engine::AsyncOperationPtr done, bool waitTurn) {
    // Re-checked after each wait: another request may have taken the turn in the same frame.
    while (waitTurn && busy_) co_await Engine::WaitWhile([this] { return busy_; });
    // There is no suspension between the last check of busy_ and this line, so two waiting
    // routines cannot both take the turn.
    busy_ = true;
    StagingItem* item = element.Item.Get();
    if (!item) {
        Engine::Log::Error("Kavra: environment '" + element.ElementId + "' has no staging item");
        // An element without an item fails before the current scene is touched, so the environment
        // already staged stays.
        busy_ = false;
        done->Complete();
        co_return;
    }
    Engine::Scene* scene = CurrentScene();
    // With env-studio staged, asking for env-studio skips this block and only reruns the pipeline.
    // If its scene was unloaded elsewhere, CurrentScene gave null and it is loaded again.
    if (!scene || !current_ || current_->ElementId != element.ElementId) {
        co_await UnloadCurrentScene();
        // An unknown scene is logged by the scene manager; the environment is then not staged.
        auto op = Engine::SceneManager::LoadSceneAsync(item->Scene, Engine::LoadSceneMode::Additive);
        if (op) co_await op;
        scene = op ? LastLoaded(item->Scene) : nullptr;
        // The old environment is already gone here, so a failed load leaves none staged;
        // EnvironmentLoaded is not raised.
        if (!scene) {
            busy_ = false;
            done->Complete();
            co_return;
        }
        scene_ = scene;
        current_ = element;
    }
    // Refers to the element copy in this coroutine's frame, so it stays valid across the waits of
    // the commands.
    StagingCommandContext context{*this, element, scene};
    // Global commands run before the item's own, and each is awaited to its end before the next
    // starts.
    if (GlobalStagingSettings* settings = ResolvedSettings())
        for (const auto& command : settings->Commands)
            if (command) co_await command->Execute(context);
    for (const auto& command : item->Commands)
        if (command) co_await command->Execute(context);
    // Cleared before the event, because LoadEnvironment refuses while it is set.
    busy_ = false;
    // Handlers may start the next load or unload at once; they get our copy of the element.
    EnvironmentLoaded.Raise(element);
    // Comes last, so whoever waits on the operation resumes after the event's handlers were
    // called.
    done->Complete();
}

Engine::Routine StagingManager::UnloadRoutine(Engine::AsyncOperationPtr done) {
    while (busy_) co_await Engine::WaitWhile([this] { return busy_; });
    // Holds off other requests while the scene unloads. With nothing staged the unload returns at
    // once and done still completes.
    busy_ = true;
    co_await UnloadCurrentScene();
    busy_ = false;
    done->Complete();
}

}  // namespace Kavra

