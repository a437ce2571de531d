#pragma once
// Event assets: components that do not know each other meet at a shared asset, one raising it and
// the others listening. They differ only in what they carry: nothing, a text, a number or a
// feature. Listeners run in registration order on the raiser's stack; one added or removed during
// a raise takes part from the next raise; removal takes out the most recent registration with the
// same key, and the same listener registered twice is called twice.
#include <functional>
#include <string>

#include "Engine/Asset.h"
#include "Engine/Event.h"
#include "configuration/FeatureInfos.h"

namespace Talvex::Events {

template <class... Args>
class TalvexEventOf : public Engine::Asset {
public:
    void Register(const Engine::EventKey& key, std::function<void(Args...)> listener) { _event.Add(key, std::move(listener)); }
    template <class C>
    void Register(C* owner, void (C::*member)(Args...)) {
        _event.Add(owner, member);
    }
    // Nothing happens when the listener is not registered.
    void Unregister(const Engine::EventKey& key) { _event.Remove(key); }
    template <class C>
    void Unregister(C* owner, void (C::*member)(Args...)) {
        _event.Remove(owner, member);
    }
    std::size_t ListenerCount() const { return _event.Count(); }

protected:
    void RaiseWith(Args... args) const { _event.Raise(args...); }

private:
    Engine::Event<Args...> _event;
};

class TalvexEvent : public TalvexEventOf<> {
public:
    void Raise() const { RaiseWith(); }
};

class TalvexEventString : public TalvexEventOf<const std::string&> {
public:
    void Raise(const std::string& value) const { RaiseWith(value); }
};

class TalvexEventDouble : public TalvexEventOf<double> {
public:
    void Raise(double value) const { RaiseWith(value); }
};

// Raised with a feature id; listeners get a feature record with that id and nothing else.
class TalvexEventFeature : public TalvexEventOf<const Configuration::FeatureInfos&> {
public:
    void Raise(const std::string& featureId) const { RaiseWith(Configuration::FeatureInfos(featureId)); }
};

}  // namespace Talvex::Events
