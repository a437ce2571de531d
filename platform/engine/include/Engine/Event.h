#pragma once
// Multicast events. Handlers run synchronously in subscription order. A raise
// works on a snapshot of the handler list, so handlers added or removed while a
// raise is running take effect from the next raise. Removal takes out the most
// recent registration with the same key (owner and member), so "remove, then
// add again" moves a handler to the end, as subscribers expect.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Statics.h"

namespace Engine {

// Identifies a registration: the owner's address and an opaque member id.
struct EventKey {
    const void* owner = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> member{};

    template <class C, class M>
    static EventKey Of(const C* owner, M member) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large for an event key");
        EventKey k;
        k.owner = owner;
        std::memcpy(k.member.data(), &member, sizeof(M));
        return k;
    }
    // A key for a lambda or free function: owner plus a caller-chosen tag.
    static EventKey Tag(const void* owner, std::size_t tag = 0) {
        EventKey k;
        k.owner = owner;
        std::memcpy(k.member.data(), &tag, sizeof(tag));
        return k;
    }
    friend bool operator==(const EventKey&, const EventKey&) = default;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Add(const EventKey& key, Handler handler) { Writable().push_back(Entry{key, std::move(handler)}); }
    // Subscribes a member function; the same pair removes it again.
    template <class C>
    void Add(C* owner, void (C::*member)(Args...)) {
        Add(EventKey::Of(owner, member), [owner, member](Args... a) { (owner->*member)(a...); });
    }
    // Removes the most recent registration with this key; returns whether one was found.
    bool Remove(const EventKey& key) {
        if (!list_) return false;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == key) {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    template <class C>
    bool Remove(C* owner, void (C::*member)(Args...)) {
        return Remove(EventKey::Of(owner, member));
    }
    // Removes every registration whose owner is `owner`.
    void RemoveAll(const void* owner) {
        if (!list_) return;
        std::erase_if(Writable(), [owner](const Entry& e) { return e.key.owner == owner; });
    }
    void Clear() { list_.reset(); }

    void Raise(Args... args) const {
        auto snapshot = list_;  // keeps the list alive even if a handler replaces it
        if (!snapshot) return;
        for (auto& e : *snapshot) e.handler(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const { return list_ ? list_->size() : 0; }
    // The owners of the registrations, in the order their handlers run.
    std::vector<const void*> Owners() const {
        std::vector<const void*> owners;
        if (list_)
            for (const auto& e : *list_) owners.push_back(e.key.owner);
        return owners;
    }
    bool Contains(const EventKey& key) const {
        return list_ && std::any_of(list_->begin(), list_->end(), [&](const Entry& e) { return e.key == key; });
    }

private:
    struct Entry {
        EventKey key;
        Handler handler;
    };
    using List = std::vector<Entry>;
    // The list to change: this one while no raise holds it as its snapshot, else a copy that
    // becomes the list (the running raise keeps its own). Subscribing n handlers is then linear.
    List& Writable() {
        if (!list_) list_ = std::make_shared<List>();
        else if (list_.use_count() > 1) list_ = std::make_shared<List>(*list_);
        return *list_;
    }
    std::shared_ptr<List> list_;
};

// An event held in static storage: cleared whenever a runtime is created or
// destroyed, so each runtime (each test, each restart of the module) starts clean.
template <class... Args>
class StaticEvent : public Event<Args...> {
public:
    StaticEvent() {
        Statics::Register([this] { this->Clear(); });
    }
};

}  // namespace Engine
