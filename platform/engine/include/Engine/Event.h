#pragma once
// Multicast events. Handlers run synchronously in subscription order. A raise
// works on a snapshot of the handler list, so handlers added or removed while a
// raise is running take effect from the next raise. Removal takes out the most
// recent registration with the same key (owner and member), so "remove, then
// add again" moves a handler to the end, as subscribers expect.
//
// Connect() subscribes like Add() and returns a Connection that removes exactly
// that registration when it is reset or destroyed. A connection that outlives
// its event, or a static event's reset with the runtime, is left holding
// nothing: resetting it then does nothing.
#include <algorithm>
#include <array>
#include <cstdint>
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

namespace detail {
// What a connection reaches its event through: the event and how to find or remove one of its
// registrations, told apart by a serial number that an event never hands out twice.
struct EventLink {
    void* event;
    bool (*remove)(void* event, std::uint64_t id);
    bool (*contains)(const void* event, std::uint64_t id);
};
}  // namespace detail

// One registration on an event, removed when the connection is reset, destroyed or assigned
// another. Movable, not copyable. It holds its event weakly: once the event is destroyed or
// cleared (a static event's reset with the runtime) the connection is empty.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : link_(std::move(other.link_)), id_(other.id_) { other.link_.reset(); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Reset();
            link_ = std::move(other.link_);
            id_ = other.id_;
            other.link_.reset();
        }
        return *this;
    }
    ~Connection() { Reset(); }

    // Removes the registration if it is still there; the connection is empty afterwards.
    void Reset() {
        if (auto link = link_.lock()) link->remove(link->event, id_);
        link_.reset();
    }
    // Whether the registration is still on a live event (not removed by key, cleared or reset).
    bool Connected() const {
        auto link = link_.lock();
        return link && link->contains(link->event, id_);
    }
    explicit operator bool() const { return Connected(); }

private:
    template <class...>
    friend class Event;
    Connection(std::weak_ptr<const detail::EventLink> link, std::uint64_t id) : link_(std::move(link)), id_(id) {}

    std::weak_ptr<const detail::EventLink> link_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Add(const EventKey& key, Handler handler) { Append(key, std::move(handler)); }
    // Subscribes a member function; the same pair removes it again.
    template <class C>
    void Add(C* owner, void (C::*member)(Args...)) {
        Add(EventKey::Of(owner, member), Bind(owner, member));
    }
    // Subscribes like Add; the connection removes this registration and no other.
    [[nodiscard]] Connection Connect(const EventKey& key, Handler handler) {
        const std::uint64_t id = Append(key, std::move(handler));
        if (!link_) link_ = std::make_shared<const detail::EventLink>(detail::EventLink{this, &RemoveById, &ContainsId});
        return Connection(link_, id);
    }
    template <class C>
    [[nodiscard]] Connection Connect(C* owner, void (C::*member)(Args...)) {
        return Connect(EventKey::Of(owner, member), Bind(owner, member));
    }
    // Removes the most recent registration with this key; returns whether one was found.
    bool Remove(const EventKey& key) {
        return RemoveLast([&key](const Entry& e) { return e.key == key; });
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
    // Drops every registration; connections made so far become empty.
    void Clear() {
        list_.reset();
        link_.reset();
    }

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
        std::uint64_t id;
    };
    using List = std::vector<Entry>;

    template <class C>
    static Handler Bind(C* owner, void (C::*member)(Args...)) {
        return [owner, member](Args... a) { (owner->*member)(a...); };
    }
    std::uint64_t Append(const EventKey& key, Handler handler) {
        const std::uint64_t id = ++lastId_;
        Writable().push_back(Entry{key, std::move(handler), id});
        return id;
    }
    template <class Match>
    bool RemoveLast(Match match) {
        if (!list_) return false;
        for (auto i = list_->size(); i-- > 0;) {
            if (match((*list_)[i])) {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    static bool RemoveById(void* event, std::uint64_t id) {
        return static_cast<Event*>(event)->RemoveLast([id](const Entry& e) { return e.id == id; });
    }
    static bool ContainsId(const void* event, std::uint64_t id) {
        const auto& list = static_cast<const Event*>(event)->list_;
        return list && std::any_of(list->begin(), list->end(), [id](const Entry& e) { return e.id == id; });
    }
    // The list to change: this one while no raise holds it as its snapshot, else a copy that
    // becomes the list (the running raise keeps its own). Subscribing n handlers is then linear.
    List& Writable() {
        if (!list_) list_ = std::make_shared<List>();
        else if (list_.use_count() > 1) list_ = std::make_shared<List>(*list_);
        return *list_;
    }
    std::shared_ptr<List> list_;
    // Connections hold this weakly: it goes with the event, and is renewed by Clear().
    std::shared_ptr<const detail::EventLink> link_;
    std::uint64_t lastId_ = 0;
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
