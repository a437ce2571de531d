/*
 * Keeps the process's VM and application class loader, and hands each thread its own JNIEnv. Env
 * asks the VM first and attaches the thread only when it has to; a thread-local flag remembers
 * that, so that only threads attached here are detached again. The VM pointer is atomic and read
 * without a lock, while the loader reference is guarded by a mutex.
 */
#include "Java/Jvm.h"

#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>

#include "Engine/Log.h"

namespace Java {

namespace {
std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_loaderMutex;
jobject g_loader = nullptr;  // global reference

// Detaches, at thread exit, a thread that this module attached.
struct AttachState {
    bool attachedByUs = false;
    ~AttachState() {
        if (!attachedByUs) return;
        // After Shutdown the pointer is null and the thread ends without touching the VM.
        if (JavaVM* vm = g_vm.load()) vm->DetachCurrentThread();
    }
};
thread_local AttachState t_attach;

// Android's jni.h declares the out parameter as JNIEnv**, the JDK's as void**.
template <class VM>
jint AttachDaemon(VM* vm, JNIEnv** env, JavaVMAttachArgs* args) {
    // Being a template matters: the branch that does not fit the platform's jni.h is discarded
    // instead of failing to compile.
    if constexpr (std::is_invocable_v<decltype(&VM::AttachCurrentThreadAsDaemon), VM*, JNIEnv**, void*>)
        return vm->AttachCurrentThreadAsDaemon(env, args);
    else
        return vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(env), args);
}

// The context class loader of the calling (Java) thread, as a global reference.
jobject CaptureContextLoader(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (!threadClass) {
        env->ExceptionClear();
        return nullptr;
    }
    jobject result = nullptr;
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID getLoader = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    if (current && getLoader) {
        jobject thread = env->CallStaticObjectMethod(threadClass, current);
        if (thread && !env->ExceptionCheck()) {
            jobject loader = env->CallObjectMethod(thread, getLoader);
            if (loader && !env->ExceptionCheck()) result = env->NewGlobalRef(loader);
            if (loader) env->DeleteLocalRef(loader);
        }
        // Locals are deleted by hand because a natively attached thread has no returning Java call
        // to free them.
        if (thread) env->DeleteLocalRef(thread);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(threadClass);
    return result;
}
}  // namespace

void Initialize(JavaVM* vm) {
    // Must come before Env(), which reads g_vm.
    g_vm.store(vm);
    JNIEnv* env = vm ? Env() : nullptr;
    std::lock_guard lock(g_loaderMutex);
    if (g_loader && env) env->DeleteGlobalRef(g_loader);
    g_loader = env ? CaptureContextLoader(env) : nullptr;
}

// Deletes no reference; the loader's global one is simply dropped along with the VM pointer.
void Shutdown() {
    std::lock_guard lock(g_loaderMutex);
    g_loader = nullptr;
    g_vm.store(nullptr);
}

void UseClassLoader(jobject loader) {
    // Fetched before locking; without a VM the loader in use stays unchanged.
    JNIEnv* env = Env();
    if (!env) return;
    std::lock_guard lock(g_loaderMutex);
    if (g_loader) env->DeleteGlobalRef(g_loader);
    g_loader = loader ? env->NewGlobalRef(loader) : nullptr;
}

bool IsInitialized() { return g_vm.load() != nullptr; }
JavaVM* Vm() { return g_vm.load(); }

jobject ClassLoader() {
    std::lock_guard lock(g_loaderMutex);
    return g_loader;
}

bool AttachCurrentThread(const char* threadName) {
    JavaVM* vm = g_vm.load();
    if (!vm) return false;
    void* env = nullptr;
    // Already attached, by the host or by an earlier call: the flag stays as it is and
    // `threadName` is ignored.
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return true;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(threadName), nullptr};
    // A daemon, so that a host shutting the VM down never waits for engine threads.
    JNIEnv* attached = nullptr;
    jint rc = AttachDaemon(vm, &attached, &args);
    if (rc != JNI_OK) {
        Engine::Log::Error("Java: attaching the current thread to the VM failed (error " + std::to_string(rc) + ")");
        return false;
    }
    t_attach.attachedByUs = true;
    return true;
}

void DetachCurrentThread() {
    if (!t_attach.attachedByUs) return;
    if (JavaVM* vm = g_vm.load()) vm->DetachCurrentThread();
    // Lowered so that the destructor at thread exit does not detach a second time.
    t_attach.attachedByUs = false;
}

// A JNIEnv is valid only on its own thread, so callers should ask here instead of passing one to
// another thread.
JNIEnv* Env() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(env);
    if (!AttachCurrentThread(nullptr)) return nullptr;
    // AttachCurrentThread reports only success, so the new environment is asked for again.
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

}  // namespace Java
