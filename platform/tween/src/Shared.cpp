/*
 * Keeps one tween manager for the whole program, built on first request, rebuilt when the current
 * runtime changes, and advanced by a hook in that runtime's tween phase.
 */
#include "Tween/Shared.h"

#include <memory>

#include "Engine/Runtime.h"
#include "Engine/Statics.h"
#include "Engine/Time.h"

namespace Tween {

namespace {
struct SharedState {
    std::unique_ptr<Manager> manager;
    Engine::Runtime* runtime = nullptr;
    std::uint64_t hook = 0;
};
SharedState& State() {
    static SharedState s;
    static bool registered = (Engine::Statics::Register([] {
                                  // The runtime that held the hook is going away or was replaced.
                                  s.manager.reset();
                                  // Cleared so that a new runtime at the same address is not asked
                                  // to remove the old hook.
                                  s.runtime = nullptr;
                                  s.hook = 0;
                              }),
                              true);
    (void)registered;
    return s;
}
}  // namespace

Manager& Shared() {
    auto& s = State();
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!s.manager || s.runtime != rt) {
        if (s.runtime && s.runtime == rt) rt->RemovePhaseHook(s.hook);
        s.manager = std::make_unique<Manager>();
        s.runtime = rt;
        // With no runtime, nothing here updates the manager; the first call after one appears
        // replaces it, so callers should not keep the returned reference.
        if (rt) {
            Manager* m = s.manager.get();
            s.hook = rt->AddPhaseHook(Engine::Phase::Tweens,
                                      [m] { m->Update(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime()); });
        }
    }
    return *s.manager;
}

}  // namespace Tween
