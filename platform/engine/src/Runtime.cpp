/*
 * Runs the engine one frame at a time. Step takes a time delta and walks fixed phases, from
 * inbound work and scene operations through updates, routines, tweens and rendering hooks to
 * destruction. Other threads reach the frame through one locked queue, which MainThread::Post and
 * Messages::Send fill and the next Messages phase drains. The static Time and MainThread calls
 * find their state through one atomic pointer to the current runtime, set by the constructor.
 * Construct a runtime first, then start the application, then call Step directly or let
 * WallClockDriver pace it.
 */
#include "Engine/Runtime.h"

#include "Engine/Layers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Messages.h"
#include "Engine/Statics.h"
#include "Engine/Time.h"
#include "RuntimeImpl.h"

namespace Engine {

namespace {
// Atomic: worker threads ask IsMainThread while the main thread creates and steps runtimes.
std::atomic<Runtime*> g_current{nullptr};

// Inbound work from any thread, drained in the first phase of the next frame.
struct InboundQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};
InboundQueue& Inbound() {
    // A function-local static is built on first use, so work can be posted even while other
    // statics are still being initialised.
    static InboundQueue q;
    return q;
}
void ClearInbound() {
    auto& q = Inbound();
    std::lock_guard lock(q.mutex);
    q.items.clear();
}

// Nothing here clears these lists, so hooks outlive a runtime: each later runtime or application
// start runs the same ones again, in the order they were added.
struct StartHooks {
    std::vector<std::function<void()>> before, after;
    std::vector<std::function<void(Runtime&)>> created;
};
StartHooks& Hooks() {
    static StartHooks h;
    return h;
}
}  // namespace

// Null while no runtime exists. The acquire load pairs with the release store in the constructor,
// so a thread that sees the pointer also sees the fields filled in before it.
Runtime::Impl* CurrentImpl() {
    Runtime* rt = g_current.load(std::memory_order_acquire);
    return rt ? &rt->GetImpl() : nullptr;
}

// ---- application hooks ----
void Application::AddBeforeFirstSceneHook(std::function<void()> hook) { Hooks().before.push_back(std::move(hook)); }
void Application::AddAfterFirstSceneHook(std::function<void()> hook) { Hooks().after.push_back(std::move(hook)); }
void Application::AddRuntimeCreatedHook(std::function<void(Runtime&)> hook) { Hooks().created.push_back(std::move(hook)); }

