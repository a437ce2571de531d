#pragma once
// The 32 layers colliders sit on, by index and by name, and masks over them.
// Layer names are project settings: the configurator names its layers when it
// starts; every runtime starts again from the engine's defaults (0 "Default",
// 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI").
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Physics {

using LayerMask = std::uint32_t;

constexpr int LayerCount = 32;
constexpr int DefaultLayer = 0;
constexpr int IgnoreRaycastLayer = 2;
constexpr LayerMask AllLayers = 0xFFFFFFFFu;
// What a ray cast hits when no mask is given.
constexpr LayerMask DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);

constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < LayerCount; }
// The mask of one layer; 0 for an index outside the table.
constexpr LayerMask MaskOf(int layer) { return IsValidLayer(layer) ? (1u << layer) : 0u; }

namespace Layers {
// The index of a named layer; -1 for an empty or unknown name.
int NameToLayer(std::string_view name);
// The name of a layer; empty for an unnamed layer or an index outside the table.
const std::string& LayerToName(int layer);
// Names a layer (an empty name clears it). False, with one log line, for an index
// outside the table or a name another layer already has.
bool SetName(int layer, std::string name);
// The mask of the named layers; unknown names add nothing.
LayerMask GetMask(std::initializer_list<std::string_view> names);
// Back to the defaults (also done whenever a runtime is created or destroyed).
void ResetNames();
}  // namespace Layers

}  // namespace Physics
