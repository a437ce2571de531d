#include "Engine/Services.h"

#include "Engine/Log.h"
#include "RuntimeImpl.h"

namespace Engine::Services::Detail {

void Provide(std::type_index type, void* service, const Object* owner) {
    auto* impl = CurrentImpl();
    if (!impl) return;
    Handle<Object> handle(const_cast<Object*>(owner));
    impl->services.providers[type] = Runtime::Impl::ServiceRegistry::Provider{service, std::move(handle), owner != nullptr};
}

void Withdraw(std::type_index type, const void* service) {
    auto* impl = CurrentImpl();
    if (!impl) return;
    auto it = impl->services.providers.find(type);
    if (it != impl->services.providers.end() && it->second.service == service) impl->services.providers.erase(it);
}

void* Find(std::type_index type) {
    auto* impl = CurrentImpl();
    if (!impl) return nullptr;
    auto it = impl->services.providers.find(type);
    if (it == impl->services.providers.end()) return nullptr;
    if (it->second.owned && !it->second.owner) {
        impl->services.providers.erase(it);  // its owner was destroyed
        return nullptr;
    }
    return it->second.service;
}

void ReportMissing(std::type_index type, const std::string& name) {
    auto* impl = CurrentImpl();
    if (!impl || !impl->services.reported.insert(type).second) return;
    Log::Warning("No service provides " + name + ".");
}

}  // namespace Engine::Services::Detail
