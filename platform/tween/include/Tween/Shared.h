#pragma once
#include "Tween/Manager.h"

namespace Tween {
// The tween manager of the current runtime, advanced in the frame loop's tween
// phase with the game delta and the unscaled delta. Made on first use; dropped
// when a runtime is created or destroyed.
Manager& Shared();
}  // namespace Tween
