/*
 * Drives start-up as one routine, which RuntimeInit starts on RoutineRunner and which moves from
 * step to step by co_await, so a step begins only when the one before it has ended. Subsystems are
 * reached through Services by interface, and a step whose service is absent is passed over, except
 * for the wait on the data document. Loaders and deferred actions gather in one shared BootState,
 * which the last steps of the run consume.
 */
#include "core/TalvexBootstrap.h"

#include <algorithm>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "Engine/Statics.h"
#include "Kavra/Configurator.h"
#include "core/KavraUtils.h"
#include "core/RoutineRunner.h"
#include "core/StartupServices.h"
#include "core/TalvexConstants.h"
#include "core/TalvexLoader.h"
#include "core/TalvexManager.h"

namespace Talvex {

Engine::StaticEvent<> TalvexBootstrap::Start;
Engine::StaticEvent<> TalvexBootstrap::Ready;
Engine::StaticEvent<> TalvexBootstrap::KavraLoaded;
Engine::StaticEvent<> TalvexBootstrap::DataLoaded;

namespace {
struct BootState {
    std::vector<std::function<void()>> initActions;
    bool initCompleted = false;
    std::vector<Engine::Handle<TalvexLoader>> loaderList;
};
BootState& S() {
    static BootState s;
    // The static initialiser runs on the first call alone, so the reset is registered once; it
    // puts all three fields back to their defaults.
    static bool registered = (Engine::Statics::Register([] { s = BootState{}; }), true);
    (void)registered;
    return s;
}

}  // namespace

bool TalvexBootstrap::InitCompleted() { return S().initCompleted; }

void TalvexBootstrap::RuntimeInit() {
    // Actions deferred before this point stay queued and run at the end of start-up; Reload
    // empties that queue itself.
    S().loaderList.clear();
    S().initCompleted = false;
    // Our renderer has no built-in runtime debug overlay to switch off.
    if (auto* runner = RoutineRunner::Instance()) runner->StartRoutine(RuntimeInitRoutine());
}

void TalvexBootstrap::PostInit(std::function<void()> action) {
    if (S().initCompleted) {
        if (action) action();
    } else {
        S().initActions.push_back(std::move(action));
    }
}

void TalvexBootstrap::RegisterLoader(TalvexLoader* loader) { S().loaderList.emplace_back(loader); }

void TalvexBootstrap::Reload() {
    // Handlers have to subscribe again after this, since the new run raises the four events only
    // to those listed by then.
    Start.Clear();
    Ready.Clear();
    KavraLoaded.Clear();
    DataLoaded.Clear();
    S().initActions.clear();
    RuntimeInit();
}

void TalvexBootstrap::SetQualitySettings() {
    auto* rt = Engine::Runtime::Current();
    auto* c = TalvexConstants::Constants();
    // The settings can be null even after WaitForSettings, because TalvexConstants::Init marks
    // itself done after a failed load too.
    if (!rt || !c) return;
    rt->Quality().vSyncCount = c->Quality.VSyncCount;
    rt->Quality().targetFrameRate = c->Quality.UseTargetFPS ? c->Quality.TargetFPS : -1;
}

void TalvexBootstrap::LoadTemplates() {
    auto* c = TalvexConstants::Constants();
    const std::string folder = c ? c->Paths.TemplatesResourcesPath : "Templates";
    for (Engine::GameObject* tmpl : Engine::Resources::LoadAll<Engine::GameObject>(folder)) {
        Engine::GameObject* instance = Engine::Instantiate(*tmpl);
        if (!instance) continue;
        if (instance->CompareTag("DEVELOPMENT_BUILD")) Engine::DestroyImmediate(instance);
        else instance->SetName(tmpl->Name());
    }
}

Engine::Routine TalvexBootstrap::WaitForSettings() {
    // IsInit loads nothing, so other code has to read Constants() first, as TalvexStateManager
    // does when it spawns.
    co_await Engine::WaitUntil([] { return TalvexConstants::IsInit(); });
}

Engine::Routine TalvexBootstrap::WaitForProduct() {
    co_await Engine::WaitUntil([] { return Kavra::Configurator::Instance() != nullptr; });
    // Fetches the configurator anew on each poll, so no pointer to it is held across frames.
    co_await Engine::WaitUntil([] {
        auto* configurator = Kavra::Configurator::Instance();
        return configurator && configurator->CurrentProduct();
    });
}

// The data manager first, then the bridge, which asks the host for the document; then the
// wait for the host's InitData.
Engine::Routine TalvexBootstrap::InitDataAndHost() {
    if (auto* data = Engine::Services::Get<IDataDocumentSource>()) co_await data->DataManager().InitManager();
    if (auto* host = Engine::Services::Get<IHostConnection>()) co_await host->HostManager().InitManager();
    // Unlike the two steps above, this does not skip a missing source: it keeps polling until one
    // is present and loaded.
    co_await Engine::WaitUntil([] {
        auto* data = Engine::Services::Find<IDataDocumentSource>();
        return data && data->IsDataLoaded();
    });
}

// Every live, active manager, highest priority first; equal priorities keep the scene-query
// order. One at a time, never interleaved.
Engine::Routine TalvexBootstrap::InitManagersByPriority() {
    std::vector<Engine::Handle<Engine::Component>> managers;
    // Managers initialised in InitDataAndHost can turn up here again; TalvexManager::InitManager
    // returns at once for them.
    for (Engine::Component* c : Engine::FindObjectsOfType<Engine::Component>())
        if (c->IsActiveAndEnabled() && dynamic_cast<ITalvexManager*>(c)) managers.emplace_back(c);
    // Priorities 5, 10, 5 come out as 10, 5, 5, with the two fives in the order they were found.
    std::stable_sort(managers.begin(), managers.end(), [](const auto& a, const auto& b) {
        return dynamic_cast<ITalvexManager*>(a.Get())->InitPriority() >
               dynamic_cast<ITalvexManager*>(b.Get())->InitPriority();
    });
    // Initialising one manager may destroy another, so each handle is resolved again just before
    // its turn.
    for (auto& h : managers)
        if (auto* m = dynamic_cast<ITalvexManager*>(h.Get())) co_await m->InitManager();
}

// Loaders in registration order; a destroyed loader counts as absent.
Engine::Routine TalvexBootstrap::WaitForLoaders() {
    // Works on a copy, since a loader that registers during a wait would grow the shared list
    // under the loop; this pass does not wait for such a latecomer.
    auto loaders = S().loaderList;
    for (auto& loader : loaders)
        co_await Engine::WaitUntil([loader] { return !loader || loader->IsDone(); });
}

Engine::Routine TalvexBootstrap::ShowFirstView() {
    if (auto* views = Engine::Services::Get<IFirstViewProvider>()) co_await views->ShowFirstView();
}

void TalvexBootstrap::RunPostInitActions() {
    // Set before the actions run, so an action that calls PostInit has its new action run at once
    // instead of queued.
    S().initCompleted = true;
    auto actions = std::move(S().initActions);
    S().initActions.clear();
    for (auto& a : actions)
        if (a) a();
}

Engine::Routine TalvexBootstrap::RuntimeInitRoutine() {
    co_await WaitForSettings();
    SetQualitySettings();
    LoadTemplates();
    Start.Raise();
    co_await WaitForProduct();
    KavraLoaded.Raise();
    co_await InitDataAndHost();
    co_await KavraUtils::Init();
    DataLoaded.Raise();
    co_await InitManagersByPriority();
    if (auto* configuration = Engine::Services::Get<IDefaultConfigurationLoader>()) configuration->LoadDefaultConfiguration();
    co_await WaitForLoaders();
    Ready.Raise();
    co_await Engine::WaitForNextFrame();
    co_await ShowFirstView();
    // InitCompleted stays false until here, so PostInit calls made from Ready handlers are still
    // deferred past the first view.
    RunPostInitActions();
}

}  // namespace Talvex
