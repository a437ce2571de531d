#pragma once
// The material of one renderer on a scene object, reduced to what variants
// change: named float, colour and texture properties. Scene content:
//
//   {"$type": "MaterialSlot", "material": "Paint",
//    "floats": {"_Metallic": 0.2}, "colors": {"_BaseColor": "#ffffff"},
//    "textures": {"_BaseMap": "Images/Paint/base.png"}}
//
// Textures are named by their content path; decoding belongs to the renderer.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "Engine/Component.h"
#include "Render/MaterialProperties.h"

namespace Kavra {

// The renderer of the same object draws these values. They change through the setters, which
// count a revision, so that the renderer writes them to the GPU only when they changed.
class MaterialSlot : public Engine::Component, public Render::MaterialProperties {
public:
    // Which material of the object this is ("Paint", "Rim"); actions may pick slots by it.
    std::string Material;

    void SetFloat(const std::string& property, float value) { Set(Floats, property, value); }
    void SetColor(const std::string& property, const glm::vec4& value) { Set(Colors, property, value); }
    void SetTexture(const std::string& property, std::string path) { Set(Textures, property, std::move(path)); }
    std::optional<float> GetFloat(std::string_view property) const;
    std::optional<glm::vec4> GetColor(std::string_view property) const;
    std::optional<std::string> GetTexture(std::string_view property) const;

    const std::string& SlotMaterial() const override { return Material; }
    const std::map<std::string, float>& SlotFloats() const override { return Floats; }
    const std::map<std::string, glm::vec4>& SlotColors() const override { return Colors; }
    const std::map<std::string, std::string>& SlotTextures() const override { return Textures; }
    std::uint64_t SlotRevision() const override { return revision_; }

    template <class V>
    void Visit(V& v) {
        v("material", Material);
        v("floats", Floats);
        v("colors", Colors);
        v("textures", Textures);
        ++revision_;  // content read into the slot may have changed any of them
    }

private:
    // A value set again unchanged (a tween at rest) is no change.
    template <class Map, class T>
    void Set(Map& map, const std::string& property, T&& value) {
        auto [it, added] = map.try_emplace(property, value);
        if (!added && it->second == value) return;
        if (!added) it->second = std::forward<T>(value);
        ++revision_;
    }

    std::map<std::string, float> Floats;
    std::map<std::string, glm::vec4> Colors;
    std::map<std::string, std::string> Textures;
    std::uint64_t revision_ = 0;
};

}  // namespace Kavra
