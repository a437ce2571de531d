// The native side of no.talvex.host.TalvexModule: creates the configurator on
// a content folder, steps its frames and passes messages by name, all on the
// Java thread that calls in (the module's main thread).
#include <jni.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Messages.h"
#include "Engine/Runtime.h"
#include "Engine/Time.h"
#include "Java/Jvm.h"
#include "Java/Strings.h"
#include "bridges/TalvexAndroidBridge.h"
#include "bridges/TalvexBridge.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "data/TalvexDataManager.h"

namespace {

std::unique_ptr<Engine::Runtime> g_runtime;

std::string Text(JNIEnv* env, jstring s) { return Java::ToUtf8(env, s); }

jstring NewText(JNIEnv* env, const std::string& s) { return Java::NewString(env, s); }

void Send(JNIEnv* env, jstring object, jstring method, Engine::MessageArg arg) {
    if (!g_runtime) {
        Engine::Log::Error("TalvexModule: message '" + Text(env, method) + "' before the module was created");
        return;
    }
    Engine::Messages::Send(Text(env, object), Text(env, method), std::move(arg));
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    Java::Initialize(vm);
    return JNI_VERSION_1_8;
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_create(JNIEnv* env, jclass, jstring contentRoot,
                                                                  jboolean handheld) {
    const std::string root = Text(env, contentRoot);
    if (!Engine::ReadProjectSettings(root)) return JNI_FALSE;
    g_runtime.reset();  // a second create restarts the module
    g_runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{root});
    g_runtime->Platform().isHandheld = handheld == JNI_TRUE;
    if (!g_runtime->StartApplication()) {
        Engine::Log::Error("TalvexModule: the first scene of '" + root + "' did not load");
        g_runtime.reset();
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_step(JNIEnv*, jclass, jfloat delta) {
    if (g_runtime) g_runtime->Step(delta);
}

JNIEXPORT jlong JNICALL Java_no_talvex_host_TalvexModule_frameCount(JNIEnv*, jclass) {
    return g_runtime ? static_cast<jlong>(Engine::Time::FrameCount()) : 0;
}

JNIEXPORT jboolean JNICALL Java_no_talvex_host_TalvexModule_isIdle(JNIEnv*, jclass) {
    return !g_runtime || g_runtime->IsIdle() ? JNI_TRUE : JNI_FALSE;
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
    auto* bridge = g_runtime ? Talvex::Bridges::TalvexBridge::Instance() : nullptr;
    return bridge ? NewText(env, bridge->GetVersion()) : nullptr;
}

JNIEXPORT jint JNICALL Java_no_talvex_host_TalvexModule_selectFeature(JNIEnv* env, jclass, jstring featureId) {
    auto& select = Talvex::Bridges::TalvexBridge::Services().SelectFeature;
    if (!g_runtime || !select) return -1;
    return select(Text(env, featureId)) ? 1 : 0;
}

JNIEXPORT jstring JNICALL Java_no_talvex_host_TalvexModule_state(JNIEnv* env, jclass) {
    using namespace Talvex;
    nlohmann::json s = nlohmann::json::object();
    s["running"] = static_cast<bool>(g_runtime);
    if (g_runtime) {
        auto* bridge = Bridges::TalvexBridge::Instance();
        s["bridge"] = bridge ? nlohmann::json(bridge->GetGameObject()->Name()) : nlohmann::json(nullptr);
        s["androidTransport"] = Bridges::TalvexAndroidBridge::Instance() != nullptr;
        if (auto* state = TalvexStateManager::Instance()) {
            s["IsMobilePlatform"] = state->IsMobilePlatform();
            s["IsMobileWebgl"] = state->IsMobileWebgl;
            s["CDNURL"] = state->CDNURL ? nlohmann::json(*state->CDNURL) : nlohmann::json(nullptr);
        } else {
            s["stateManager"] = nullptr;
        }
        // Only once loaded: a look must not be what loads the settings.
        if (auto* constants = TalvexConstants::IsInit() ? TalvexConstants::Constants() : nullptr) {
            s["ForceMobile"] = constants->Debug.ForceMobile;
            s["Version"] = constants->Debug.Version;
        }
        auto* data = Data::TalvexDataManager::Instance();
        s["dataLoaded"] = data && data->IsLoaded;
        s["locale"] = data && data->IsLoaded ? nlohmann::json(data->GetLocale()) : nlohmann::json(nullptr);
        s["initCompleted"] = TalvexBootstrap::InitCompleted();
    }
    return NewText(env, s.dump());
}

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_destroy(JNIEnv*, jclass) { g_runtime.reset(); }

JNIEXPORT void JNICALL Java_no_talvex_host_TalvexModule_release(JNIEnv*, jclass) {
    g_runtime.reset();
    // What the interop still holds is abandoned, not freed: static destructors
    // run after the VM has begun to shut down and could no longer attach.
    Java::Shutdown();
}

}  // extern "C"
