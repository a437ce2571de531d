#pragma once
// Typed services of the running runtime: a locator, nothing more.
//
// A component provides an interface it implements; others ask for it by type each time they
// need it and never keep the pointer. The registry belongs to the runtime, so it starts empty
// with every runtime, and a provider withdraws itself before it goes away (`ServiceSlot` does
// both). Asking with `Get` for an interface nobody provides logs one line naming it, once per
// runtime; `Find` asks silently, for callers that have a quiet fallback.
#include <typeindex>
#include <typeinfo>

#include "Engine/Types.h"

namespace Engine::Services {

namespace Detail {
void Provide(std::type_index type, void* service);
void Withdraw(std::type_index type, const void* service);
void* Find(std::type_index type);
void ReportMissing(std::type_index type, const std::string& name);
}  // namespace Detail

// Makes `service` the provider of I, replacing an earlier one.
template <class I>
void Provide(I& service) {
    Detail::Provide(std::type_index(typeid(I)), &service);
}

// Removes `service` as the provider of I; nothing happens when another one took its place.
template <class I>
void Withdraw(I& service) {
    Detail::Withdraw(std::type_index(typeid(I)), &service);
}

template <class I>
I* Find() {
    return static_cast<I*>(Detail::Find(std::type_index(typeid(I))));
}

template <class I>
I* Get() {
    I* service = Find<I>();
    if (!service) Detail::ReportMissing(std::type_index(typeid(I)), TypeName<I>());
    return service;
}

}  // namespace Engine::Services

namespace Engine {

// Provides one interface for as long as it lives: a member of the implementing component,
// filled when the component initialises, so that destroying the component withdraws it.
template <class I>
class ServiceSlot {
public:
    ServiceSlot() = default;
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;
    ~ServiceSlot() { Reset(); }

    void Provide(I& service) {
        Reset();
        service_ = &service;
        Services::Provide<I>(service);
    }
    void Reset() {
        if (service_) Services::Withdraw<I>(*service_);
        service_ = nullptr;
    }

private:
    I* service_ = nullptr;
};

}  // namespace Engine
