/*
 * Evaluates a Catmull-Rom spline through the waypoints, addressed in path units (one per segment),
 * by distance or as a fraction from 0 to 1. Queries go through Cache(), which rebuilds a table of
 * finite points and running lengths when the public fields have changed. ToPathUnits and
 * FromPathUnits convert through that table, while LocalPoint and LocalDerivative evaluate one
 * segment in local space. The Evaluate methods then apply the object's transform, so path lengths
 * are local ones and ignore its scale.
 */
#include "CamRig/SmoothPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "CamRig/CameraState.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "PoseMath.h"

namespace CamRig {

const std::vector<std::pair<std::string_view, PositionUnits>>& EnumEntries(PositionUnits) {
    static const std::vector<std::pair<std::string_view, PositionUnits>> entries = {
        {"PathUnits", PositionUnits::PathUnits},
        {"Distance", PositionUnits::Distance},
        {"Normalized", PositionUnits::Normalized},
    };
    return entries;
}

namespace {
// A loop has one more segment, from the last waypoint back to the first: 4 points give 3 segments
// open and 4 looped.
int SegmentCount(std::size_t points, bool looped) {
    if (points < 2) return 0;
    return static_cast<int>(looped ? points : points - 1);
}

// Waypoint i of the spline's control polygon; an open path continues its end
// segments in a straight line, so evenly spaced points on a line give a line.
glm::vec3 ControlPoint(const std::vector<glm::vec3>& p, bool looped, int i) {
    const int n = static_cast<int>(p.size());
    // Adding n before the second modulo handles negative indices: with n = 4, i = -1 gives -1 + 4
    // = 3, the last waypoint.
    if (looped) return p[static_cast<std::size_t>(((i % n) + n) % n)];
    if (i < 0) return 2.0f * p[0] - p[1];
    if (i >= n) return 2.0f * p[static_cast<std::size_t>(n - 1)] - p[static_cast<std::size_t>(n - 2)];
    return p[static_cast<std::size_t>(i)];
}

// Bit for bit, so that a waypoint that is not a number still compares equal to itself.
bool SameWaypoints(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)) == 0);
}

// The end of the path belongs to the last segment: with 3 segments, 3.0 gives segment 2 and u = 1.
// Needs at least one segment, or the clamp bounds would be reversed.
void SplitSegment(float pathUnits, int segments, int& segment, float& u) {
    segment = std::clamp(static_cast<int>(std::floor(pathUnits)), 0, segments - 1);
    u = std::clamp(pathUnits - static_cast<float>(segment), 0.0f, 1.0f);
}
}  // namespace

// Compares copies of the inputs with the current fields, so direct writes to Waypoints, Looped or
// Resolution are picked up at the next query. The result refers to the member table_, which a
// later rebuild overwrites. The warnings appear once per rebuild, not per query.
const SmoothPath::Table& SmoothPath::Cache() const {
    int resolution = std::max(1, Resolution);
    if (built_ && SameWaypoints(source_, Waypoints) && sourceLooped_ == Looped && sourceResolution_ == resolution) return table_;
    source_ = Waypoints;
    sourceLooped_ = Looped;
    sourceResolution_ = resolution;
    built_ = true;

    const std::string name = GetGameObject() ? GetGameObject()->Name() : std::string("(no object)");
    table_ = Table{};
    table_.looped = Looped;
    table_.resolution = resolution;
    for (const auto& w : Waypoints)
        if (IsFinite(w)) table_.points.push_back(w);
    if (table_.points.size() != Waypoints.size())
        Engine::Log::Warning("CamRig: path '" + name + "' has waypoints that are not numbers; they are left out");

    const int segments = SegmentCount(table_.points.size(), table_.looped);
    // One entry per sample plus the start, so even a path without segments has one entry and
    // back() is valid.
    table_.distances.assign(static_cast<std::size_t>(segments * resolution + 1), 0.0f);
    glm::vec3 previous = LocalPoint(table_, 0.0f);
    for (int k = 1; k <= segments * resolution; ++k) {
        glm::vec3 p = LocalPoint(table_, static_cast<float>(k) / static_cast<float>(resolution));
        table_.distances[static_cast<std::size_t>(k)] =
            table_.distances[static_cast<std::size_t>(k - 1)] + glm::length(p - previous);
        previous = p;
    }
    if (!(table_.distances.back() > 0.0f))
        Engine::Log::Warning("CamRig: path '" + name + "' has no length (fewer than two distinct waypoints); it stays at its start");
    return table_;
}

