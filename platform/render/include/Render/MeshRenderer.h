#pragma once
// Draws a mesh at its scene object's transform: a built-in shape, or one node of a
// loaded model (set by the model loader). Hidden while the component is disabled or
// the object inactive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Component.h"
#include "Engine/Serialization.h"
#include "Render/Image.h"

namespace Render {

// The compiled material set for cars.
enum class Shader : std::uint8_t { CarPaint, Glass, Rubber, Metal, Leather, Fabric, Lamp, Unlit };
const char* ToString(Shader shader);
ENGINE_ENUM_NAMES(Shader, {"CarPaint", Shader::CarPaint}, {"Glass", Shader::Glass}, {"Rubber", Shader::Rubber},
                  {"Metal", Shader::Metal}, {"Leather", Shader::Leather}, {"Fabric", Shader::Fabric},
                  {"Lamp", Shader::Lamp}, {"Unlit", Shader::Unlit})

enum class Shape : std::uint8_t { None, Cube, Sphere, Plane };
ENGINE_ENUM_NAMES(Shape, {"None", Shape::None}, {"Cube", Shape::Cube}, {"Sphere", Shape::Sphere}, {"Plane", Shape::Plane})

struct MeshData;  // geometry of a model node, owned by the model

// One material of a renderer: its slot name (matched by material property components)
// and the shader it is drawn with, with initial property values.
struct MaterialSlotSetup {
    // Image for the base colour map (a model texture); none: white.
    std::shared_ptr<const Image> BaseMap;
    std::string Name;
    Shader Kind = Shader::Leather;
    glm::vec4 BaseColor{1.0f};
    float Metallic = 0.0f;
    float Smoothness = 0.5f;
    glm::vec4 EmissionColor{0.0f};

    template <class V>
    void Visit(V& v) {
        v("name", Name);
        v("shader", Kind);
        v("baseColor", BaseColor);
        v("metallic", Metallic);
        v("smoothness", Smoothness);
        v("emissionColor", EmissionColor);
    }
};

class MeshRenderer : public Engine::Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::string Layer = "Default";
    Shape BuiltinShape = Shape::None;
    // One entry per sub-mesh; a built-in shape has one.
    std::vector<MaterialSlotSetup> Materials{MaterialSlotSetup{}};

    // Geometry from a model; replaces the built-in shape.
    std::shared_ptr<const MeshData> Mesh;
    // Bump after changing Materials so the renderer rebinds them.
    std::uint64_t Revision = 0;

    template <class V>
    void Visit(V& v) {
        v("layer", Layer);
        v("shape", BuiltinShape);
        v("materials", Materials);
    }
};

}  // namespace Render