// ---- main thread ----
void MainThread::Post(std::function<void()> action) {
    auto& q = Inbound();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(action));
}
bool MainThread::IsMainThread() {
    auto* rt = CurrentImpl();
    // Relaxed is enough because only the thread id itself is compared and no other data is read on
    // the strength of it. Without a runtime no thread counts as main.
    return rt && rt->mainThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// ---- time ----
double Time::GameTime() { auto* r = CurrentImpl(); return r ? r->gameTime : 0.0; }
double Time::RealTime() { auto* r = CurrentImpl(); return r ? r->realTime : 0.0; }
float Time::DeltaTime() { auto* r = CurrentImpl(); return r ? r->delta : 0.0f; }
float Time::UnscaledDeltaTime() { auto* r = CurrentImpl(); return r ? r->unscaledDelta : 0.0f; }
float Time::TimeScale() { auto* r = CurrentImpl(); return r ? r->timeScale : 1.0f; }
// Negative scales become 0, which freezes game time while real time runs on. The frame's delta is
// computed at the start of Step, so a change made during a frame shows from the next one.
void Time::SetTimeScale(float s) { if (auto* r = CurrentImpl()) r->timeScale = std::max(0.0f, s); }
std::uint64_t Time::FrameCount() { auto* r = CurrentImpl(); return r ? r->frame : 0; }

// ---- runtime ----
Runtime::Runtime(RuntimeOptions options) : impl_(std::make_unique<Impl>()) {
    if (g_current) Log::Error("A second runtime was created; the earlier one is no longer current");
    impl_->options = std::move(options);
    if (!impl_->options.contentPack.empty())
        impl_->resources.pack = PackedContent::Open(impl_->options.contentPack, impl_->options.contentRoot);
    // Most packed assets are read by the start-up: the cache is sized once instead of rehashing as it grows.
    if (impl_->resources.pack) impl_->resources.objects.reserve(impl_->resources.pack->Count());
    impl_->mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // The persistent scene is held apart from the scenes list, so the destructor has to unload it
    // separately.
    impl_->persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    RuntimeAccess::Loaded(*impl_->persistent) = true;
    RuntimeAccess::Persistent(*impl_->persistent) = true;
    // The queue and statics are reset before this runtime is published, so nothing left from an
    // earlier one leaks into its first frame.
    ClearInbound();
    Statics::ResetAll();
    InstallSceneFileSource();
    g_current.store(this, std::memory_order_release);
    // These run last so that a hook already finds this runtime as the current one, with its
    // persistent scene in place.
    for (auto& h : Hooks().created) h(*this);
}

Runtime::~Runtime() {
    auto& d = *impl_;
    // Routines go first so that none is left when the scenes holding their hosts are torn down.
    // This runtime stays current throughout, so teardown hooks can still read Time.
    d.routines.Clear();
    // Tear scenes down with their hooks so components release what they hold.
    while (!d.scenes.empty()) d.UnloadNow(d.scenes.back().get());
    // The persistent scene goes after the ordinary ones, so its objects are still there while the
    // others run their teardown hooks.
    d.UnloadNow(d.persistent.get());
    d.graveyard.clear();
    d.graveyardScenes.clear();
    d.resources.packed.clear();
    d.resources.ordered.clear();
    d.resources.unsorted.clear();
    d.resources.objects.clear();
    d.pendingDestroy.clear();
    Statics::ResetAll();
    // Emptied after the unloads so that actions posted by teardown hooks are dropped too, and
    // cannot run later against objects that are gone.
    ClearInbound();
    Runtime* self = this;
    // Clears the pointer only if it still names this runtime. If a newer one has taken over, the
    // exchange fails and the newer one stays current.
    g_current.compare_exchange_strong(self, nullptr);
}

Runtime* Runtime::Current() { return g_current.load(std::memory_order_acquire); }
Phase Runtime::CurrentPhase() const { return impl_->phase; }
const std::filesystem::path& Runtime::ContentRoot() const { return impl_->options.contentRoot; }
QualitySettings& Runtime::Quality() { return impl_->quality; }
PlatformInfo& Runtime::Platform() { return impl_->platform; }
const ProjectSettings& Runtime::Project() const { return impl_->project; }
int Runtime::DisplayRefreshRate() const { return impl_->options.displayRefreshRate; }

// True when no posted action, scene load, unload or destruction is pending and no routine is
// counted by WaitingOnTime. Another thread may post right after the check, so the answer holds
// only for that moment.
bool Runtime::IsIdle() const {
    auto& d = *impl_;
    {
        auto& q = Inbound();
        std::lock_guard lock(q.mutex);
        if (!q.items.empty()) return false;
    }
    return d.pendingLoads.empty() && d.pendingUnloads.empty() && d.pendingDestroy.empty() &&
           d.routines.WaitingOnTime() == 0;
}

namespace {
// The before hooks run even if the scene then fails to load; the after hooks run only once it has
// loaded.
bool LoadFirstScene(const std::string& firstScene) {
    for (auto& h : Hooks().before) h();
    Scene* s = SceneManager::LoadScene(firstScene);
    if (!s) return false;
    for (auto& h : Hooks().after) h();
    return true;
}
void NameLayers(const ProjectSettings& project) {
    for (auto& [name, index] : project.layers) Layers::SetName(index, name);
}
}  // namespace

// Unlike the overload without arguments, this one starts even when the project file is broken, and
// it leaves the target frame rate in the quality settings alone.
bool Runtime::StartApplication(const std::string& firstScene) {
    // Layer names are the project's whichever scene comes first; a content root without a
    // project file keeps the defaults.
    if (std::filesystem::exists(impl_->options.contentRoot / "Project.json"))
        if (auto project = ReadProjectSettings(impl_->options.contentRoot)) {
            NameLayers(*project);
            impl_->project = std::move(*project);
        }
    return LoadFirstScene(firstScene);
}

std::optional<ProjectSettings> ReadProjectSettings(const std::filesystem::path& contentRoot) {
    const auto path = contentRoot / "Project.json";
    std::ifstream file(path);
    if (!file) {
        Log::Error("No project file " + path.string());
        return std::nullopt;
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // test turns into a log line and no result.
    auto j = nlohmann::json::parse(file, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("firstScene") || !j["firstScene"].is_string()) {
        Log::Error(path.string() + ": expected an object with a \"firstScene\" text");
        return std::nullopt;
    }
    ProjectSettings p;
    p.firstScene = j["firstScene"].get<std::string>();
    // From here on each setting is optional, and one that is absent or of the wrong type keeps its
    // default. The frame rate and resolution do so silently, while layers and prefetchModels log
    // each bad entry and keep the good ones.
    if (auto it = j.find("targetFrameRate"); it != j.end() && it->is_number_integer()) p.targetFrameRate = it->get<int>();
    // Both numbers must be integers or neither is taken: [1920, 1080] gives width 1920 and height
    // 1080, while [1920] changes nothing.
    if (auto it = j.find("referenceResolution"); it != j.end() && it->is_array() && it->size() == 2 &&
                                                 (*it)[0].is_number_integer() && (*it)[1].is_number_integer()) {
        p.referenceWidth = (*it)[0].get<int>();
        p.referenceHeight = (*it)[1].get<int>();
    }
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) Log::Error(path.string() + ": \"layers\" expected an object of layer name to index");
        else
            for (auto& [name, index] : it->items()) {
                if (index.is_number_integer()) p.layers.emplace_back(name, index.get<int>());
                else Log::Error(path.string() + ": layers." + name + " expected a layer index 0-31");
            }
    }
    if (auto it = j.find("prefetchModels"); it != j.end()) {
        if (!it->is_array()) Log::Error(path.string() + ": \"prefetchModels\" expected an array of model file paths");
        else
            for (std::size_t i = 0; i < it->size(); ++i) {
                if ((*it)[i].is_string()) p.prefetchModels.push_back((*it)[i].get<std::string>());
                else Log::Error(path.string() + ": prefetchModels[" + std::to_string(i) + "] expected a model file path");
            }
    }
    return p;
}

