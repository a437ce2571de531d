#pragma once
// RAII owner of one JNI global reference. Copies hold their own global
// reference to the same Java object; destruction deletes it from whichever
// thread runs the destructor (attaching that thread when needed).
#include <jni.h>

#include <utility>

namespace Java {

class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes a new global reference to `object`; the caller's reference is untouched.
    explicit Ref(jobject object);
    // Takes a new global reference and deletes the caller's local one.
    static Ref Adopt(JNIEnv* env, jobject local);

    Ref(const Ref& other);
    Ref& operator=(const Ref& other);
    Ref(Ref&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept;
    ~Ref();

    jobject Get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    void Reset();

    // Same Java object (IsSameObject), not the same reference.
    bool SameObject(const Ref& other) const;

private:
    jobject ref_ = nullptr;
};

}  // namespace Java