glm::vec3 SmoothPath::LocalPoint(const Table& t, float pathUnits) const {
    if (t.points.empty()) return glm::vec3(0.0f);
    const int segments = SegmentCount(t.points.size(), t.looped);
    if (segments == 0) return t.points[0];
    int i;
    float u;
    SplitSegment(pathUnits, segments, i, u);
    glm::vec3 p0 = ControlPoint(t.points, t.looped, i - 1), p1 = ControlPoint(t.points, t.looped, i);
    glm::vec3 p2 = ControlPoint(t.points, t.looped, i + 1), p3 = ControlPoint(t.points, t.looped, i + 2);
    // u = 0 gives p1 and u = 1 gives p2, so the curve passes through the waypoints and adjoining
    // segments meet.
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (u * u) +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * (u * u * u));
}

glm::vec3 SmoothPath::LocalDerivative(const Table& t, float pathUnits) const {
    const int segments = SegmentCount(t.points.size(), t.looped);
    if (segments == 0) return glm::vec3(0.0f);
    int i;
    float u;
    SplitSegment(pathUnits, segments, i, u);
    glm::vec3 p0 = ControlPoint(t.points, t.looped, i - 1), p1 = ControlPoint(t.points, t.looped, i);
    glm::vec3 p2 = ControlPoint(t.points, t.looped, i + 1), p3 = ControlPoint(t.points, t.looped, i + 2);
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * (u * u));
}

float SmoothPath::MaxPosition() const {
    const Table& t = Cache();
    return static_cast<float>(SegmentCount(t.points.size(), t.looped));
}

float SmoothPath::PathLength() const { return Cache().distances.back(); }

// Wraps on a loop and clamps on an open path. With 4 looped segments, -0.5 becomes 3.5 and 4
// becomes 0; with 3 open ones they become 0 and 3. A position that is not finite gives 0.
float SmoothPath::StandardizePosition(float position, PositionUnits units) const {
    if (!std::isfinite(position)) return 0.0f;
    const float max = units == PositionUnits::PathUnits ? MaxPosition()
                      : units == PositionUnits::Distance ? PathLength()
                                                        : 1.0f;
    if (!(max > 0.0f)) return 0.0f;
    if (Cache().looped) {
        float v = std::fmod(position, max);
        return v < 0.0f ? v + max : v;
    }
    return std::clamp(position, 0.0f, max);
}

float SmoothPath::ToPathUnits(float position, PositionUnits from) const {
    position = StandardizePosition(position, from);
    if (from == PositionUnits::PathUnits) return position;
    const Table& t = Cache();
    float distance = from == PositionUnits::Normalized ? position * t.distances.back() : position;
    const auto& d = t.distances;
    if (d.size() < 2 || !(d.back() > 0.0f)) return 0.0f;
    // upper_bound finds the first entry beyond the distance, so k is the last one at or before it.
    // With d = {0, 1, 3}, resolution 2 and distance 2, k = 1, frac = 0.5 and the result is 1.5 / 2
    // = 0.75.
    auto it = std::upper_bound(d.begin(), d.end(), distance);
    std::size_t k = it == d.begin() ? 0 : static_cast<std::size_t>(it - d.begin()) - 1;
    if (k >= d.size() - 1) return static_cast<float>(d.size() - 1) / static_cast<float>(t.resolution);
    float span = d[k + 1] - d[k];
    float frac = span > 0.0f ? (distance - d[k]) / span : 0.0f;
    return (static_cast<float>(k) + frac) / static_cast<float>(t.resolution);
}