// Here the project file is required, since it names the first scene; without a valid one nothing
// is loaded and no hook runs.
bool Runtime::StartApplication() {
    auto project = ReadProjectSettings(impl_->options.contentRoot);
    if (!project) return false;
    impl_->quality.targetFrameRate = project->targetFrameRate;
    NameLayers(*project);
    impl_->project = std::move(*project);
    // The name is read from the stored settings because the local copy was moved from on the line
    // above.
    return LoadFirstScene(impl_->project.firstScene);
}

std::uint64_t Runtime::AddPhaseHook(Phase phase, std::function<void()> hook) {
    // Ids come from a rising counter, so removing a hook never frees its id for a later one.
    auto id = impl_->nextHookId++;
    impl_->hooks.push_back({id, phase, std::move(hook)});
    return id;
}
void Runtime::RemovePhaseHook(std::uint64_t id) {
    std::erase_if(impl_->hooks, [id](auto& h) { return h.id == id; });
}

void Runtime::Step(float delta) {
    auto& d = *impl_;
    // The phase doubles as the re-entry guard: it is Idle only between frames, so a nested call
    // from a hook or component is refused before it can touch the clocks.
    if (d.phase != Phase::Idle) {
        Log::Error("Runtime::Step called from inside a frame; ignored");
        return;
    }
    if (delta < 0) delta = 0;
    // Taken anew each frame, so a runtime may be built on one thread and stepped on another.
    d.mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    d.frame++;
    d.unscaledDelta = delta;
    // With a delta of 0.02 and a time scale of 0.5, game time advances by 0.01 and real time by
    // 0.02.
    d.delta = delta * d.timeScale;
    d.gameTime += d.delta;
    d.realTime += delta;

    d.phase = Phase::Messages;
    // Posted actions run ahead of the scene operations, and both finish before the first Update,
    // so updates see the results in the same frame.
    d.DrainInbound();
    d.ProcessSceneOps();
    d.RunHooks(Phase::Messages);

    d.phase = Phase::Update;
    d.RunUpdates(false);

    d.phase = Phase::Routines;
    // Routines get two turns in a frame: this one passes false, and the one in EndOfFrame, after
    // the render hooks, passes true.
    d.routines.RunPhase(false);

    d.phase = Phase::Tweens;
    d.RunHooks(Phase::Tweens);

    d.phase = Phase::LateUpdate;
    d.RunUpdates(true);

    d.phase = Phase::Render;
    d.RunHooks(Phase::Render);

    d.phase = Phase::EndOfFrame;
    d.routines.RunPhase(true);
    d.RunHooks(Phase::EndOfFrame);

    d.phase = Phase::Destroy;
    // Destruction comes last, so an object queued in an earlier phase is still there for the rest
    // of the frame.
    d.ProcessDestroy();
    d.phase = Phase::Idle;
}

void Runtime::StepFrames(int frames, float delta) {
    for (int i = 0; i < frames; ++i) Step(delta);
}

