#pragma once

namespace Talvex::Animations {
// The animation manager and assets, the play-animation commands and the scene's text labels, and
// the bound calls that play an animation. Called once per process by the module entry.
void RegisterAnimations();
}  // namespace Talvex::Animations
