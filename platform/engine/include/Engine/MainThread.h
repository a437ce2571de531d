#pragma once
// Hands work from any thread to the main thread. Posted actions run in the
// first phase of the next frame, in posting order, never concurrently with
// the frame loop. Actions still queued when a runtime is destroyed are dropped.
#include <functional>

namespace Engine::MainThread {
void Post(std::function<void()> action);
// True on the thread that steps the current runtime.
bool IsMainThread();
}  // namespace Engine::MainThread