// Counts real time, so the time scale does not change how many frames run. The 1e-9 slack absorbs
// tiny rounding in the summed time that would otherwise cost an extra frame. Delta must be above
// zero, or the target is never reached.
void Runtime::StepSeconds(double seconds, float delta) {
    double target = impl_->realTime + seconds - 1e-9;
    while (impl_->realTime < target) Step(delta);
}

void Runtime::Impl::RunHooks(Phase p) {
    // Walks by index and rereads the size, because a hook may add another and make the vector
    // reallocate. One added for the same phase still runs in this pass.
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].phase == p) {
            auto fn = hooks[i].fn;  // a hook may remove itself
            fn();
        }
}

void Runtime::Impl::DrainInbound() {
    std::vector<std::function<void()>> items;
    {
        auto& q = Inbound();
        std::lock_guard lock(q.mutex);
        // The swap keeps the lock short and lets actions run without it, so an action may itself
        // call Post without deadlocking. What it posts waits for the next frame.
        items.swap(q.items);
    }
    for (auto& item : items) {
        // Caught per action, so one that throws does not take the rest of the batch with it.
        try {
            item();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a main-thread action: ") + e.what());
        }
    }
}

void Runtime::Impl::RunUpdates(bool late) {
    if (!late) {
        // Start runs once, before the first Update, for components enabled since the last frame.
        auto queue = std::move(startQueue);
        startQueue.clear();
        for (auto& h : queue) {
            Component* c = h.Get();
            if (!c) continue;
            // Cleared before the checks, so a component disabled before its Start can be queued
            // again when it is next enabled.
            RuntimeAccess::StartQueued(*c) = false;
            if (!RuntimeAccess::Live(*c) || RuntimeAccess::Started(*c)) continue;
            RuntimeAccess::Started(*c) = true;
            Guarded(*c, "Start", [c] { c->Start(); });
            // Start may have disabled the component, or disabled and re-enabled it, in which case
            // ActivateComponent has already listed it. The slot test prevents a second entry and a
            // double Update.
            if (RuntimeAccess::Live(*c) && RuntimeAccess::UpdateSlot(*c) == static_cast<std::size_t>(-1)) {
                RuntimeAccess::UpdateSlot(*c) = updateList.size();
                updateList.push_back(c);
            }
        }
    }
    // The count is fixed before the walk: components added by a callback land behind it and wait
    // for the next pass. Removed ones leave a null in place, so no index shifts underfoot.
    const std::size_t n = updateList.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList[i];
        if (!c) continue;
        if (late) Guarded(*c, "LateUpdate", [c] { c->LateUpdate(); });
        else Guarded(*c, "Update", [c] { c->Update(); });
    }
    // Gaps are closed only after the walk, and each slot number must follow its component. With
    // [A, null, C], C moves to index 1, its slot becomes 1 and the list shrinks to two.
    if (updateListHoles) {
        std::size_t w = 0;
        for (std::size_t i = 0; i < updateList.size(); ++i) {
            if (!updateList[i]) continue;
            RuntimeAccess::UpdateSlot(*updateList[i]) = w;
            updateList[w++] = updateList[i];
        }
        updateList.resize(w);
        updateListHoles = false;
    }
}

// Brings a component to life in the order Awake, OnEnable, then Start by way of the queue. Awake
// comes before the Enabled test, so a disabled component is awoken too. Calling this again on a
// live component does nothing.
void Runtime::Impl::ActivateComponent(Component& c) {
    if (!c.IsAlive()) return;
    if (!RuntimeAccess::Awoken(c)) {
        // Set before the call, so an Awake that leads back here does not run twice.
        RuntimeAccess::Awoken(c) = true;
        Guarded(c, "Awake", [&c] { c.Awake(); });
        if (!c.IsAlive()) return;
    }
    if (!c.Enabled() || RuntimeAccess::Live(c) || c.IsPendingDestroy()) return;
    GameObject* g = c.GetGameObject();
    if (!g->ActiveInHierarchy() || g->IsPendingDestroy()) return;
    RuntimeAccess::Live(c) = true;
    Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
    // OnEnable may have disabled the component again; listing it now would give updates to one
    // that is not live.
    if (!RuntimeAccess::Live(c)) return;
    // Start runs once in a lifetime, so a component that is re-enabled after it goes straight back
    // to the update list.
    if (RuntimeAccess::Started(c)) {
        if (RuntimeAccess::UpdateSlot(c) == static_cast<std::size_t>(-1)) {
            RuntimeAccess::UpdateSlot(c) = updateList.size();
            updateList.push_back(&c);
        }
    } else if (!RuntimeAccess::StartQueued(c)) {
        RuntimeAccess::StartQueued(c) = true;
        startQueue.emplace_back(&c);
    }
}

