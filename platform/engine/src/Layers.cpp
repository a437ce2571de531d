/*
 * Keeps the layer names in one table indexed by layer number, where an empty string marks a layer
 * without a name. Lookups scan the table, and both SetName and LayerOrNew look a name up first so
 * that it never names two layers. The table starts from the defaults and returns to them through
 * ResetNames or the hook registered with Statics.
 */
#include "Engine/Layers.h"

#include <array>
#include <string>

#include "Engine/Log.h"
#include "Engine/Statics.h"

namespace Engine::Layers {
namespace {

using Table = std::array<std::string, Count>;

Table Defaults() {
    Table names;
    names[Default] = "Default";
    names[1] = "TransparentFX";
    names[IgnoreRaycast] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

Table& Names() {
    static Table names = Defaults();
    // The comma expression makes the registration run once, as part of initializing the static.
    static const bool registered = (Statics::Register([] { names = Defaults(); }), true);
    (void)registered;
    return names;
}

}  // namespace

int NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    const Table& names = Names();
    for (int i = 0; i < Count; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// The reference is to the table's own string, so a later SetName changes what it shows.
const std::string& LayerToName(int layer) {
    static const std::string none;
    return IsValid(layer) ? Names()[static_cast<std::size_t>(layer)] : none;
}

bool SetName(int layer, std::string name) {
    if (!IsValid(layer)) {
        Log::Error("Layers: layer " + std::to_string(layer) + " is outside 0-31; \"" + name + "\" not set");
        return false;
    }
    // Setting a layer's present name again is allowed. An empty name has no owner, so it clears
    // the layer.
    const int owner = NameToLayer(name);
    if (owner >= 0 && owner != layer) {
        Log::Error("Layers: layer name \"" + name + "\" already names layer " + std::to_string(owner));
        return false;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

int LayerOrNew(std::string_view name) {
    if (name.empty()) {
        Log::Error("Layers: an empty layer name names no layer");
        return -1;
    }
    if (int known = NameToLayer(name); known >= 0) return known;
    Table& names = Names();
    for (int i = 0; i < Count; ++i) {
        if (!names[static_cast<std::size_t>(i)].empty()) continue;
        names[static_cast<std::size_t>(i)] = std::string(name);
        return i;
    }
    Log::Error("Layers: all 32 layers are named; \"" + std::string(name) + "\" has none");
    return -1;
}

LayerMask GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view n : names) mask |= MaskOf(NameToLayer(n));
    return mask;
}

void ResetNames() { Names() = Defaults(); }

}  // namespace Engine::Layers
