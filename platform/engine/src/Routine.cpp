/*
 * Runs coroutines as tasks that are resumed from the frame loop. Start wraps a routine in a task
 * and runs its first step; each suspension leaves a WaitState on the task, and RunPhase resumes
 * the task once that wait is met. Nested routines share one task, whose current handle moves down
 * to the awaited child and back to the parent when the child ends. Stopping only marks a task that
 * is in the middle of a step, and Compact later erases the dead ones.
 */
#include "Engine/Routine.h"

#include <algorithm>

#include "Engine/Log.h"
#include "RuntimeImpl.h"

namespace Engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A failed child does not resume its parent: the whole task is marked finished, and Resume
    // then destroys the top frame.
    if (p.parent && !p.failed && p.task) {
        // Back to the awaiting routine in the same step: no frame is spent.
        p.task->current = p.parent;
        return p.parent;
    }
    if (p.task) p.task->finished = true;
    // The no-op handle gives control back to the resume() call in RoutineScheduler::Resume.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in routine: unknown exception");
    }
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& cp = child.promise();
    // The child takes over the parent's task, so at any nesting depth a wait lands on the one task
    // the scheduler looks at.
    cp.task = parent.promise().task;
    cp.parent = parent;
    if (cp.task) cp.task->current = child;
    return child;
}

WaitForSeconds::WaitForSeconds(double seconds) {
    wait.kind = WaitKind::GameSeconds;
    // This is still a duration; RegisterWait adds the clock to turn it into a deadline.
    wait.until = seconds;
}
WaitForSecondsRealtime::WaitForSecondsRealtime(double seconds) {
    wait.kind = WaitKind::RealSeconds;
    wait.until = seconds;
}

// An empty predicate or null operation counts as satisfied. RunPhase calls both unchecked, so such
// a wait must not reach it.
bool WaitIsAlreadySatisfied(const WaitState& w) {
    switch (w.kind) {
        case WaitKind::Until: return !w.predicate || w.predicate();
        case WaitKind::While: return !w.predicate || !w.predicate();
        case WaitKind::Async: return !w.operation || w.operation->IsDone();
        default: return false;
    }
}

void RegisterWait(RoutineTask* task, WaitState&& wait) {
    if (!task) return;
    auto* rt = CurrentImpl();
    task->wait = std::move(wait);
    if (!rt) return;
    task->wait.frame = rt->frame;
    task->wait.registeredAtEof = rt->phase == Phase::EndOfFrame;
    // With gameTime at 10, a wait of 2 seconds becomes a deadline of 12.
    if (task->wait.kind == WaitKind::GameSeconds) task->wait.until += rt->gameTime;
    if (task->wait.kind == WaitKind::RealSeconds) task->wait.until += rt->realTime;
}

bool RoutineHandle::IsRunning() const { return running_ && *running_; }

// ---- scheduler ----

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.Valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId++;
    task->top = routine.Release();
    task->top.promise().task = task.get();
    task->current = task->top;
    task->host = host;
    task->hostLife = host->Life();
    // The flag is shared with the handle, so IsRunning still works after the task has been erased.
    task->running = std::make_shared<bool>(true);
    RoutineTask* raw = task.get();
    RoutineHandle handle(task->running, task->id);
    tasks.push_back(std::move(task));
    Resume(raw);  // the first step runs inside the start call
    return handle;
}

void RoutineScheduler::Resume(RoutineTask* t) {
    t->executing = true;
    // Cleared before the step, because the step itself may register the next wait.
    t->wait = WaitState{};
    t->current.resume();
    t->executing = false;
    if (t->finished || t->dead) {
        if (t->top) {
            t->top.destroy();
            t->top = {};
        }
        *t->running = false;
        t->dead = true;
        needsCompact = true;
    }
}

void RoutineScheduler::Stop(RoutineTask* t) {
    if (t->dead) return;
    t->dead = true;
    *t->running = false;
    needsCompact = true;
    if (t->executing) return;  // destroyed when its current step returns
    if (t->top) {
        // The handle is emptied before destroy(), since destructors in the frame may call back
        // into the scheduler.
        auto top = std::exchange(t->top, {});
        top.destroy();
    }
}

void RoutineScheduler::StopHost(const Component* host) {
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i]->host == host && !tasks[i]->dead) Stop(tasks[i].get());
}

void RoutineScheduler::StopId(std::uint64_t id) {
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i]->id == id) {
            Stop(tasks[i].get());
            return;
        }
}

void RoutineScheduler::RunPhase(bool endOfFrame) {
    auto* rt = CurrentImpl();
    const std::uint64_t frame = rt->frame;
    // Tasks started during this pass are appended and looked at too; their
    // waits were registered this frame, so only completed operations resume.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask* t = tasks[i].get();
        if (t->dead || t->executing) continue;
        // The life record is asked instead of the host pointer, which may dangle by now.
        if (!t->hostLife->target) {
            Stop(t);
            continue;
        }
        const WaitState& w = t->wait;
        bool ready = false;
        if (endOfFrame) {
            // A wait registered earlier in frame 7 resumes at the end of frame 7; one registered
            // during that end-of-frame phase resumes in frame 8.
            ready = w.kind == WaitKind::EndOfFrame && (w.frame < frame || !w.registeredAtEof);
        } else {
            switch (w.kind) {
                case WaitKind::None: ready = false; break;
                case WaitKind::NextFrame: ready = frame > w.frame; break;
                case WaitKind::EndOfFrame: ready = false; break;
                // The frame test makes even a zero-second wait last until a later frame.
                case WaitKind::GameSeconds: ready = frame > w.frame && rt->gameTime >= w.until; break;
                case WaitKind::RealSeconds: ready = frame > w.frame && rt->realTime >= w.until; break;
                case WaitKind::Until: ready = frame > w.frame && w.predicate(); break;
                case WaitKind::While: ready = frame > w.frame && !w.predicate(); break;
                case WaitKind::Async: ready = w.operation->IsDone(); break;
            }
        }
        if (ready) Resume(t);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!needsCompact) return;
    // Only tasks whose frames are gone can be removed; a stopped task still executing stays.
    std::erase_if(tasks, [](const std::unique_ptr<RoutineTask>& t) { return t->dead && !t->executing && !t->top; });
    needsCompact = false;
}

// Ends all tasks without resuming them; handles still held outside then report not running.
void RoutineScheduler::Clear() {
    for (auto& t : tasks) {
        t->dead = true;
        if (t->running) *t->running = false;
        if (t->top) std::exchange(t->top, {}).destroy();
    }
    tasks.clear();
}

// Predicate, frame and end-of-frame waits count too, not just timed ones.
std::size_t RoutineScheduler::WaitingOnTime() const {
    return static_cast<std::size_t>(std::count_if(tasks.begin(), tasks.end(), [](auto& t) {
        return !t->dead && t->wait.kind != WaitKind::None && t->wait.kind != WaitKind::Async;
    }));
}

}  // namespace Engine
