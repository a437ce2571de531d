/*
 * Answers reads of a material slot's float, color and texture properties, with an empty optional
 * for a property the slot has no entry for.
 */
#include "Kavra/MaterialSlot.h"

namespace Kavra {

namespace {
// Compares the keys one by one, so the string_view needs no conversion to a key; the value is
// handed back as a copy.
template <class Map>
auto Lookup(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    for (auto& [k, v] : map)
        if (k == key) return v;
    return std::nullopt;
}
}  // namespace

std::optional<float> MaterialSlot::GetFloat(std::string_view property) const { return Lookup(Floats, property); }
std::optional<glm::vec4> MaterialSlot::GetColor(std::string_view property) const { return Lookup(Colors, property); }
std::optional<std::string> MaterialSlot::GetTexture(std::string_view property) const {
    return Lookup(Textures, property);
}

}  // namespace Kavra
