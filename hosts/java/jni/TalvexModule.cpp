// The native side of no.talvex.host.TalvexModule: creates the configurator on
// a content folder, steps its frames and passes messages by name, all on the
// Java thread that calls in (the module's main thread).
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Java/Jvm.h"
#include "Java/Strings.h"
#include "app/TalvexModule.h"

namespace {

std::unique_ptr<Talvex::App::TalvexModule> g_module;
// The module's log, still written to standard error, read by the host for its error lines.
std::unique_ptr<Engine::LogCapture> g_log;

std::string Text(JNIEnv* env, jstring s) { return Java::ToUtf8(env, s); }

jstring NewText(JNIEnv* env, const std::string& s) { return Java::NewString(env, s); }

void Send(JNIEnv* env, jstring object, jstring method, Engine::MessageArg arg) {
    if (!g_module) {
        Engine::Log::Error("TalvexModule: message '" + Engine::Log::HostText(Text(env, method)) +
                           "' before the module was created");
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
    if (!g_log) g_log = std::make_unique<Engine::LogCapture>(true);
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
    // Only what was logged since the last call is read (and leaves the capture), so a frame's
    // call costs what that frame logged, not the session's whole log.
    std::vector<std::string> errors;
    if (g_log) {
        for (auto& entry : g_log->Take())
            if (entry.level == Engine::LogLevel::Error) errors.push_back(std::move(entry.message));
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

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_swipe(JNIEnv* env, jclass, jstring element, jfloat dx, jint frames) {
    if (!g_module) return NewText(env, "the module is not running");
    const std::string refusal = g_module->Swipe(Text(env, element), dx, frames);
    return refusal.empty() ? nullptr : NewText(env, refusal);
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_cameraState(JNIEnv* env, jclass) {
    return NewText(env, g_module ? g_module->CameraStateJson() : std::string(R"({"live":null})"));
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_destroy(JNIEnv*, jclass) { g_module.reset(); }

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_release(JNIEnv*, jclass) {
    g_module.reset();
    g_log.reset();
    // What the interop still holds is abandoned, not freed: static destructors
    // run after the VM has begun to shut down and could no longer attach.
    Java::Shutdown();
}

}  // extern "C"
