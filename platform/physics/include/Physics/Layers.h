#pragma once
// The layers colliders sit on: the engine's named layer table (Engine/Layers.h), under the names
// ray casts have always used.
#include "Engine/Layers.h"

namespace Physics {

using Engine::LayerMask;

constexpr int LayerCount = Engine::Layers::Count;
constexpr int DefaultLayer = Engine::Layers::Default;
constexpr int IgnoreRaycastLayer = Engine::Layers::IgnoreRaycast;
constexpr LayerMask AllLayers = Engine::Layers::All;
// What a ray cast hits when no mask is given.
constexpr LayerMask DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);

constexpr bool IsValidLayer(int layer) { return Engine::Layers::IsValid(layer); }
constexpr LayerMask MaskOf(int layer) { return Engine::Layers::MaskOf(layer); }

namespace Layers {
using Engine::Layers::GetMask;
using Engine::Layers::LayerToName;
using Engine::Layers::NameToLayer;
using Engine::Layers::ResetNames;
using Engine::Layers::SetName;
}  // namespace Layers

}  // namespace Physics
