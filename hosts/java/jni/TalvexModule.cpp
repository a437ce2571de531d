// The native side of no.talvex.host.TalvexModule: creates the configurator on
// a content folder, steps its frames and passes messages by name, all on the
// Java thread that calls in (the module's main thread).
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Java/Jvm.h"
#include "Java/Object.h"
#include "Java/Strings.h"
#include "app/TalvexModule.h"
#include "bridges/TalvexAndroidBridge.h"
#include "bridges/TalvexBridge.h"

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
// The module's log, still written to standard error, read by the host for its error lines.
std::unique_ptr<Engine::LogCapture> g_log;
std::size_t g_errorsTaken = 0;

std::string Text(JNIEnv* env, jstring s) { return Java::ToUtf8(env, s); }

jstring NewText(JNIEnv* env, const std::string& s) { return Java::NewString(env, s); }

void Send(JNIEnv* env, jstring object, jstring method, Engine::MessageArg arg) {
    if (!g_module) {
        Engine::Log::Error("TalvexModule: message '" + Text(env, method) + "' before the module was created");
        return;
    }
    g_module->Send(Text(env, object), Text(env, method), std::move(arg));
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    Java::Initialize(vm);
    return JNI_VERSION_1_8;
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_create(JNIEnv* env, jclass, jstring contentRoot,
                                                                  jboolean handheld) {
    g_module.reset();  // a second create restarts the module
    g_desktopHost.reset();
    if (!g_log) g_log = std::make_unique<Engine::LogCapture>(true);
    // A handheld device is the native app's; any other plays a desktop browser's page.
    if (handheld != JNI_TRUE) g_desktopHost = std::make_unique<DesktopPageHost>();
    g_module = Talvex::App::TalvexModule::Start(Text(env, contentRoot), handheld == JNI_TRUE);
    if (!g_module) return JNI_FALSE;
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_step(JNIEnv*, jclass, jfloat delta) {
    if (g_module) g_module->Step(delta);
}

JNIEXPORT jlong JNICALL Java_no_talvex_host_TalvexModule_frameCount(JNIEnv*, jclass) {
    return g_module ? static_cast<jlong>(g_module->FrameCount()) : 0;
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_isIdle(JNIEnv*, jclass) {
    return !g_module || g_module->IsIdle() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendNone(JNIEnv* env, jclass, jstring object, jstring method) {
    Send(env, object, method, std::monostate{});
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendText(JNIEnv* env, jclass, jstring object, jstring method,
                                                                jstring arg) {
    Send(env, object, method, Text(env, arg));
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendInt(JNIEnv* env, jclass, jstring object, jstring method,
                                                               jint arg) {
    Send(env, object, method, static_cast<int>(arg));
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_sendFloat(JNIEnv* env, jclass, jstring object, jstring method,
                                                                 jfloat arg) {
    Send(env, object, method, static_cast<float>(arg));
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_bridgeVersion(JNIEnv* env, jclass) {
    if (!g_module) return nullptr;
    const std::string version = g_module->BridgeVersion();
    return version.empty() ? nullptr : NewText(env, version);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_selectFeature(JNIEnv* env, jclass, jstring featureId) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->SelectFeature(Text(env, featureId));
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_featureList(JNIEnv* env, jclass) {
    return NewText(env, g_module ? g_module->FeatureListJson() : std::string("[]"));
}

JNIEXPORT jobjectArray JNICALL Java_no_talvex_host_TalvexModule_takeErrors(JNIEnv* env, jclass) {
    std::vector<std::string> errors;
    if (g_log) {
        const auto entries = g_log->Entries();
        std::size_t seen = 0;
        for (const auto& entry : entries) {
            if (entry.level != Engine::LogLevel::Error) continue;
            if (seen++ >= g_errorsTaken) errors.push_back(entry.message);
        }
        g_errorsTaken = seen;
        // The capture grows with the session; start afresh once everything is read.
        if (entries.size() > 4096) {
            g_log->Clear();
            g_errorsTaken = 0;
        }
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(errors.size()), stringClass, nullptr);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        jstring text = NewText(env, errors[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(stringClass);
    return array;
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
    g_log.reset();
    // What the interop still holds is abandoned, not freed: static destructors
    // run after the VM has begun to shut down and could no longer attach.
    Java::Shutdown();
}

}  // extern "C"
