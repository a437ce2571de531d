/*
 * Keeps one table of layer names, indexed by layer, and answers lookups both ways. All access goes
 * through Names(), which fills the table on first use and registers a callback that restores the
 * defaults. An empty string marks a layer without a name.
 */
#include "Physics/Layers.h"

#include <array>
#include <string>

#include "Engine/Log.h"
#include "Engine/Statics.h"

namespace Physics::Layers {
namespace {

std::array<std::string, LayerCount> Defaults() {
    std::array<std::string, LayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[IgnoreRaycastLayer] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerCount>& Names() {
    // Both statics are initialised once, so the callback is registered a single time however often
    // Names() is called.
    static std::array<std::string, LayerCount> names = Defaults();
    static const bool registered = (Engine::Statics::Register([] { names = Defaults(); }), true);
    (void)registered;
    return names;
}

}  // namespace

int NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < LayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// Returns a reference into the table, so a later SetName or ResetNames changes the text it shows.
const std::string& LayerToName(int layer) {
    static const std::string none;
    return IsValidLayer(layer) ? Names()[static_cast<std::size_t>(layer)] : none;
}

bool SetName(int layer, std::string name) {
    if (!IsValidLayer(layer)) {
        Engine::Log::Error("Physics: layer " + std::to_string(layer) + " is outside 0-31; \"" + name + "\" not set");
        return false;
    }
    // Names stay unique: with the defaults, UI is refused for layer 4 but accepted again for layer
    // 5. An empty name finds no owner and so clears the layer's name.
    int owner = NameToLayer(name);
    if (owner >= 0 && owner != layer) {
        Engine::Log::Error("Physics: layer name \"" + name + "\" already names layer " + std::to_string(owner));
        return false;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

LayerMask GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view n : names) mask |= MaskOf(NameToLayer(n));
    return mask;
}

void ResetNames() { Names() = Defaults(); }

}  // namespace Physics::Layers
