#pragma once
// Engine layers to the renderer's eight visibility bits (see Render::Layers in Render/Camera.h).
#include <cstdint>
#include <string>

namespace Render::Detail {
// The visibility bits of the drawn layers in an engine layer mask; layers never drawn have none.
std::uint8_t VisibilityBits(std::uint32_t layerMask);
// The visibility bit of a renderer's layer, giving the layer one on first use.
std::uint8_t VisibilityBit(const std::string& layerName);
}  // namespace Render::Detail
