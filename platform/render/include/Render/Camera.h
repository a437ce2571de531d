#pragma once
// The engine camera: plain data read by the renderer each frame, usable without a GPU.
// A camera rig writes the transform of its scene object; the camera looks along the
// object's forward axis (+Z) with +Y up.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Component.h"
#include "Engine/Object.h"

namespace Render {

class Camera : public Engine::Component {
public:
    enum class RenderType { Base, Overlay };

    float FieldOfView = 60.0f;  // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    float Aspect = 0.0f;  // width / height; 0: the viewport's
    // Off-centre projection, in fractions of the viewport: the view moves by this much, so what
    // it shows moves the other way (a shift of -0.25 in y lifts the picture by a quarter).
    glm::vec2 LensShift{0.0f};
    // The engine layers this camera draws (Layers::Mask({"Hotspot"})); all by default.
    std::uint32_t CullingMask = 0xFFFFFFFFu;
    // Base cameras clear and draw in Depth order; each then draws its Stack of overlay
    // cameras in order, on top and without clearing.
    RenderType Type = RenderType::Base;
    std::vector<Engine::Handle<Camera>> Stack;
    float Depth = 0.0f;
    glm::vec4 BackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};  // linear RGBA
    // Normalised viewport: x, y (from bottom-left), width, height.
    glm::vec4 Rect{0.0f, 0.0f, 1.0f, 1.0f};

    // The enabled base camera tagged "MainCamera", else the enabled base camera with the lowest Depth.
    static Camera* Main();
    // Enabled base cameras in drawing order.
    static std::vector<Camera*> BaseCamerasInOrder();

    glm::mat4 ProjectionMatrix(float aspect) const;
    // World to camera space, with the camera looking down -Z (GL convention).
    glm::mat4 ViewMatrix() const;
    // Normalised viewport position (0..1, y up) and distance in front of the camera.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world, float aspect) const;

    template <class V>
    void Visit(V& v) {
        v("fieldOfView", FieldOfView);
        v("nearClipPlane", NearClipPlane);
        v("farClipPlane", FarClipPlane);
        v("lensShift", LensShift);
        v("cullingMask", CullingMask);
        v("depth", Depth);
        v("backgroundColor", BackgroundColor);
    }
};

// The layers renderers draw on and cameras cull by are the engine's named layers (Engine/Layers.h);
// a name not in the table names the first free layer. The renderer draws at most eight distinct
// layers (its visibility bits), given out in order of first use, "Default" first.
namespace Layers {
// The engine mask of a layer name. A ninth drawn layer is one log line and draws as "Default"
// (its mask is then Default's).
std::uint32_t Bit(const std::string& name);
// The masks of the named layers together.
std::uint32_t Mask(const std::vector<std::string>& names);
}  // namespace Layers

}  // namespace Render
