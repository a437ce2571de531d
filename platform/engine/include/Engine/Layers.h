#pragma once
// The 32 named layers scene objects are sorted into: colliders sit on one (ray casts filter by
// them), renderers draw on one (cameras cull by them). One table serves both, so a name means
// the same layer to physics and rendering. Names are project settings ("layers" in
// Project.json); every runtime starts again from the defaults (0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI").
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

using LayerMask = std::uint32_t;

namespace Layers {

constexpr int Count = 32;
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr LayerMask All = 0xFFFFFFFFu;

constexpr bool IsValid(int layer) { return layer >= 0 && layer < Count; }
// The mask of one layer; 0 for an index outside the table.
constexpr LayerMask MaskOf(int layer) { return IsValid(layer) ? (1u << layer) : 0u; }

// The index of a named layer; -1 for an empty or unknown name.
int NameToLayer(std::string_view name);
// The name of a layer; empty for an unnamed layer or an index outside the table.
const std::string& LayerToName(int layer);
// Names a layer (an empty name clears it). False, with one log line, for an index outside the
// table or a name another layer already has.
bool SetName(int layer, std::string name);
// The index of a name, naming the first unnamed layer with it when it is new (renderers name
// their layer by text). -1, with one log line, for an empty name or a full table.
int LayerOrNew(std::string_view name);
// The mask of the named layers; unknown names add nothing.
LayerMask GetMask(std::initializer_list<std::string_view> names);
// Back to the defaults (also done whenever a runtime is created or destroyed).
void ResetNames();

}  // namespace Layers
}  // namespace Engine
