/*
 * Keeps a position along a path and places the object there. Advance moves it by Speed or towards
 * goal_, and Place then writes the transform, even at rest, so the object follows a path that
 * moves.
 */
#include "CamRig/PathFollower.h"

#include <cmath>

#include "Engine/GameObject.h"
#include "Engine/Serialization.h"
#include "Engine/Time.h"

namespace CamRig {

void PathFollower::SetPosition(float position) {
    goal_.reset();
    Position = position;
    Place();
}

void PathFollower::MoveTo(float position) {
    if (const SmoothPath* path = Path.Get()) position = path->StandardizePosition(position, Units);
    // A path has already turned a non-finite position into 0; without one the request is dropped
    // and any earlier goal stays.
    if (!std::isfinite(position)) return;
    goal_ = position;
}

void PathFollower::Update() { Advance(IgnoreTimeScale ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime()); }

void PathFollower::Advance(float deltaTime) {
    const SmoothPath* path = Path.Get();
    if (!path) return;
    if (!std::isfinite(Position)) Position = 0.0f;
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    const float step = std::isfinite(Speed) ? Speed * deltaTime : 0.0f;
    if (goal_) {
        float remaining = *goal_ - Position;
        float reach = std::abs(step);
        // Landing on the goal exactly avoids overshoot: from 9.9 to 10 with a reach of 0.2 ends at
        // 10.
        if (Speed == 0.0f || std::abs(remaining) <= reach) {
            Position = *goal_;
            goal_.reset();
            Place();
            // Raised after goal_ is cleared, so a handler can start the next move with MoveTo.
            Arrived.Raise();
            return;
        }
        Position += remaining > 0.0f ? reach : -reach;
    } else {
        Position += step;
    }
    Position = path->StandardizePosition(Position, Units);
    Place();
}

void PathFollower::Place() {
    const SmoothPath* path = Path.Get();
    if (!path) return;
    auto& transform = GetTransform();
    transform.SetPosition(path->EvaluatePosition(Position, Units));
    if (FollowOrientation) transform.SetRotation(path->EvaluateOrientation(Position, Units));
}

}  // namespace CamRig
