#pragma once
// Width classes of the screen, in increasing width. View components pick their setups by them.
#include "Engine/Serialization.h"

namespace Talvex::Screen {

enum class TalvexWidthState : int { UNKNOWN = 0, NARROW = 1, MEDIUM = 2, LARGE = 3, VERY_LARGE = 4, WIDE = 5, ULTRA_WIDE = 6 };
ENGINE_ENUM_NAMES(TalvexWidthState, {"UNKNOWN", TalvexWidthState::UNKNOWN}, {"NARROW", TalvexWidthState::NARROW},
                  {"MEDIUM", TalvexWidthState::MEDIUM}, {"LARGE", TalvexWidthState::LARGE},
                  {"VERY_LARGE", TalvexWidthState::VERY_LARGE}, {"WIDE", TalvexWidthState::WIDE},
                  {"ULTRA_WIDE", TalvexWidthState::ULTRA_WIDE})

}  // namespace Talvex::Screen
