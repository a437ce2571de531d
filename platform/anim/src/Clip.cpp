/*
 * Prepares keyframe clips for playback and samples their tracks. Prepare drops keys that cannot be
 * played, removes empty tracks, sorts keys by time, normalises rotations and settles the clip's
 * length. Track::Sample relies on that work: it reads the first key without checking and searches
 * the keys by time. ReadRotationKeys replaces three-number rotation values by position in the key
 * list, so it has to run before Prepare drops or reorders keys.
 */
#include "Anim/Clip.h"

#include <algorithm>
#include <cmath>

#include "Engine/Log.h"

namespace Anim {

const std::vector<std::pair<std::string_view, TrackProperty>>& EnumEntries(TrackProperty) {
    static const std::vector<std::pair<std::string_view, TrackProperty>> entries = {
        {"Position", TrackProperty::Position}, {"Rotation", TrackProperty::Rotation}, {"Scale", TrackProperty::Scale}};
    return entries;
}

const std::vector<std::pair<std::string_view, Interpolation>>& EnumEntries(Interpolation) {
    static const std::vector<std::pair<std::string_view, Interpolation>> entries = {
        {"Step", Interpolation::Step}, {"Linear", Interpolation::Linear}, {"Cubic", Interpolation::Cubic}};
    return entries;
}

namespace {

// The glm constructor takes w first, while keys store it last.
glm::quat AsQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 AsVec(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

bool Finite(const glm::vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool Playable(const Key& k, TrackProperty property) {
    if (!std::isfinite(k.time) || !Finite(k.value) || !Finite(k.inTangent) || !Finite(k.outTangent)) return false;
    // A zero quaternion has no direction to turn to.
    return property != TrackProperty::Rotation || glm::dot(k.value, k.value) > 1e-12f;
}

const char* PropertyName(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position: return "Position";
        case TrackProperty::Rotation: return "Rotation";
        case TrackProperty::Scale: return "Scale";
    }
    return "?";
}

}  // namespace

// Needs at least one key. Times outside the keys hold the first or last value, and a NaN time
// gives the first. The cursor remembers the segment between calls; it is only a hint, and a wrong
// one costs a search but does not change the result.
glm::vec4 Track::Sample(float time, std::size_t& cursor) const {
    const std::size_t n = keys.size();
    if (n == 1 || !(time > keys.front().time)) {
        cursor = 0;
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        cursor = n - 1;
        return keys.back().value;
    }
    // Segment i holds keys[i].time <= time < keys[i + 1].time.
    std::size_t i = cursor;
    // Time went backwards, as when a loop wraps, or the cursor sits on the last key.
    if (i + 1 >= n || keys[i].time > time) {
        i = 0;
    }
    if (!(time < keys[i + 1].time)) {
        // Forward playback mostly stays in its segment or moves to the next, so that is tried
        // before the binary search.
        if (i + 2 < n && time < keys[i + 2].time) {
            ++i;
        } else {
            // Finds the last key at or before time. With keys at 0, 1, 2 and 3, a time of 2.5
            // gives 3 - 1 = 2. Of keys sharing a time the last one starts the segment, so the span
            // below is never zero.
            auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
            i = static_cast<std::size_t>(it - keys.begin()) - 1;
        }
    }
    cursor = i;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    if (interpolation == Interpolation::Step) return a.value;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    if (interpolation == Interpolation::Linear) {
        if (property == TrackProperty::Rotation) return AsVec(glm::slerp(AsQuat(a.value), AsQuat(b.value), s));
        return a.value + (b.value - a.value) * s;
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Cubic Hermite: tangents are in value per second, so the span scales them to the segment.
    // Halfway, the weights are 0.5 for both values and 0.125 and -0.125 for the tangents.
    glm::vec4 v = h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    if (property == TrackProperty::Rotation) {
        // Mixing components leaves unit length, so a rotation is normalised again; a sum near zero
        // falls back to the segment's first key.
        const float len = std::sqrt(glm::dot(v, v));
        v = len > 1e-12f ? v * (1.0f / len) : a.value;
    }
    return v;
}

void AnimationClip::Prepare() {
    std::string problems;
    auto note = [&](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };
    if (!std::isfinite(length)) {
        note("length is not a number");
        length = 0.0f;
    }
    for (auto t = tracks.begin(); t != tracks.end();) {
        const std::string label = "track '" + t->path + "' (" + PropertyName(t->property) + ")";
        const std::size_t before = t->keys.size();
        // Must come before the sort and the normalising: a NaN time would break the ordering, and
        // a zero quaternion cannot be normalised.
        std::erase_if(t->keys, [&](const Key& k) { return !Playable(k, t->property); });
        if (t->keys.size() != before) note(label + " drops " + std::to_string(before - t->keys.size()) + " non-finite keys");
        if (t->keys.empty()) {
            note(label + " has no keys");
            t = tracks.erase(t);
            continue;
        }
        if (!std::is_sorted(t->keys.begin(), t->keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; })) {
            note(label + " keys are not in time order; sorted");
            // Stable, because the order of keys that share a time decides which value Sample
            // returns there.
            std::stable_sort(t->keys.begin(), t->keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        }
        if (t->property == TrackProperty::Rotation) {
            for (Key& k : t->keys) k.value = AsVec(glm::normalize(AsQuat(k.value)));
        }
        ++t;
    }
    float last = 0.0f;
    for (const Track& t : tracks) last = std::max(last, t.keys.back().time);
    // A positive authored length wins. Otherwise the clip ends with its latest key: tracks ending
    // at 1.5 and 2 give 2.
    length_ = length > 0.0f ? length : last;
    if (!problems.empty()) {
        const std::string& name = Path().empty() ? Name() : Path();
        Engine::Log::Error("Animation clip '" + name + "': " + problems);
    }
}

namespace Detail {
void ReadRotationKeys(Engine::JsonNode trackJson, Track& track) {
    const Engine::JsonNode keys = trackJson.Find("keys");
    if (!keys || !keys.IsArray()) return;
    std::size_t i = 0;
    for (const Engine::JsonNode key : keys) {
        if (i >= track.keys.size()) break;
        // The index moves on before any skip below, so JSON entries stay paired with their keys.
        const std::size_t k = i++;
        const Engine::JsonNode value = key.Find("value");
        if (!value || !value.IsArray() || value.Size() != 3) continue;
        float c[3] = {};
        int n = 0;
        bool numbers = true;
        for (const Engine::JsonNode e : value) {
            numbers = numbers && e.IsNumber();
            if (numbers) c[n++] = e.Number<float>();
        }
        if (!numbers) continue;
        // Three numbers are Euler angles in degrees: 0, 90, 0 becomes about (0, 0.707, 0, 0.707)
        // in x, y, z, w order. Values of any other size keep what the key already holds.
        track.keys[k].value = AsVec(glm::quat(glm::radians(glm::vec3(c[0], c[1], c[2]))));
    }
}
}  // namespace Detail

}  // namespace Anim
