#pragma once
// Base of the scripted sequences the tutorial plays (a demonstration of a gesture, a path): each
// plays, stops and prepares as a routine, and may be started without waiting for it.
#include <functional>

#include "Engine/Component.h"
#include "Engine/Routine.h"

namespace Talvex::Animations {

class TalvexPlayable : public Engine::Component {
public:
    using Callback = std::function<void()>;

    virtual Engine::Routine Play(Callback onComplete) = 0;
    virtual Engine::Routine Stop(Callback onComplete) = 0;
    virtual Engine::Routine Init() = 0;

    void Play() { StartRoutine(Play(Callback{})); }
    void Stop() { StartRoutine(Stop(Callback{})); }
    bool IsInit() const { return _isInit; }

    template <class V>
    void Visit(V&) {}

protected:
    bool _isInit = false;
};

}  // namespace Talvex::Animations
