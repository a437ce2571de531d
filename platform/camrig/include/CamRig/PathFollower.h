#pragma once
// Moves its object along a smooth path (a dolly): at a speed, to a position, or
// placed directly. Each update writes the object's world position and, when
// asked, its orientation along the path.
#include <optional>

#include "CamRig/SmoothPath.h"
#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/Object.h"

namespace CamRig {

class PathFollower : public Engine::Component {
public:
    Engine::Handle<SmoothPath> Path;
    PositionUnits Units = PositionUnits::Distance;
    float Position = 0.0f;
    float Speed = 0.0f;  // units per second; the sign is the direction when no goal is set
    bool FollowOrientation = true;
    bool IgnoreTimeScale = false;

    template <class V>
    void Visit(V& v) {
        v("Path", Path);
        v("Units", Units);
        v("Position", Position);
        v("Speed", Speed);
        v("FollowOrientation", FollowOrientation);
        v("IgnoreTimeScale", IgnoreTimeScale);
    }

    // Raised when a move started by MoveTo arrives.
    Engine::Event<> Arrived;

    // Places the object at `position` now and drops any goal.
    void SetPosition(float position);
    // Moves towards `position` at |Speed| per second (at once when Speed is 0), then stops.
    void MoveTo(float position);
    bool IsMoving() const { return goal_.has_value() || Speed != 0.0f; }

    // Advances by `deltaTime` seconds and places the object (update calls it).
    void Advance(float deltaTime);
    void Update() override;

private:
    void Place();
    std::optional<float> goal_;
};

}  // namespace CamRig
