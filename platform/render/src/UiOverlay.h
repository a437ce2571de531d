#pragma once
// Draws UI panels' draw lists with Filament in a view of its own, over the cameras: one
// renderable, one primitive per run of primitives sharing a texture and a clip rectangle,
// drawn in list order (blend order). Vertices are made in clip space on the CPU.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "RenderSystemImpl.h"
#include "UI/Panel.h"
#include <glm/mat4x4.hpp>

namespace Canvas {
class Canvas;
}
#include "UI/RenderInterface.h"

namespace Render {

class UiOverlay final : public UI::RenderInterface {
public:
    UiOverlay(RenderSystem::Impl& system, const std::uint8_t* material, std::size_t materialSize);
    ~UiOverlay() override;

    void AddPanel(const std::shared_ptr<UI::Panel>& panel);
    void RemovePanel(const UI::Panel& panel);
    // Brings the overlay's geometry up to date for a width x height output; false when
    // there is nothing to draw.
    bool Prepare(int width, int height);
    fl::View* View() const { return view_; }

    UI::TextureHandle LoadTexture(const std::string& path, glm::ivec2& size) override;
    UI::TextureHandle GenerateTexture(const std::uint8_t* pixels, glm::ivec2 size, UI::TextureFormat format) override;
    void UpdateTexture(UI::TextureHandle texture, const std::uint8_t* pixels) override;
    void ReleaseTexture(UI::TextureHandle texture) override;
    void RenderDrawList(const UI::DrawList& list) override;
    // A world-space canvas's list; `panelToClip` takes its units to the drawing camera's clip space.
    void RenderWorldList(const UI::DrawList& list, const glm::mat4& panelToClip);

private:
    struct Vertex;
    struct Group {
        fl::Texture* texture;
        bool clipped;
        std::uint32_t scissor[4];
        std::uint32_t firstIndex, indexCount;
    };
    struct TextureEntry {
        fl::Texture* texture = nullptr;
        glm::ivec2 size{0};
        UI::TextureFormat format = UI::TextureFormat::Rgba8;
    };
    std::vector<std::shared_ptr<UI::Panel>> Panels();
    struct WorldCanvas {
        Canvas::Canvas* canvas;
        glm::mat4 toClip;
        float distance;
    };
    // Enabled canvases with a camera that draws their layer, in drawing order.
    std::vector<WorldCanvas> Canvases(int width, int height);
    // `s`: target pixels per panel unit (the list's scale, and for the screen's panels the capture's
    // size against the screen's).
    void Append(const UI::DrawList& list, float s, const std::function<glm::vec4(const glm::mat3&, glm::vec2)>& toClip,
                bool screenClips);
    bool drewCanvases_ = false;
    void Upload();

    RenderSystem::Impl& system_;
    fl::Engine& engine_;
    fl::Material* material_ = nullptr;
    fl::Scene* scene_ = nullptr;
    fl::View* view_ = nullptr;
    utils::Entity cameraEntity_;
    fl::Camera* camera_ = nullptr;
    utils::Entity entity_;
    bool hasRenderable_ = false;
    fl::VertexBuffer* vb_ = nullptr;
    fl::IndexBuffer* ib_ = nullptr;
    std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;
    std::vector<fl::MaterialInstance*> instances_;

    std::vector<std::weak_ptr<UI::Panel>> added_;
    std::map<UI::TextureHandle, TextureEntry> textures_;
    UI::TextureHandle nextTexture_ = 1;

    // This frame's geometry, gathered from every panel's list.
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Group> groups_;
    int width_ = 0, height_ = 0;
    // Target pixels per screen pixel of the panel being drawn: a capture at another size than the
    // screen shows the screen's UI scaled, not its top-left corner.
    float targetScale_ = 1.0f;
    // What the uploaded geometry was made from: the panels and their list revisions.
    std::vector<std::pair<const UI::Panel*, std::uint64_t>> drawn_, seen_;
    int drawnWidth_ = -1, drawnHeight_ = -1;
};

}  // namespace Render
