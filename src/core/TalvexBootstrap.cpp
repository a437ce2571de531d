#include "core/TalvexBootstrap.h"

#include <algorithm>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Statics.h"
#include "core/RoutineRunner.h"
#include "core/TalvexConstants.h"
#include "core/TalvexLoader.h"
#include "core/TalvexManager.h"

namespace Talvex {

Engine::StaticEvent<> TalvexBootstrap::Start;
Engine::StaticEvent<> TalvexBootstrap::Ready;
Engine::StaticEvent<> TalvexBootstrap::KavraLoaded;
Engine::StaticEvent<> TalvexBootstrap::DataLoaded;

ENGINE_TYPE(Talvex::RoutineRunner, Engine::Component);

namespace {
struct BootState {
    std::vector<std::function<void()>> initActions;
    bool initCompleted = false;
    std::vector<Engine::Handle<TalvexLoader>> loaderList;
};
BootState& S() {
    static BootState s;
    static bool registered = (Engine::Statics::Register([] { s = BootState{}; }), true);
    (void)registered;
    return s;
}

// The start-up runs after the first scene of every application start.
const bool g_hooked = (Engine::Application::AddAfterFirstSceneHook([] { TalvexBootstrap::RuntimeInit(); }), true);
}  // namespace

TalvexStartupServices& TalvexBootstrap::Services() {
    static TalvexStartupServices services;
    return services;
}

bool TalvexBootstrap::InitCompleted() { return S().initCompleted; }

void TalvexBootstrap::RuntimeInit() {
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

Engine::Routine TalvexBootstrap::RuntimeInitRoutine() {
    auto& svc = Services();
    auto holds = [](const std::function<bool()>& f) { return f && f(); };
    auto runManager = [](ITalvexManager* m) -> Engine::Routine {
        if (m) co_await m->InitManager();
    };

    // 1
    co_await Engine::WaitUntil([] { return TalvexConstants::IsInit(); });
    // 2
    SetQualitySettings();
    LoadTemplates();
    Start.Raise();
    // 3, 4, 5
    co_await Engine::WaitUntil([&] { return holds(svc.ConfiguratorExists); });
    co_await Engine::WaitUntil([&] { return holds(svc.ProductExists); });
    KavraLoaded.Raise();
    // 6, 7
    co_await runManager(svc.DataManager ? svc.DataManager() : nullptr);
    co_await runManager(svc.Bridge ? svc.Bridge() : nullptr);
    // 8, 9, 10
    co_await Engine::WaitUntil([&] { return holds(svc.DataIsLoaded); });
    if (svc.KavraInit) co_await svc.KavraInit();
    DataLoaded.Raise();
    // 11: every live, active manager, highest priority first; equal priorities keep
    // the scene-query order. One at a time, never interleaved.
    std::vector<Engine::Handle<Engine::Component>> managers;
    for (Engine::Component* c : Engine::FindObjectsOfType<Engine::Component>())
        if (c->IsActiveAndEnabled() && dynamic_cast<ITalvexManager*>(c)) managers.emplace_back(c);
    std::stable_sort(managers.begin(), managers.end(), [](const auto& a, const auto& b) {
        return dynamic_cast<ITalvexManager*>(a.Get())->InitPriority() >
               dynamic_cast<ITalvexManager*>(b.Get())->InitPriority();
    });
    for (auto& h : managers)
        if (auto* m = dynamic_cast<ITalvexManager*>(h.Get())) co_await m->InitManager();
    // 12
    if (svc.LoadDefaultConfiguration) svc.LoadDefaultConfiguration();
    // 13: loaders in registration order; a destroyed loader counts as absent.
    auto loaders = S().loaderList;
    for (auto& loader : loaders)
        co_await Engine::WaitUntil([loader] { return !loader || loader->IsDone(); });
    // 14, 15
    Ready.Raise();
    co_await Engine::WaitForNextFrame();
    // 16
    if (svc.ShowFirstView) co_await svc.ShowFirstView();
    // 17
    S().initCompleted = true;
    auto actions = std::move(S().initActions);
    S().initActions.clear();
    for (auto& a : actions)
        if (a) a();
}

}  // namespace Talvex
