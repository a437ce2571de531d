#pragma once
// The process's Java VM and the calling thread's JNIEnv. Every other part of
// this module reaches Java through Env(), which attaches native threads on
// first use and detaches them again when they end.
#include <jni.h>

namespace Java {

// Makes `vm` the VM every call goes through. A host calls it from JNI_OnLoad,
// a test right after JNI_CreateJavaVM. The calling thread's context class
// loader is kept, so that threads attached later (which only see the system
// loader through FindClass) still find the application's classes.
void Initialize(JavaVM* vm);
// Forgets the VM (for a host that is about to destroy it). References still
// held are abandoned, not freed, from then on.
void Shutdown();
bool IsInitialized();
JavaVM* Vm();

// The calling thread's JNIEnv, attaching the thread as a daemon on first use.
// Null when no VM is set or attaching fails (logged).
JNIEnv* Env();
// Attaches the calling thread under a thread name of our choosing. True when
// the thread is attached afterwards (including when it already was).
bool AttachCurrentThread(const char* threadName = nullptr);
// Detaches the calling thread if this module attached it; threads that the VM
// or the host attached are left alone.
void DetachCurrentThread();

// Replaces the loader kept by Initialize, for a host whose library is loaded
// on a thread without the application's context loader (pass e.g. the host
// class's getClassLoader()). Null goes back to FindClass alone.
void UseClassLoader(jobject loader);
// The application class loader in use (a global reference), or null.
jobject ClassLoader();

}  // namespace Java
