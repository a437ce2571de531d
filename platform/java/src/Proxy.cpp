/*
 * Lets C++ callables implement Java interfaces. Proxy::Create stores the handler in a process-wide
 * registry under a numeric id and has a Java helper class build an object that carries this id.
 * When Java calls the object, InvokeNative looks the id up, converts the arguments, runs the
 * handler and converts its result back. The Proxy owns the registration, and releasing it removes
 * the handler even if Java still holds the object.
 */
#include "Java/Proxy.h"

#include <exception>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "Engine/Log.h"
#include "Java/Jvm.h"
#include "Java/Strings.h"
#include "Jni.h"

namespace Java {

namespace {
constexpr const char* kHandlerClass = "no.talvex.java.NativeInvocationHandler";

// Handlers by id. Java holds only the id, so a call that arrives after the
// C++ side let go finds nothing instead of freed memory; ids are never reused.
struct Registry {
    std::mutex mutex;
    // Starts at 1 because an id_ of 0 marks a Proxy without a registration.
    std::int64_t next = 1;
    std::unordered_map<std::int64_t, std::shared_ptr<const Proxy::Handler>> handlers;
};
Registry& Handlers() {
    static Registry r;
    return r;
}

// The entry point for calls from Java, on whichever thread Java uses. A released or throwing
// handler is logged and gives Java null. The args array may itself be null, which counts as no
// arguments.
jobject JNICALL InvokeNative(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
    std::shared_ptr<const Proxy::Handler> handler;
    {
        auto& reg = Handlers();
        std::lock_guard lock(reg.mutex);
        // The copied shared_ptr keeps the handler alive if another thread releases the proxy
        // during the call. Running it outside the lock also lets it create or release proxies
        // itself.
        if (auto it = reg.handlers.find(handle); it != reg.handlers.end()) handler = it->second;
    }
    const std::string name = ToUtf8(env, method);
    if (!handler) {
        Engine::Log::Error("Java proxy call " + name + " after its native handler was released");
        return nullptr;
    }
    Args values;
    const jsize count = args ? env->GetArrayLength(args) : 0;
    values.reserve(static_cast<std::size_t>(count));
    for (jsize i = 0; i < count; ++i) {
        jobject element = env->GetObjectArrayElement(args, i);
        values.push_back(Detail::FromJava(env, element));
        // Dropped each round so that a long argument list doesn't fill the local reference table.
        env->DeleteLocalRef(element);
    }
    Value result;
    // Nothing may unwind through the JVM's frames.
    try {
        result = (*handler)(name, values);
    } catch (const std::exception& e) {
        Engine::Log::Error("Java proxy handler for " + name + " failed: " + e.what());
        return nullptr;
    } catch (...) {
        Engine::Log::Error("Java proxy handler for " + name + " failed");
        return nullptr;
    }
    // Deals with an exception left by the handler's own JNI work before ToJava makes further
    // calls.
    Detail::LogException(env, "proxy handler " + name);
    return Detail::ToJava(env, result);
}

struct Support {
    // Keeps the class loaded, which the method ID below depends on.
    Ref cls;
    jmethodID create = nullptr;
};

// The handler class with its native method registered; looked up once.
const Support* GetSupport(JNIEnv* env, std::string& failure) {
    static std::mutex mutex;
    static std::optional<Support> support;
    // Held for the whole setup, so two threads can't both register the native method. A failure
    // stores nothing, and the next call tries again.
    std::lock_guard lock(mutex);
    if (support) return &*support;
    Class cls = Detail::FindClass(env, kHandlerClass, failure);
    if (!cls) {
        failure = std::string(kHandlerClass) + " is not on the class path (talvex-java.jar)";
        return nullptr;
    }
    // The descriptor must agree with InvokeNative: J is the jlong handle, followed by a String and
    // an Object array, with an Object returned.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("invokeNative"),
         const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&InvokeNative)},
    };
    if (env->RegisterNatives(cls.Get(), natives, 1) != JNI_OK) {
        failure = "registering the native method failed: " + Detail::TakeException(env);
        return nullptr;
    }
    jmethodID create = env->GetStaticMethodID(cls.Get(), "create", "(Ljava/lang/Class;J)Ljava/lang/Object;");
    if (!create) {
        failure = "the handler class lacks create: " + Detail::TakeException(env);
        return nullptr;
    }
    support = Support{cls.GetRef(), create};
    return &*support;
}
}  // namespace

// Checks everything that can fail early before it registers the handler; on failure it returns an
// empty Proxy.
Proxy Proxy::Create(std::string_view interfaceName, Handler handler) {
    const std::string what = "Java proxy for " + std::string(interfaceName) + " not created: ";
    JNIEnv* env = Env();
    if (!env) {
        Engine::Log::Error(what + "no Java VM");
        return {};
    }
    if (!handler) {
        Engine::Log::Error(what + "no handler");
        return {};
    }
    const Detail::Known* k = Detail::GetKnown(env);
    if (!k) return {};
    std::string failure;
    const Support* support = GetSupport(env, failure);
    if (!support) {
        Engine::Log::Error(what + failure);
        return {};
    }
    Class iface = Detail::FindClass(env, interfaceName, failure);
    if (!iface) {
        Engine::Log::Error(what + "no such interface (" + failure + ")");
        return {};
    }
    const bool isInterface = env->CallBooleanMethod(iface.Get(), k->ClassIsInterface) == JNI_TRUE;
    if (env->ExceptionCheck() || !isInterface) {
        env->ExceptionClear();
        Engine::Log::Error(what + iface.Name() + " is not an interface");
        return {};
    }

    Proxy p;
    {
        auto& reg = Handlers();
        std::lock_guard lock(reg.mutex);
        // Registered before the Java object exists, so even a call made during its creation finds
        // the handler.
        p.id_ = reg.next++;
        reg.handlers.emplace(p.id_, std::make_shared<const Handler>(std::move(handler)));
    }
    Detail::LocalFrame frame(env);
    jobject o = env->CallStaticObjectMethod(static_cast<jclass>(support->cls.Get()), support->create, iface.Get(),
                                            static_cast<jlong>(p.id_));
    if (Detail::LogException(env, "creating a proxy for " + iface.Name()) || !o) return {};  // ~Proxy unregisters
    p.object_ = Object(Ref(o));
    p.interface_ = iface.Name();
    return p;
}

Proxy::Proxy(Proxy&& other) noexcept
    : id_(std::exchange(other.id_, 0)), object_(std::move(other.object_)), interface_(std::move(other.interface_)) {}

Proxy& Proxy::operator=(Proxy&& other) noexcept {
    if (this != &other) {
        // Drops the current registration first, or its id would be lost and the handler would stay
        // in the registry.
        Release();
        id_ = std::exchange(other.id_, 0);
        object_ = std::move(other.object_);
        interface_ = std::move(other.interface_);
    }
    return *this;
}

Proxy::~Proxy() { Release(); }

// May run repeatedly, since a zero id skips the registry. Java code that still holds the object
// gets null from later calls.
void Proxy::Release() {
    if (id_ != 0) {
        std::shared_ptr<const Handler> handler;  // destroyed after unlocking: it may own Java objects or proxies
        auto& reg = Handlers();
        std::lock_guard lock(reg.mutex);
        if (auto it = reg.handlers.find(id_); it != reg.handlers.end()) {
            handler = std::move(it->second);
            reg.handlers.erase(it);
        }
        id_ = 0;
    }
    object_ = Object();
}

}  // namespace Java
