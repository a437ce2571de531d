/*
 * Keeps a horizontal and a vertical angle in degrees and turns them into a camera rotation.
 * UpdateAxes fetches the input provider, reads its axis 0 for the horizontal angle and axis 1 for
 * the vertical one, lets UpdateAxis move each by input or ease it back to its centre, and returns
 * the combined rotation. The idle time and recentring progress carry over between calls, so each
 * call should pass the time since the last one. SetFromRotation goes the other way and restarts
 * both runs.
 */
#include "CamRig/PanTiltStage.h"

#include <algorithm>
#include <cmath>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "PoseMath.h"

namespace CamRig {

namespace {
// Brings a value into the range from min up to max, with max itself coming back as min. With -180
// and 180, 190 gives fmod(370, 360) = 10 and so -170. An empty or reversed range gives min.
float Wrapped(float value, float min, float max) {
    float range = max - min;
    if (!(range > 0.0f)) return min;
    float v = std::fmod(value - min, range);
    // fmod keeps the sign of its first argument, so a value below min needs one range added.
    if (v < 0.0f) v += range;
    return min + v;
}

float Limited(const AxisState& axis, float value) {
    if (axis.Wrap) return Wrapped(value, axis.MinValue, axis.MaxValue);
    // std::clamp requires its low bound not to exceed its high one, so swapped limits are put in
    // order first.
    return std::clamp(value, std::min(axis.MinValue, axis.MaxValue), std::max(axis.MinValue, axis.MaxValue));
}

// Smooth start and stop, so recentring neither jerks away nor bumps into the centre.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

glm::quat PanTiltStage::Orientation() const {
    return glm::angleAxis(glm::radians(HorizontalAxis.Value), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(VerticalAxis.Value), glm::vec3(1, 0, 0));
}

float PanTiltStage::ReadInput(IAxisInputProvider* provider, int axis) {
    if (!provider) return 0.0f;
    float v = provider->GetAxisValue(axis);
    if (std::isfinite(v)) return v;
    if (!warnedInput_)
        Engine::Log::Warning("CamRig: pan/tilt input on '" + GetGameObject()->Name() +
                             "' is not a number; it counts as no input");
    warnedInput_ = true;
    return 0.0f;
}

void PanTiltStage::UpdateAxis(AxisState& axis, AxisRun& run, float input, float deltaTime) {
    axis.InputValue = input;
    if (!std::isfinite(axis.Value)) axis.Value = axis.Center;
    if (axis.InvertInput) input = -input;
    if (input != 0.0f) {
        float step = input * axis.MaxSpeed * deltaTime;
        if (std::isfinite(step)) axis.Value = Limited(axis, axis.Value + step);
        run = AxisRun{};
        return;
    }
    run.idle += deltaTime;
    const AxisRecentering& r = axis.Recentering;
    if (!r.Enabled) {
        run.recentering = false;
        return;
    }
    if (!run.recentering) {
        if (run.idle < r.WaitTime) return;
        // Stays set after the centre is reached, so the axis is held there until input arrives or
        // the run is reset.
        run.recentering = true;
        run.from = axis.Value;
        // Counts only the time past the wait: with a wait of 1 s and idle at 1.01 s, easing starts
        // 0.01 s in. The cap at one frame prevents a jump when recentring is enabled after a long
        // idle.
        run.elapsed = std::min(run.idle - std::max(r.WaitTime, 0.0f), deltaTime);
    } else {
        run.elapsed += deltaTime;
    }
    float t = r.RecenteringTime > 0.0f ? std::clamp(run.elapsed / r.RecenteringTime, 0.0f, 1.0f) : 1.0f;
    // A wrapping axis takes the short way round: from 170 to a centre of -170 the offset is 20,
    // not -340.
    float offset = axis.Wrap ? Detail::DeltaAngle(run.from, axis.Center) : axis.Center - run.from;
    float value = run.from + offset * Smooth(t);
    if (std::isfinite(value)) axis.Value = Limited(axis, value);
}

// Takes the first component that implements the input interface. Finding none also counts as
// resolved, so InputProvider does not search again by itself.
void PanTiltStage::ResolveInputProvider() {
    provider_.Reset();
    input_ = nullptr;
    resolved_ = true;
    for (auto& c : GetGameObject()->Components())
        if ((input_ = dynamic_cast<IAxisInputProvider*>(c.get()))) {
            provider_ = c.get();
            return;
        }
}

IAxisInputProvider* PanTiltStage::InputProvider() {
    // A provider that was there and is destroyed sends the stage looking again, once.
    if (!resolved_ || (input_ && !provider_)) ResolveInputProvider();
    return input_;
}

glm::quat PanTiltStage::UpdateAxes(float deltaTime) {
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    IAxisInputProvider* provider = InputProvider();
    UpdateAxis(HorizontalAxis, horizontalRun_, ReadInput(provider, 0), deltaTime);
    UpdateAxis(VerticalAxis, verticalRun_, ReadInput(provider, 1), deltaTime);
    return Orientation();
}

void PanTiltStage::SetFromRotation(const glm::quat& rotation) {
    // The inverse of Orientation for the forward vector; roll is lost. Forward (1, 0, 0) gives 90
    // horizontally and 0 vertically.
    glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return;
    float flat = std::sqrt(f.x * f.x + f.z * f.z);
    HorizontalAxis.Value = Limited(HorizontalAxis, glm::degrees(std::atan2(f.x, f.z)));
    VerticalAxis.Value = Limited(VerticalAxis, glm::degrees(std::atan2(-f.y, flat)));
    horizontalRun_ = AxisRun{};
    verticalRun_ = AxisRun{};
}

}  // namespace CamRig
