#pragma once
// Staging: the environments the product stands in. Each environment is a
// scene loaded next to the configurator scene; staging it runs a pipeline of
// staging commands in order, each supplying a routine.
//
// content/Staging/GlobalStagingSettings.json lists the environments:
//
//   {"$type": "GlobalStagingSettings",
//    "environments": [{"elementId": "env-studio", "item": {"$ref": "Staging/Items/env-studio"}}],
//    "commands": [{"$type": "SomeStagingCommand"}]}      // run for every environment
//
// and each staging item is its own asset, so that other content can refer to it:
//
//   {"$type": "StagingItem", "displayName": "env-studio", "scene": "Environments/Studio",
//    "thumbnail": "Images/Environments/studio.png",
//    "commands": []}                                      // run after the global ones
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Asset.h"
#include "Engine/AsyncOperation.h"
#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/Routine.h"
#include "Engine/Types.h"

namespace Engine {
class Scene;
}

namespace Kavra {

class StagingManager;
struct StagingElement;

// Passed to every staging command; commands that need nothing ignore it.
struct StagingCommandContext {
    StagingManager& manager;
    const StagingElement& element;
    Engine::Scene* scene;  // the environment's scene
};

// One step of the staging pipeline. The base command does nothing and ends at once.
class StagingCommand : public Engine::Serializable {
public:
    virtual Engine::Routine Execute(StagingCommandContext& context);
    template <class V>
    void Visit(V&) {}
};

class StagingItem : public Engine::Asset {
public:
    std::string DisplayName;
    std::string Scene;      // scene name: content/Scenes/<Scene>.json
    std::string Thumbnail;  // content path of an image, may be empty
    std::vector<std::unique_ptr<StagingCommand>> Commands;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("displayName", DisplayName);
        v("scene", Scene);
        v("thumbnail", Thumbnail);
        v("commands", Commands);
    }
};

// An entry of the environment list.
struct StagingElement {
    std::string ElementId;
    Engine::Handle<StagingItem> Item;

    // The item's display name, or empty without an item.
    const std::string& DisplayName() const;

    template <class V>
    void Visit(V& v) {
        v("elementId", ElementId);
        v("item", Item);
    }
};

class GlobalStagingSettings : public Engine::Asset {
public:
    static constexpr std::string_view DefaultPath = "Staging/GlobalStagingSettings";

    std::vector<StagingElement> Environments;
    std::vector<std::unique_ptr<StagingCommand>> Commands;

    // The settings at DefaultPath, or null when the content has none.
    static GlobalStagingSettings* Get();

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("environments", Environments);
        v("commands", Commands);
    }
};

// Loads, enters and unloads environments one at a time. Scene content:
//   {"$type": "StagingManager"}  or  {"$type": "StagingManager", "settings": {"$ref": "..."},
//                                     "startEnvironment": "env-studio"}
class StagingManager : public Engine::Component {
public:
    Engine::Handle<GlobalStagingSettings> Settings;  // GlobalStagingSettings::Get() when not set
    // Element id of the environment entered when the manager starts, so the product never
    // stands in nothing; empty: none until asked.
    std::string StartEnvironment;

    // The live staging manager (the first one awake), or null.
    static StagingManager* Instance();

    // The environment list in content order; empty without settings.
    const std::vector<StagingElement>& Environments() const;
    const StagingElement* FindByElementId(std::string_view elementId) const;
    const StagingElement* FindByDisplayName(std::string_view displayName) const;

    // True from the start of a load or unload until it has finished.
    bool IsBusy() const { return busy_; }
    // The environment now staged, or null.
    const StagingElement* CurrentEnvironment() const { return current_ ? &*current_ : nullptr; }
    std::string CurrentElementId() const { return current_ ? current_->ElementId : std::string(); }
    Engine::Scene* CurrentScene() const;

    // Starts staging `element`: the scene of the current environment is unloaded,
    // the new one loaded, then the pipeline runs. Staging the current environment
    // again keeps its scene and runs the pipeline again. While busy nothing
    // happens (one log line) and the result is false.
    bool LoadEnvironment(const StagingElement& element);
    // As LoadEnvironment, but waits for a running load or unload to end instead
    // of refusing; the operation completes when the environment is staged (or has failed).
    Engine::AsyncOperationPtr EnterEnvironmentAsync(const StagingElement& element);
    // Unloads the current environment's scene, after any running load or unload.
    Engine::AsyncOperationPtr UnloadEnvironmentAsync();

    // Raised once an environment is staged, after its pipeline.
    Engine::Event<const StagingElement&> EnvironmentLoaded;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("settings", Settings);
        v("startEnvironment", StartEnvironment);
    }

private:
    GlobalStagingSettings* ResolvedSettings() const;
    Engine::Routine StageRoutine(StagingElement element, Engine::AsyncOperationPtr done, bool waitTurn);
    Engine::Routine UnloadRoutine(Engine::AsyncOperationPtr done);
    Engine::Routine UnloadCurrentScene();
    Engine::AsyncOperationPtr Launch(Engine::Routine routine, Engine::AsyncOperationPtr done);

    bool busy_ = false;
    std::optional<StagingElement> current_;
    Engine::Scene* scene_ = nullptr;  // checked against the loaded scenes before use
};

}  // namespace Kavra
