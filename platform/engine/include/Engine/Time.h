#pragma once
#include <cstdint>

// Time of the current runtime. Game time advances by delta x time scale; real
// time and the unscaled delta ignore the scale.
namespace Engine::Time {
double GameTime();
double RealTime();
float DeltaTime();
float UnscaledDeltaTime();
float TimeScale();
void SetTimeScale(float scale);
std::uint64_t FrameCount();
}  // namespace Engine::Time
