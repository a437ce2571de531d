/*
 * Keeps, for the current runtime, a table of service pointers indexed by numeric ids that are
 * unique across the process. Provide fills a slot, Find reads it and Withdraw empties it; without
 * a current runtime they do nothing or yield null.
 */
#include "Engine/Services.h"

#include <atomic>

#include "Engine/Log.h"
#include "RuntimeImpl.h"

namespace Engine::Services::Detail {

std::size_t NextServiceId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Provide(std::size_t id, void* service, const Object* owner) {
    auto* impl = CurrentImpl();
    if (!impl) return;
    auto& providers = impl->services.providers;
    if (providers.size() <= id) providers.resize(id + 1);
    // The flag tells a service given without an owner from one whose owner has gone, since the
    // handle is empty in both cases.
    providers[id] = {service, Handle<Object>(const_cast<Object*>(owner)), owner != nullptr};
}

void Withdraw(std::size_t id, const void* service) {
    auto* impl = CurrentImpl();
    if (!impl || id >= impl->services.providers.size()) return;
    auto& provider = impl->services.providers[id];
    // A later provider may have taken the slot, so only a matching pointer clears it.
    if (provider.service == service) provider = {};
}

void* Find(std::size_t id) {
    auto* impl = CurrentImpl();
    if (!impl || id >= impl->services.providers.size()) return nullptr;
    auto& provider = impl->services.providers[id];
    if (provider.owned && !provider.owner) provider = {};  // its owner was destroyed
    return provider.service;
}

void ReportMissing(std::size_t id, const std::string& name) {
    auto* impl = CurrentImpl();
    if (!impl || !impl->services.reported.insert(id).second) return;
    Log::Warning("No service provides " + name + ".");
}

}  // namespace Engine::Services::Detail
