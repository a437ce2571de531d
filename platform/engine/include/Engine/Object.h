#pragma once
// Base of everything that can be destroyed, and handles that read as null
// once their target is gone ("a destroyed object counts as absent").
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "Engine/Types.h"

namespace Engine {

class Object;

// Shared between an object and every handle to it; cleared on destruction.
struct Liveness {
    Object* target = nullptr;
};

class Object : public Serializable {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t Id() const { return id_; }

    // False once destroyed (immediately, or at the end of the frame for a deferred destroy).
    bool IsAlive() const { return life_->target != nullptr; }
    // True between a deferred Destroy and the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }
    const std::shared_ptr<Liveness>& Life() const { return life_; }

protected:
    // Called by the owner when it really destroys the object: handles read null from now on.
    void MarkDestroyed() { life_->target = nullptr; }
    friend void Destroy(Object* object);
    friend void DestroyImmediate(Object* object);
    // Subclasses tear themselves down here (hooks, detaching from owners, freeing).
    virtual void DestroyNow() { MarkDestroyed(); }

private:
    std::string name_;
    std::uint64_t id_;
    std::shared_ptr<Liveness> life_;
    bool pendingDestroy_ = false;
};

// Destroys at the end of the current frame (or at once when no runtime is stepping).
void Destroy(Object* object);
// Destroys now.
void DestroyImmediate(Object* object);

// True for a live object; false for null or destroyed.
inline bool IsAlive(const Object* o) { return o != nullptr && o->IsAlive(); }

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : life_(target ? target->Life() : nullptr), ptr_(target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const { return (life_ && life_->target) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<Liveness> life_;
    T* ptr_ = nullptr;
};

}  // namespace Engine