// Only undoes what ActivateComponent did, so a component that is not live gets no OnDisable. An
// entry still in the start queue is left there, and RunUpdates skips it.
void Runtime::Impl::DeactivateComponent(Component& c) {
    if (!RuntimeAccess::Live(c)) return;
    RuntimeAccess::Live(c) = false;
    auto& slot = RuntimeAccess::UpdateSlot(c);
    if (slot != static_cast<std::size_t>(-1)) {
        // Nulled rather than erased because RunUpdates may be walking the list now, and erasing
        // would shift the slots of everything behind it.
        updateList[slot] = nullptr;
        slot = static_cast<std::size_t>(-1);
        updateListHoles = true;
    }
    // Called after the state is cleared, so OnDisable may enable the component again and get a
    // fresh slot.
    Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

namespace {
template <class T>
std::vector<Handle<T>> Snapshot(const std::vector<std::unique_ptr<T>>& owned) {
    std::vector<Handle<T>> out;
    out.reserve(owned.size());
    for (auto& p : owned) out.emplace_back(p.get());
    return out;
}
}  // namespace

void Runtime::Impl::ActivateTree(GameObject& root) {
    if (!root.ActiveInHierarchy() || !root.IsAlive()) return;
    // Hooks may add or remove components and children while we walk: work on
    // snapshots, skipping what was destroyed meanwhile; additions activate themselves.
    auto components = Snapshot<Component>(root.Components());
    for (auto& h : components) {
        if (Component* c = h.Get()) ActivateComponent(*c);
        // A hook may have switched this object off, in which case the remaining components and all
        // children must stay inactive.
        if (!root.ActiveInHierarchy()) return;
    }
    auto children = Snapshot<GameObject>(root.Children());
    for (auto& h : children)
        if (GameObject* child = h.Get()) ActivateTree(*child);
}

// Has no active test like the one in ActivateTree, since the tree may already read as inactive
// when this runs. Components that are not live still have their routines stopped, but get no
// OnDisable.
void Runtime::Impl::DeactivateTree(GameObject& root) {
    auto components = Snapshot<Component>(root.Components());
    for (auto& h : components) {
        Component* c = h.Get();
        if (!c) continue;
        // Deactivation stops the routines the component hosts.
        routines.StopHost(c);
        DeactivateComponent(*c);
    }
    auto children = Snapshot<GameObject>(root.Children());
    for (auto& h : children)
        if (GameObject* child = h.Get()) DeactivateTree(*child);
}

void Runtime::Impl::ProcessDestroy() {
    // Destruction may queue more destruction (OnDestroy destroying others): loop until quiet.
    while (!pendingDestroy.empty()) {
        // Taking the batch out first lets OnDestroy add to the queue during the loop. An object
        // queued twice is handled once if its handle is empty by the second turn.
        auto batch = std::move(pendingDestroy);
        pendingDestroy.clear();
        for (auto& h : batch)
            if (Object* o = h.Get()) DestroyImmediate(o);
    }
    // Emptied only once no destruction is left, so whatever is held there lasts through every
    // OnDestroy in the chain.
    graveyard.clear();
    graveyardScenes.clear();
}

// ---- messages ----
namespace {
// One method name can have several invokers, and Invoke tries them in the order they were
// registered.
std::map<std::string, std::vector<Messages::Invoker>>& InvokerTable() {
    static std::map<std::string, std::vector<Messages::Invoker>> t;
    return t;
}
std::mutex& InvokerMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

void Messages::RegisterInvoker(const std::string& method, Invoker invoker) {
    std::lock_guard lock(InvokerMutex());
    InvokerTable()[method].push_back(std::move(invoker));
}

bool Messages::Invoke(Object& target, const std::string& method, const MessageArg& argument) {
    std::vector<Invoker> invokers;
    {
        std::lock_guard lock(InvokerMutex());
        auto it = InvokerTable().find(method);
        if (it == InvokerTable().end()) return false;
        // Copied so the invokers run without the lock; one that registers another invoker would
        // otherwise deadlock.
        invokers = it->second;
    }
    for (auto& inv : invokers) {
        bool handled = false;
        Guarded(target, method.c_str(), [&] { handled = inv(target, argument); });
        // The first invoker that accepts the target ends the search, so one object handles a
        // message at most once per call.
        if (handled) return true;
    }
    return false;
}

// Callable from any thread. The object is looked up when the message is delivered, not when it is
// sent, so it may be created in between; the strings are moved into the action because they must
// last until then.
void Messages::Send(std::string objectName, std::string method, MessageArg argument) {
    MainThread::Post([objectName = std::move(objectName), method = std::move(method),
                      argument = std::move(argument)] {
        GameObject* target = FindGameObject(objectName);
        if (!target) {
            Log::Error("Message '" + Log::HostText(method) + "' sent to unknown object '" + Log::HostText(objectName) + "'");
            return;
        }
        // Every component of the object that accepts the method receives it.
        bool delivered = false;
        // Invoke stands left of the || so that it runs for every component; the other way round,
        // the first success would skip the rest. The alive test covers components destroyed by an
        // earlier handler.
        for (Component* c : target->GetComponents<Component>())
            if (c->IsAlive()) delivered = Invoke(*c, method, argument) || delivered;
        if (!delivered)
            Log::Error("Object '" + Log::HostText(objectName) + "' has no method '" + Log::HostText(method) + "'");
    });
}

namespace {

// Returns a view into the given text, which must outlive it. For " 42 " the first kept index is 1
// and the last is 2, so the length is 2; text of only white space gives an empty view.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view white = " \t\r\n";
    const auto first = text.find_first_not_of(white);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(white) - first + 1);
}

// The whole text as a number of type N, or none after one log line.
template <class N>
std::optional<N> NumberFromText(const std::string& text, std::string_view method, const char* kind) {
    const std::string_view digits = Trimmed(text);
    N value{};
    const char* end = digits.data() + digits.size();
    // from_chars takes no leading '+'; hosts write one now and then.
    const char* begin = digits.size() > 1 && digits[0] == '+' && digits[1] != '-' ? digits.data() + 1 : digits.data();
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // The stop test demands that the whole text was used, so "12abc" is refused, and "3.5" is
    // refused as an int. A number too large for the type is refused through the error code.
    if (digits.empty() || ec != std::errc() || stop != end) {
        Log::Error("Message '" + Log::HostText(method) + "': '" + Log::HostText(text.substr(0, 64)) + "' is not " + kind);
        return std::nullopt;
    }
    return value;
}

}  // namespace

