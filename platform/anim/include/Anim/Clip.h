#pragma once
// Keyframed motion of a model's nodes. A track moves one channel (position,
// rotation or scale) of one node, named by its path of child names below the
// animated object ("Body/DoorFL"; empty: the object itself).
//
// Content form:
//   {"$type": "AnimationClip", "length": 1.2, "loop": false, "tracks": [
//     {"path": "Body/DoorFL", "property": "Rotation", "interpolation": "Cubic",
//      "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 1.2, "value": [0, 70, 0]}]}]}
// Rotation values are quaternions [x, y, z, w] or Euler angles in degrees [x, y, z].
// Cubic keys carry Hermite tangents (value per second) in "inTangent" and "outTangent".
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Asset.h"
#include "Engine/JsonDocument.h"

namespace Anim {

enum class TrackProperty { Position, Rotation, Scale };
enum class Interpolation { Step, Linear, Cubic };

const std::vector<std::pair<std::string_view, TrackProperty>>& EnumEntries(TrackProperty);
const std::vector<std::pair<std::string_view, Interpolation>>& EnumEntries(Interpolation);

struct Key {
    float time = 0.0f;
    glm::vec4 value{0.0f, 0.0f, 0.0f, 1.0f};  // xyz for position and scale; a quaternion's xyzw
    glm::vec4 inTangent{0.0f};
    glm::vec4 outTangent{0.0f};

    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

struct Track {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Key> keys;

    // The channel's value at `time`, clamped to the first and last keys. Keys must be
    // prepared (sorted, finite, at least one). `cursor` is a hint carried between calls
    // that makes playing forward cost no search.
    glm::vec4 Sample(float time, std::size_t& cursor) const;

    template <class V>
    void Visit(V& v);
};

class AnimationClip : public Engine::Asset {
public:
    // Seconds; 0 (or less) means the time of the last key.
    float length = 0.0f;
    bool loop = false;
    std::vector<Track> tracks;

    // Effective length after Prepare.
    float Length() const { return length_; }

    // Puts keys in time order and drops what cannot be played (tracks without keys,
    // keys with non-finite numbers), one log line per clip naming what was wrong.
    // Runs after reading content and whenever an animator binds the clip, so clips
    // built in code are checked too; a clean clip costs a pass over its keys.
    void Prepare();

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("length", length);
        v("loop", loop);
        v("tracks", tracks);
        if constexpr (requires { V::IsReading; }) {
            if constexpr (V::IsReading) Prepare();
        }
    }

private:
    float length_ = 0.0f;
};

namespace Detail {
// Rotation keys authored as Euler degrees become quaternions.
void ReadRotationKeys(Engine::JsonNode trackJson, Track& track);
}

template <class V>
void Track::Visit(V& v) {
    v("path", path);
    v("property", property);
    v("interpolation", interpolation);
    v("keys", keys);
    if constexpr (requires { V::IsReading; }) {
        if constexpr (V::IsReading) {
            if (property == TrackProperty::Rotation) Detail::ReadRotationKeys(v.Node(), *this);
        }
    }
}

}  // namespace Anim
