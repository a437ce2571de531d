#pragma once
// Registry of static state. Every static that must not leak from one runtime
// into the next registers a reset; the runtime runs them all when it is
// created and when it is destroyed.
#include <functional>

namespace Engine::Statics {
void Register(std::function<void()> reset);
void ResetAll();
}  // namespace Engine::Statics
