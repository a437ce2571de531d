#pragma once
// A smooth curve through waypoints (a Catmull-Rom spline, open or looped), placed
// by its object's transform. Positions along it come in three units: path units
// (waypoint index: 1.5 is half-way between the second and third waypoint),
// distance along the curve, and normalised distance (0 at the start, 1 at the end).
// Distances are measured in the path object's local units from a table of
// `Resolution` samples per segment, rebuilt whenever the waypoints change.
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Component.h"

namespace CamRig {

enum class PositionUnits { PathUnits, Distance, Normalized };
const std::vector<std::pair<std::string_view, PositionUnits>>& EnumEntries(PositionUnits);

class SmoothPath : public Engine::Component {
public:
    std::vector<glm::vec3> Waypoints;  // local positions
    bool Looped = false;
    int Resolution = 20;

    template <class V>
    void Visit(V& v) {
        v("Waypoints", Waypoints);
        v("Looped", Looped);
        v("Resolution", Resolution);
    }

    // Path units run from 0 to MaxPosition (the number of segments).
    float MaxPosition() const;
    float PathLength() const;
    // Wraps a position onto a looped path, clamps it onto an open one; 0 when not finite.
    float StandardizePosition(float position, PositionUnits units) const;
    float ToPathUnits(float position, PositionUnits from) const;
    float FromPathUnits(float pathUnits, PositionUnits to) const;

    // World position, unit tangent (zero where the curve stands still) and
    // orientation (forward along the tangent, up towards the world's up).
    glm::vec3 EvaluatePosition(float position, PositionUnits units = PositionUnits::PathUnits) const;
    glm::vec3 EvaluateTangent(float position, PositionUnits units = PositionUnits::PathUnits) const;
    glm::quat EvaluateOrientation(float position, PositionUnits units = PositionUnits::PathUnits) const;

    // The path-unit position nearest to a world point, searched over `searchRadius`
    // segments either side of `startSegment` (the whole path when negative) with
    // `stepsPerSegment` samples each, then refined.
    float FindClosestPoint(const glm::vec3& world, int startSegment = 0, int searchRadius = -1,
                           int stepsPerSegment = 4) const;

private:
    struct Table {
        std::vector<glm::vec3> points;  // the finite waypoints in use
        bool looped = false;
        int resolution = 0;
        std::vector<float> distances;   // cumulative, one per sample
    };
    const Table& Cache() const;
    glm::vec3 LocalPoint(const Table& t, float pathUnits) const;
    glm::vec3 LocalDerivative(const Table& t, float pathUnits) const;

    mutable Table table_;
    mutable std::vector<glm::vec3> source_;  // the waypoints the table was built from
    mutable bool built_ = false;
    mutable bool sourceLooped_ = false;
    mutable int sourceResolution_ = 0;
};

}  // namespace CamRig