float SmoothPath::FromPathUnits(float pathUnits, PositionUnits to) const {
    pathUnits = StandardizePosition(pathUnits, PositionUnits::PathUnits);
    if (to == PositionUnits::PathUnits) return pathUnits;
    const Table& t = Cache();
    const auto& d = t.distances;
    if (d.size() < 2) return 0.0f;
    float scaled = pathUnits * static_cast<float>(t.resolution);
    // Reverses the lookup in ToPathUnits: 0.75 * 2 = 1.5 gives k = 1 and distance 1 + 0.5 * 2 = 2.
    // The cap at size - 2 lets the path's end interpolate to the last entry.
    std::size_t k = std::min(static_cast<std::size_t>(scaled), d.size() - 2);
    float distance = d[k] + (scaled - static_cast<float>(k)) * (d[k + 1] - d[k]);
    if (to == PositionUnits::Distance) return distance;
    return d.back() > 0.0f ? distance / d.back() : 0.0f;
}

glm::vec3 SmoothPath::EvaluatePosition(float position, PositionUnits units) const {
    glm::vec3 local = LocalPoint(Cache(), ToPathUnits(position, units));
    return glm::vec3(GetTransform().LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SmoothPath::EvaluateTangent(float position, PositionUnits units) const {
    glm::vec3 local = LocalDerivative(Cache(), ToPathUnits(position, units));
    glm::vec3 world = glm::mat3(GetTransform().LocalToWorld()) * local;
    float len = glm::length(world);
    // Coincident waypoints can give a zero derivative; a zero vector is returned then instead of
    // dividing by almost nothing.
    return len > Detail::kEpsilon && std::isfinite(len) ? world / len : glm::vec3(0.0f);
}

glm::quat SmoothPath::EvaluateOrientation(float position, PositionUnits units) const {
    return LookRotation(EvaluateTangent(position, units), WorldUp, GetTransform().Rotation());
}

// Returns the nearest position found, in path units: coarse samples pick a start, then ever
// smaller steps refine it. Refinement begins at the best sample alone, so stepsPerSegment decides
// which stretch of the curve gets refined.
float SmoothPath::FindClosestPoint(const glm::vec3& world, int startSegment, int searchRadius, int stepsPerSegment) const {
    const Table& t = Cache();
    const int segments = SegmentCount(t.points.size(), t.looped);
    if (segments == 0 || !IsFinite(world)) return 0.0f;
    glm::vec3 p = glm::vec3(glm::inverse(GetTransform().LocalToWorld()) * glm::vec4(world, 1.0f));

    float from = 0.0f, to = static_cast<float>(segments);
    // The window applies only when it is smaller than the path; a negative radius searches
    // everything. Start segment 4 and radius 1 out of 10 segments give 3 to 6. On a loop the
    // window may run past either end, and at() wraps it.
    if (searchRadius >= 0 && 2 * searchRadius + 1 < segments) {
        from = static_cast<float>(startSegment - searchRadius);
        to = static_cast<float>(startSegment + searchRadius + 1);
        if (!t.looped) from = std::max(from, 0.0f), to = std::min(to, static_cast<float>(segments));
    }
    auto at = [&](float u) {
        if (t.looped) {
            u = std::fmod(u, static_cast<float>(segments));
            if (u < 0.0f) u += static_cast<float>(segments);
        }
        return u;
    };
    auto dist2 = [&](float u) {
        glm::vec3 d = LocalPoint(t, at(u)) - p;
        return glm::dot(d, d);
    };
    const int steps = std::max(1, stepsPerSegment);
    const float step = 1.0f / static_cast<float>(steps);
    float best = from, bestD = dist2(from);
    const int samples = static_cast<int>(std::round((to - from) * static_cast<float>(steps)));
    for (int k = 1; k <= samples; ++k) {
        float u = from + static_cast<float>(k) * step;
        float d = dist2(u);
        if (d < bestD) best = u, bestD = d;
    }
    // Narrow down around the best sample by halving the step.
    for (float h = step * 0.5f; h > 1e-5f; h *= 0.5f) {
        // Both candidates are computed before the loop body runs, so they lie around the same
        // centre even if the first becomes the new best.
        for (float u : {best - h, best + h}) {
            if (!t.looped && (u < from || u > to)) continue;
            float d = dist2(u);
            if (d < bestD) best = u, bestD = d;
        }
    }
    return at(best);
}

}  // namespace CamRig
