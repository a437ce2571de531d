/*
 * Holds the out-of-line constructor and destructor of MeshRenderer and the mapping from Shader
 * values to their names.
 */
#include "Render/Light.h"
#include "Render/LineRenderer.h"
#include "Render/MeshRenderer.h"
#include "Render/Model.h"
#include "Render/ReflectionProbe.h"

#include "Engine/Serialization.h"
#include "MeshData.h"

namespace Render {

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

const char* ToString(Shader shader) {
    switch (shader) {
        case Shader::CarPaint: return "CarPaint";
        case Shader::Glass: return "Glass";
        case Shader::Rubber: return "Rubber";
        case Shader::Metal: return "Metal";
        case Shader::Leather: return "Leather";
        case Shader::Fabric: return "Fabric";
        case Shader::Lamp: return "Lamp";
        case Shader::Unlit: return "Unlit";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new shader lacks its case.
    return "?";
}

}  // namespace Render