// An int 7 becomes "7" and a float 1.5 becomes "1.500000", as to_string writes six decimals. A
// message without an argument gives an empty text.
template <>
std::optional<std::string> Messages::TryConvertArgument<std::string>(const MessageArg& arg, std::string_view) {
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&arg)) return std::to_string(*f);
    return std::string();
}
template <>
std::optional<int> Messages::TryConvertArgument<int>(const MessageArg& arg, std::string_view method) {
    if (auto* i = std::get_if<int>(&arg)) return *i;
    // The fraction is cut off, not rounded: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
    if (auto* s = std::get_if<std::string>(&arg)) return NumberFromText<int>(*s, method, "a whole number");
    return 0;
}
template <>
std::optional<float> Messages::TryConvertArgument<float>(const MessageArg& arg, std::string_view method) {
    if (auto* f = std::get_if<float>(&arg)) return *f;
    if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    if (auto* s = std::get_if<std::string>(&arg)) return NumberFromText<float>(*s, method, "a number");
    return 0.0f;
}

// ---- wall clock ----
double WallClockDriver::FrameInterval(const QualitySettings& q, int refresh) {
    if (refresh <= 0) refresh = 60;
    if (q.vSyncCount > 0) return static_cast<double>(q.vSyncCount) / refresh;
    if (q.targetFrameRate > 0) return 1.0 / q.targetFrameRate;
    return 1.0 / 60.0;  // the platform default on handhelds
}

void WallClockDriver::Run(const std::function<bool()>& keepRunning) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto next = last;
    while (keepRunning()) {
        // Read anew each frame, so a changed quality setting paces the very next one.
        double interval = FrameInterval(runtime_.Quality(), runtime_.DisplayRefreshRate());
        // The deadline advances from the last deadline, not from the wake-up time, so late
        // wake-ups don't add up: at 20 ms per frame, waking at 21 still aims for 40.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        auto now = Clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;  // fell behind: don't try to catch up with a burst of frames
        now = Clock::now();
        // The step gets the time that really passed, not the planned interval, so after a long
        // stall the whole gap arrives as one large delta.
        runtime_.Step(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

}  // namespace Engine
