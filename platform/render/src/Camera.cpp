#include "Render/Camera.h"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "Engine/Statics.h"

namespace Render {

namespace {
// Our scene space has +Z forward (left-handed); GL space has -Z forward. Mirroring Z on
// both sides of a world matrix converts between them.
const glm::mat4 FlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));

struct LayerNames {
    std::vector<std::string> names{"Default"};
    LayerNames() {
        Engine::Statics::Register([this] { names = {"Default"}; });
    }
};
LayerNames& Names() {
    static LayerNames n;
    return n;
}
constexpr std::size_t MaxLayers = 8;
}  // namespace

std::uint32_t Layers::Bit(const std::string& name) {
    auto& names = Names().names;
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return 1u << (it - names.begin());
    if (names.size() == MaxLayers) {
        Engine::Log::Warning("Render layer '" + name + "' is one more than the renderer's eight; it draws as 'Default'");
        return 1u;
    }
    names.push_back(name);
    return 1u << (names.size() - 1);
}

std::uint32_t Layers::Mask(const std::vector<std::string>& names) {
    std::uint32_t mask = 0;
    for (const auto& n : names) mask |= Bit(n);
    return mask;
}

std::vector<Camera*> Camera::BaseCamerasInOrder() {
    std::vector<Camera*> out;
    for (Camera* c : Engine::FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled() && c->Type == RenderType::Base) out.push_back(c);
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
    return glm::perspective(glm::radians(FieldOfView), aspect, NearClipPlane, FarClipPlane);
}

glm::mat4 Camera::ViewMatrix() const {
    return glm::inverse(FlipZ * GetTransform().LocalToWorld() * FlipZ) * FlipZ;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, float aspect) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

}  // namespace Render
