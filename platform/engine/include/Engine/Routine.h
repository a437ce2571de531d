#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   Engine::Routine Blink(Light& l) {
//       while (true) { l.Toggle(); co_await Engine::WaitForSeconds(0.5f); }
//   }
//   host.StartRoutine(Blink(light));
//
// A routine awaits a wait condition (next frame, end of frame, game or real
// seconds, until/while a predicate, an async operation) or another routine,
// which runs inline: a nested routine that ends without waiting costs no frame.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "Engine/AsyncOperation.h"

namespace Engine {

class Component;
struct RoutineTask;

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until, While, Async };

struct WaitState {
    WaitKind kind = WaitKind::None;
    std::uint64_t frame = 0;      // frame the wait was registered in
    bool registeredAtEof = false; // registered during the end-of-frame phase
    double until = 0.0;           // target time for the seconds waits
    std::function<bool()> predicate;
    AsyncOperationPtr operation;
};

// Sets the current task's wait; defined by the runtime.
void RegisterWait(RoutineTask* task, WaitState&& wait);
bool WaitIsAlreadySatisfied(const WaitState& wait);

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> parent;
        bool failed = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it inline until it ends; its waits are the caller's.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }

private:
    Handle h_;
};

// Base of the wait awaitables.
struct WaitAwaitable {
    WaitState wait;
    bool await_ready() const { return WaitIsAlreadySatisfied(wait); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        RegisterWait(h.promise().task, std::move(wait));
    }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame : WaitAwaitable {
    WaitForNextFrame() { wait.kind = WaitKind::NextFrame; }
};
struct WaitForEndOfFrame : WaitAwaitable {
    WaitForEndOfFrame() { wait.kind = WaitKind::EndOfFrame; }
};
// Game time (scaled by the time scale; never ends under scale 0).
struct WaitForSeconds : WaitAwaitable {
    explicit WaitForSeconds(double seconds);
};
// Real time, independent of the time scale.
struct WaitForSecondsRealtime : WaitAwaitable {
    explicit WaitForSecondsRealtime(double seconds);
};
// Ends once the predicate holds; checked at once, then once per frame.
struct WaitUntil : WaitAwaitable {
    explicit WaitUntil(std::function<bool()> predicate) {
        wait.kind = WaitKind::Until;
        wait.predicate = std::move(predicate);
    }
};
// Ends once the predicate stops holding; checked at once, then once per frame.
struct WaitWhile : WaitAwaitable {
    explicit WaitWhile(std::function<bool()> predicate) {
        wait.kind = WaitKind::While;
        wait.predicate = std::move(predicate);
    }
};
struct WaitForOperation : WaitAwaitable {
    explicit WaitForOperation(AsyncOperationPtr op) {
        wait.kind = WaitKind::Async;
        wait.operation = std::move(op);
    }
};
inline WaitForOperation operator co_await(AsyncOperationPtr op) { return WaitForOperation(std::move(op)); }

// Identifies a started routine; inert once the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::uint64_t Id() const { return id_; }

private:
    friend class Component;
    friend struct RoutineScheduler;
    explicit RoutineHandle(std::shared_ptr<bool> running, std::uint64_t id) : running_(std::move(running)), id_(id) {}
    std::shared_ptr<bool> running_;
    std::uint64_t id_ = 0;
};

// Waits until a routine started elsewhere has ended.
inline WaitUntil WaitForRoutine(RoutineHandle handle) {
    return WaitUntil([handle] { return !handle.IsRunning(); });
}

}  // namespace Engine
