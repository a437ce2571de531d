#pragma once
// The material of one renderer on a scene object, reduced to what variants
// change: named float, colour and texture properties. Scene content:
//
//   {"$type": "MaterialSlot", "material": "Paint",
//    "floats": {"_Metallic": 0.2}, "colors": {"_BaseColor": "#ffffff"},
//    "textures": {"_BaseMap": "Images/Paint/base.png"}}
//
// Textures are named by their content path; decoding belongs to the renderer.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "Engine/Component.h"
#include "Render/MaterialProperties.h"

namespace Kavra {

// The renderer of the same object draws these values.
class MaterialSlot : public Engine::Component, public Render::MaterialProperties {
public:
    // Which material of the object this is ("Paint", "Rim"); actions may pick slots by it.
    std::string Material;
    std::map<std::string, float> Floats;
    std::map<std::string, glm::vec4> Colors;
    std::map<std::string, std::string> Textures;

    void SetFloat(const std::string& property, float value) { Floats[property] = value; }
    void SetColor(const std::string& property, const glm::vec4& value) { Colors[property] = value; }
    void SetTexture(const std::string& property, std::string path) { Textures[property] = std::move(path); }
    std::optional<float> GetFloat(std::string_view property) const;
    std::optional<glm::vec4> GetColor(std::string_view property) const;
    std::optional<std::string> GetTexture(std::string_view property) const;

    const std::string& SlotMaterial() const override { return Material; }
    const std::map<std::string, float>& SlotFloats() const override { return Floats; }
    const std::map<std::string, glm::vec4>& SlotColors() const override { return Colors; }
    const std::map<std::string, std::string>& SlotTextures() const override { return Textures; }

    template <class V>
    void Visit(V& v) {
        v("material", Material);
        v("floats", Floats);
        v("colors", Colors);
        v("textures", Textures);
    }
};

}  // namespace Kavra
