// The native side of no.talvex.host.TalvexModule: creates the configurator on
// a content folder, steps its frames and passes messages by name, all on the
// Java thread that calls in (the module's main thread). The module's error lines are kept for
// the host, tagged with the script line whose message wrote them.
#include <jni.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Java/Jvm.h"
#include "Java/Object.h"
#include "Java/Strings.h"
#include "app/TalvexModule.h"
#include "bridges/TalvexAndroidBridge.h"
#include "bridges/TalvexBridge.h"
#include "views/TalvexViewManager.h"

namespace {

// A host that is not the native app: a web page in a desktop browser. It reaches the module by
// message-by-name only (it is handed no proxy), hears every outbound operation by its host name
// on the same Java host object, and reports no mobile platform, so that the module lays itself
// out for a desktop, as the desktop preview's host does.
class DesktopPageHost final : public Talvex::Bridges::ITalvexBridgeTransport {
public:
    DesktopPageHost() : _previous(Talvex::Bridges::TalvexBridge::TransportOverride()) {
        Talvex::Bridges::TalvexBridge::SetTransportOverride(this);
    }
    ~DesktopPageHost() override {
        if (Talvex::Bridges::TalvexBridge::TransportOverride() == this)
            Talvex::Bridges::TalvexBridge::SetTransportOverride(_previous);
    }
    DesktopPageHost(const DesktopPageHost&) = delete;
    DesktopPageHost& operator=(const DesktopPageHost&) = delete;

