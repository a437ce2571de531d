#include "Engine/Services.h"

#include "Engine/Log.h"
#include "RuntimeImpl.h"

namespace Engine::Services::Detail {

void Provide(std::type_index type, void* service) {
    if (auto* impl = CurrentImpl()) impl->services.providers[type] = service;
}

void Withdraw(std::type_index type, const void* service) {
    auto* impl = CurrentImpl();
    if (!impl) return;
    auto it = impl->services.providers.find(type);
    if (it != impl->services.providers.end() && it->second == service) impl->services.providers.erase(it);
}

void* Find(std::type_index type) {
    auto* impl = CurrentImpl();
    if (!impl) return nullptr;
    auto it = impl->services.providers.find(type);
    return it != impl->services.providers.end() ? it->second : nullptr;
}

void ReportMissing(std::type_index type, const std::string& name) {
    auto* impl = CurrentImpl();
    if (!impl || !impl->services.reported.insert(type).second) return;
    Log::Warning("No service provides " + name + ".");
}

}  // namespace Engine::Services::Detail
