/*
 * Hands out the renderer's eight visibility bits to engine layers and works out the order,
 * projection and view of cameras. A layer name goes through Layers::Bit, which gives the layer a
 * slot on first use and returns its engine mask; Detail::VisibilityBits then turns such masks into
 * slot bits. All of them share the slot table behind Slots(), so a layer has to pass through Bit
 * before its bit can show up.
 */
#include "Render/Camera.h"

#include "LayerBits.h"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/GameObject.h"
#include "Engine/Layers.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "Engine/Statics.h"

namespace Render {

namespace {
// Our scene space has +Z forward (left-handed); GL space has -Z forward. Mirroring Z on
// both sides of a world matrix converts between them.
const glm::mat4 FlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));

// The engine layers given a visibility bit, by bit; "Default" always holds bit 0.
constexpr std::size_t MaxLayers = 8;
// The index in `layers` is the visibility bit, so entries are appended and not reordered. The
// reset callback keeps `this`, which holds because the one instance is a function-level static.
struct LayerSlots {
    std::vector<int> layers{Engine::Layers::Default};
    std::vector<int> refused;  // told once each
    LayerSlots() {
        Engine::Statics::Register([this] {
            layers = {Engine::Layers::Default};
            refused.clear();
        });
    }
};
LayerSlots& Slots() {
    static LayerSlots s;
    return s;
}
int SlotOf(int layer) {
    const auto& layers = Slots().layers;
    auto it = std::find(layers.begin(), layers.end(), layer);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}
}  // namespace

std::uint32_t Layers::Bit(const std::string& name) {
    const int layer = Engine::Layers::LayerOrNew(name);
    if (layer < 0) return Engine::Layers::MaskOf(Engine::Layers::Default);
    if (SlotOf(layer) >= 0) return Engine::Layers::MaskOf(layer);
    auto& layers = Slots().layers;
    // With the table full, an unknown layer falls back to Default; `refused` keeps the warning to
    // one per layer, not one per call.
    if (layers.size() == MaxLayers) {
        auto& refused = Slots().refused;
        if (std::find(refused.begin(), refused.end(), layer) != refused.end())
            return Engine::Layers::MaskOf(Engine::Layers::Default);
        refused.push_back(layer);
        Engine::Log::Warning("Render layer '" + name + "' is one more than the renderer's eight; it draws as 'Default'");
        return Engine::Layers::MaskOf(Engine::Layers::Default);
    }
    layers.push_back(layer);
    return Engine::Layers::MaskOf(layer);
}

std::uint32_t Layers::Mask(const std::vector<std::string>& names) {
    std::uint32_t mask = 0;
    for (const auto& n : names) mask |= Bit(n);
    return mask;
}

// With slots {Default, 5, 9}, a mask holding layer 9 gives 1 << 2 = 4. Layers without a slot are
// dropped.
std::uint8_t Detail::VisibilityBits(std::uint32_t layerMask) {
    std::uint8_t bits = 0;
    const auto& layers = Slots().layers;
    for (std::size_t slot = 0; slot < layers.size(); ++slot)
        if (layerMask & Engine::Layers::MaskOf(layers[slot])) bits |= static_cast<std::uint8_t>(1u << slot);
    return bits;
}

std::uint8_t Detail::VisibilityBit(const std::string& layerName) {
    const std::uint32_t mask = Layers::Bit(layerName);
    return VisibilityBits(mask);
}

std::vector<Camera*> Camera::BaseCamerasInOrder() {
    std::vector<Camera*> out;
    for (Camera* c : Engine::FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled() && c->Type == RenderType::Base) out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->Depth < b->Depth; });
    return out;
}

Camera* Camera::Main() {
    auto cams = BaseCamerasInOrder();
    for (Camera* c : cams)
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    glm::mat4 p = glm::perspective(glm::radians(FieldOfView), aspect, NearClipPlane, FarClipPlane);
    // The shift moves the picture in normalised device space (two units across the viewport).
    p[2][0] = 2.0f * LensShift.x;
    // The third column is multiplied by view z and then divided by w = -z, so a shift of 0.1 moves
    // the picture by -0.2, a tenth of the viewport, at every depth.
    p[2][1] = 2.0f * LensShift.y;
    return p;
}

glm::mat4 Camera::ViewMatrix() const {
    // The last FlipZ takes the world point into GL space first. For an unrotated camera at the
    // origin, (0, 0, 5) becomes (0, 0, -5).
    return glm::inverse(FlipZ * GetTransform().LocalToWorld() * FlipZ) * FlipZ;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, float aspect) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // x and y run from 0 to 1 inside the viewport, y upwards; z is the distance along the camera's
    // forward axis. Check that z is positive before using x and y, since points behind the camera
    // get values too.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

}  // namespace Render
