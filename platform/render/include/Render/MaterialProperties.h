#pragma once
// Named material properties that a component on a scene object carries for the renderers
// of that object: the renderer maps the names onto the parameters of the drawn material
// ("_BaseColor", "_Metallic", "_Smoothness", "_EmissionColor", "_BaseMap", ...), and writes
// them again when their revision changes (or the drawn material does), not every frame.
#include <cstdint>
#include <map>
#include <string>

#include <glm/glm.hpp>

namespace Render {

class MaterialProperties {
public:
    virtual ~MaterialProperties() = default;
    // Which material of the object the properties are for (matched against the renderer's
    // material slot names); empty: every material of the object.
    virtual const std::string& SlotMaterial() const = 0;
    virtual const std::map<std::string, float>& SlotFloats() const = 0;
    virtual const std::map<std::string, glm::vec4>& SlotColors() const = 0;
    // Content paths of images.
    virtual const std::map<std::string, std::string>& SlotTextures() const = 0;
    // Changes whenever the floats, colours or textures do.
    virtual std::uint64_t SlotRevision() const = 0;
};

}  // namespace Render
