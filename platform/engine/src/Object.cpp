/*
 * Gives each object a unique id and a shared liveness record whose target becomes null on
 * destruction, and queues destruction with the current runtime or, without one, does it at once.
 */
#include "Engine/Object.h"

#include <atomic>

#include "Engine/Log.h"
#include "RuntimeImpl.h"

namespace Engine {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : Object(std::string()) {}
Object::Object(std::string name)
    : name_(std::move(name)), id_(g_nextId.fetch_add(1)), life_(std::make_shared<Liveness>()) {
    life_->target = this;
}
Object::~Object() { life_->target = nullptr; }

void Destroy(Object* object) {
    // A second call before the queue is handled must not enter the same object twice.
    if (!IsAlive(object) || object->pendingDestroy_) return;
    auto* rt = CurrentImpl();
    if (!rt) {
        DestroyImmediate(object);
        return;
    }
    object->pendingDestroy_ = true;
    rt->pendingDestroy.emplace_back(object);
}

void DestroyImmediate(Object* object) {
    if (!IsAlive(object)) return;
    object->DestroyNow();
}

void LogHookException(const Object& who, const char* hook, const char* what) {
    Log::Error(std::string("Exception in ") + hook + " of '" + who.Name() + "': " + what);
}

}  // namespace Engine
