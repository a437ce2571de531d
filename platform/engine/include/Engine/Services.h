#pragma once
// Typed services of the running runtime: a locator, nothing more.
//
// A component provides an interface it implements; others ask for it by type each time they
// need it and never keep the pointer. The registry belongs to the runtime, so it starts empty
// with every runtime; a provider that is an engine object counts as absent once destroyed.
// Asking with `Get` for an interface nobody provides logs one line naming it, once per
// runtime; `Find` asks silently, for callers that have a quiet fallback.
#include <cstddef>
#include <string>

#include "Engine/Types.h"

namespace Engine {
class Object;
}

namespace Engine::Services {

namespace Detail {
// A small number per interface type, handed out on first use: the registry is a vector by it.
std::size_t NextServiceId();
template <class I>
std::size_t ServiceId() {
    static const std::size_t id = NextServiceId();
    return id;
}
void Provide(std::size_t id, void* service, const Object* owner);
void Withdraw(std::size_t id, const void* service);
void* Find(std::size_t id);
void ReportMissing(std::size_t id, const std::string& name);
}  // namespace Detail

// Makes `service` the provider of I, replacing an earlier one, until it is withdrawn or the
// runtime ends.
template <class I>
void Provide(I& service) {
    Detail::Provide(Detail::ServiceId<I>(), &service, nullptr);
}

// The same, and also until `owner` is destroyed: a component provides what it implements
// with itself as the owner, and nobody finds it once it is gone.
template <class I>
void Provide(I& service, const Object& owner) {
    Detail::Provide(Detail::ServiceId<I>(), &service, &owner);
}

// Removes `service` as the provider of I; nothing happens when another one took its place.
template <class I>
void Withdraw(I& service) {
    Detail::Withdraw(Detail::ServiceId<I>(), &service);
}

template <class I>
I* Find() {
    return static_cast<I*>(Detail::Find(Detail::ServiceId<I>()));
}

template <class I>
I* Get() {
    I* service = Find<I>();
    if (!service) Detail::ReportMissing(Detail::ServiceId<I>(), TypeName<I>());
    return service;
}

}  // namespace Engine::Services