    void Deliver(const Talvex::Bridges::TalvexOutboundCall& call) override {
        if (!_host) {
            if (Java::Class host = Java::Class::Find(Talvex::Bridges::TalvexAndroidBridge::JAVA_OBJECT_QNAME))
                _host = host.CallStatic<Java::Object>("getInstance");
            if (!_host) return;  // logged by the interop
        }
        Java::Args args;
        for (const auto& a : call.args) {
            if (const auto* text = std::get_if<std::string>(&a)) args.emplace_back(*text);
            else args.emplace_back(std::get<std::int32_t>(a));
        }
        _host.Call(Talvex::Bridges::HostMessage(call.operation), args);
    }
    bool ReportsMobilePlatform() const override { return false; }

private:
    Talvex::Bridges::ITalvexBridgeTransport* _previous;
    Java::Object _host;
};

// Declared before the module, which must end before the host it reports to.
std::unique_ptr<DesktopPageHost> g_desktopHost;
std::unique_ptr<Talvex::App::TalvexModule> g_module;

std::string Text(JNIEnv* env, jstring s) { return Java::ToUtf8(env, s); }

jstring NewText(JNIEnv* env, const std::string& s) { return Java::NewString(env, s); }

// The module's error lines, kept for the host beside standard error, each with the script line
// of the message being delivered when it was written (0: none). The host takes them after each
// frame; only what came since the last take is kept.
struct ModuleError {
    int line;
    std::string text;
};
std::mutex g_errorsMutex;
std::vector<ModuleError> g_errors;
// What the module did not do and says no error about (a view request dropped during a change).
std::vector<ModuleError> g_notes;
bool g_sinkInstalled = false;
Engine::Log::Sink g_previousSink;
// Main thread only: set around the delivery of a message the host tagged with its line.
int g_deliveringLine = 0;

void InstallErrorSink() {
    if (g_sinkInstalled) return;
    g_sinkInstalled = true;
    g_previousSink = Engine::Log::SetSink([](const Engine::LogEntry& entry) {
        // Standard error, as without a sink of ours.
        if (g_previousSink) g_previousSink(entry);
        else std::fprintf(stderr, "[%s] %s\n", Engine::ToString(entry.level), entry.message.c_str());
        if (entry.level != Engine::LogLevel::Error) return;
        // Worker threads' lines belong to no message.
        const int line = Engine::MainThread::IsMainThread() ? g_deliveringLine : 0;
        std::lock_guard lock(g_errorsMutex);
        g_errors.push_back({line, entry.message});
    });
}

void RemoveErrorSink() {
    if (!g_sinkInstalled) return;
    Engine::Log::SetSink(std::move(g_previousSink));
    g_previousSink = nullptr;
    g_sinkInstalled = false;
    std::lock_guard lock(g_errorsMutex);
    g_errors.clear();
    g_notes.clear();
}

// The view manager's event is class-wide and cleared with each runtime: heard from each start on.
void ListenForDroppedViews() {
    using Talvex::Views::TalvexViewManager;
    using Talvex::Views::TalvexViewSO;
    TalvexViewManager::ChangeViewDropped.Add(Engine::EventKey::Tag(&g_notes), [](const TalvexViewSO* asked,
                                                                                const TalvexViewSO* to) {
        std::string text = "view '" + (asked ? asked->Name() : std::string()) + "' was asked for while the view changes";
        if (to) text += " to '" + to->Name() + "'";
        std::lock_guard lock(g_errorsMutex);
        g_notes.push_back({g_deliveringLine, text + "; the request is dropped"});
    });
}

jobjectArray TaggedLines(JNIEnv* env, std::vector<ModuleError>& queue) {
    std::vector<ModuleError> lines;
    {
        std::lock_guard lock(g_errorsMutex);
        lines.swap(queue);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jstring text = NewText(env, std::to_string(lines[i].line) + "\t" + lines[i].text);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

// Delivered in the next frame, in order with everything posted to the main thread: the marks
// around it tell which error lines the delivery wrote.
void Send(JNIEnv* env, jstring object, jstring method, Engine::MessageArg arg, jint line) {
    if (!g_module) {
        Engine::Log::Error("TalvexModule: message '" + Engine::Log::HostText(Text(env, method)) +
                           "' before the module was created");
        return;
    }
    const int tag = line > 0 ? static_cast<int>(line) : 0;
    if (tag) Engine::MainThread::Post([tag] { g_deliveringLine = tag; });
    g_module->Send(Text(env, object), Text(env, method), std::move(arg));
    if (tag) Engine::MainThread::Post([] { g_deliveringLine = 0; });
}

}  // namespace

extern "C" {

// Called by the Java VM when it loads the library, so the interop knows the VM before the other
// functions here run. The VM refuses the library if it does not support the version returned.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    Java::Initialize(vm);
    return JNI_VERSION_1_8;
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_create(JNIEnv* env, jclass, jstring contentRoot,
                                                                  jboolean handheld) {
    g_module.reset();  // a second create restarts the module
    g_desktopHost.reset();
    InstallErrorSink();
    g_deliveringLine = 0;
    // A handheld device is the native app's; any other plays a desktop browser's page.
    if (handheld != JNI_TRUE) g_desktopHost = std::make_unique<DesktopPageHost>();
    g_module = Talvex::App::TalvexModule::Start(Text(env, contentRoot), handheld == JNI_TRUE);
    if (!g_module) return JNI_FALSE;
    ListenForDroppedViews();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_step(JNIEnv*, jclass, jfloat delta) {
    if (g_module) g_module->Step(delta);
}

JNIEXPORT jlong JNICALL Java_no_talvex_host_TalvexModule_frameCount(JNIEnv*, jclass) {
    return g_module ? static_cast<jlong>(g_module->FrameCount()) : 0;
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_isIdle(JNIEnv*, jclass) {
    // Without a module the answer is true, so a host that waits for idle does not wait for ever.
    return !g_module || g_module->IsIdle() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendNone(JNIEnv* env, jclass, jstring object, jstring method,
                                                                jint line) {
    Send(env, object, method, std::monostate{}, line);
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendText(JNIEnv* env, jclass, jstring object, jstring method,
                                                                jstring arg, jint line) {
    Send(env, object, method, Text(env, arg), line);
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendInt(JNIEnv* env, jclass, jstring object, jstring method,
                                                               jint arg, jint line) {
    Send(env, object, method, static_cast<int>(arg), line);
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendFloat(JNIEnv* env, jclass, jstring object, jstring method,
                                                                 jfloat arg, jint line) {
    Send(env, object, method, static_cast<float>(arg), line);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_bridgeVersion(JNIEnv* env, jclass) {
    if (!g_module) return nullptr;
    const std::string version = g_module->BridgeVersion();
    return version.empty() ? nullptr : NewText(env, version);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_selectFeature(JNIEnv* env, jclass, jstring featureId) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->SelectFeature(Text(env, featureId));
    // Null means nothing was refused; otherwise the text says why. The functions below that return
    // a refusal keep to the same convention and treat a missing module as one more refusal.
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_featureList(JNIEnv* env, jclass) {
    // The fallback is valid JSON, as in the other JSON getters, so the caller can parse the answer
    // without asking first whether a module runs.
    return NewText(env, g_module ? g_module->FeatureListJson() : std::string("[]"));
}

JNIEXPORT jobjectArray JNICALL Java_no_talvex_host_TalvexModule_takeErrors(JNIEnv* env, jclass) {
    return TaggedLines(env, g_errors);
}

JNIEXPORT jobjectArray JNICALL Java_no_talvex_host_TalvexModule_takeNotes(JNIEnv* env, jclass) {
    return TaggedLines(env, g_notes);
}

JNIEXPORT jint JNICALL Java_no_talvex_host_TalvexModule_requestView(JNIEnv* env, jclass, jstring name) {
    return g_module ? g_module->RequestView(Text(env, name)) : -1;
}

JNIEXPORT jint JNICALL Java_no_talvex_host_TalvexModule_goBack(JNIEnv*, jclass) {
    return g_module ? g_module->GoBack() : -1;
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_setScreen(JNIEnv*, jclass, jint width, jint height) {
    if (g_module) g_module->SetScreenSize(width, height);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_state(JNIEnv* env, jclass) {
    return NewText(env, g_module ? g_module->StateJson() : std::string(R"({"running":false})"));
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_enableRendering(JNIEnv*, jclass, jint width, jint height) {
    // False both without a module and when EnableRendering fails.
    return g_module && g_module->EnableRendering(width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_snapshot(JNIEnv* env, jclass, jstring path, jint width,
                                                                    jint height) {
    return g_module && g_module->Snapshot(Text(env, path), width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_animate(JNIEnv* env, jclass, jstring parameter, jstring mode) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->Animate(Text(env, parameter), Text(env, mode));
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_animationState(JNIEnv* env, jclass) {
    return NewText(env, g_module ? g_module->AnimationStateJson() : std::string(R"({"controller":null})"));
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_orbit(JNIEnv* env, jclass, jfloat dx, jfloat dy, jint frames) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->Orbit(dx, dy, frames);
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_zoom(JNIEnv* env, jclass, jfloat notches) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->Zoom(notches);
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_pointer(JNIEnv* env, jclass, jstring kind, jfloat a, jfloat b,
                                                                   jfloat c) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->PointerInput(Text(env, kind), a, b, c);
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_pointerState(JNIEnv* env, jclass) {
    return NewText(env, g_module ? g_module->PointerStateJson() : std::string(R"({"over":0})"));
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_click(JNIEnv* env, jclass, jstring element) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->Click(Text(env, element));
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_swipe(JNIEnv* env, jclass, jstring element, jfloat dx, jint frames) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->Swipe(Text(env, element), dx, frames);
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_cameraState(JNIEnv* env, jclass) {
    return NewText(env, g_module ? g_module->CameraStateJson() : std::string(R"({"live":null})"));
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_destroy(JNIEnv*, jclass) {
    g_module.reset();
    g_desktopHost.reset();
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_release(JNIEnv*, jclass) {
    g_module.reset();
    g_desktopHost.reset();
    RemoveErrorSink();
    // What the interop still holds is abandoned, not freed: static destructors
    // run after the VM has begun to shut down and could no longer attach.
    Java::Shutdown();
}

}  // extern "C"
