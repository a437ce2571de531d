#pragma once
// What the pointer is over this frame, as flags: car, close geometry and UI combine; outside the
// screen and over the environment stand alone.
#include <cstdint>
#include <string>

#include "Engine/Serialization.h"

namespace Talvex::Cursors {

enum class PointerOverState : std::int32_t {
    Nothing = 0,
    OutsideScreen = 1,
    OverCarLayer = 2,
    OverEnvironment = 4,
    OverUI = 8,
    OverCloseLayer = 16,
};

// Content writes one state by name, several as their sum.
ENGINE_ENUM_NAMES(PointerOverState, {"Nothing", PointerOverState::Nothing}, {"OutsideScreen", PointerOverState::OutsideScreen},
                  {"OverCarLayer", PointerOverState::OverCarLayer}, {"OverEnvironment", PointerOverState::OverEnvironment},
                  {"OverUI", PointerOverState::OverUI}, {"OverCloseLayer", PointerOverState::OverCloseLayer})

constexpr PointerOverState operator|(PointerOverState a, PointerOverState b) {
    return static_cast<PointerOverState>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr PointerOverState operator&(PointerOverState a, PointerOverState b) {
    return static_cast<PointerOverState>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr PointerOverState& operator|=(PointerOverState& a, PointerOverState b) { return a = a | b; }
constexpr bool Any(PointerOverState s) { return static_cast<std::int32_t>(s) != 0; }

namespace TalvexExtensions {
// Every flag of `other` is set in `state` (so anything contains Nothing).
constexpr bool Contains(PointerOverState state, PointerOverState other) { return (state & other) == other; }
// "Over car, Over UI" and the like, in flag order; outside-screen and nothing add no text.
std::string Stringify(PointerOverState state);
}  // namespace TalvexExtensions

}  // namespace Talvex::Cursors
