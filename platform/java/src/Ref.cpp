/*
 * Owns one JNI global reference, which keeps a Java object alive across threads and native calls
 * until the Ref is reset or destroyed.
 */
#include "Java/Ref.h"

#include "Java/Jvm.h"

namespace Java {

Ref::Ref(jobject object) {
    if (!object) return;
    if (JNIEnv* env = Env()) ref_ = env->NewGlobalRef(object);
}

// Consumes the caller's local reference, which must not be used afterwards.
Ref Ref::Adopt(JNIEnv* env, jobject local) {
    Ref r;
    if (!local || !env) return r;
    r.ref_ = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    return r;
}

Ref::Ref(const Ref& other) : Ref(other.ref_) {}

Ref& Ref::operator=(const Ref& other) {
    if (this != &other) {
        // Copying first and then moving leaves the release of the old reference to move
        // assignment.
        Ref copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Ref& Ref::operator=(Ref&& other) noexcept {
    if (this != &other) {
        Reset();
        ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
}

Ref::~Ref() { Reset(); }

void Ref::Reset() {
    jobject r = std::exchange(ref_, nullptr);
    if (!r) return;
    // Without a VM (after Shutdown) there is nothing left to free it in.
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(r);
}

bool Ref::SameObject(const Ref& other) const {
    if (!ref_ || !other.ref_) return ref_ == other.ref_;
    JNIEnv* env = Env();
    // Different global references can denote one object, so comparing pointers isn't enough.
    return env && env->IsSameObject(ref_, other.ref_);
}

}  // namespace Java
