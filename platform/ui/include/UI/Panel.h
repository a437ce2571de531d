#pragma once
// A panel owns one element tree, its style sheets and settings, and runs
// styling, layout, transitions, picking and event dispatch for it. Nothing
// runs on its own: the frame loop calls Update(deltaSeconds) once per frame.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <vector>

#include "UI/Controls.h"
#include "UI/Element.h"
#include "UI/RenderInterface.h"
#include "UI/StyleSheet.h"

namespace UI {

struct PanelSettings {
    enum class ScaleMode { ConstantPixelSize, ConstantPhysicalSize, ScaleWithScreenSize };
    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    float scale = 1.0f;                        // constant pixel size, and a factor on physical size
    glm::vec2 referenceResolution{1920, 1080};  // scale with screen size
    float match = 0.0f;                         // 0 follows width, 1 follows height
    std::shared_ptr<const StyleSheet> themeStyleSheet;

    // Panel scale for a screen of `screen` pixels with `pixelRatio` physical pixels per logical pixel.
    float ComputeScale(glm::vec2 screen, float pixelRatio) const;
};

struct DrawState;
class PointerRouter;

class Panel {
public:
    explicit Panel(PanelSettings settings = {});
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    Element& Root() { return *root_; }
    PanelSettings& Settings() { return settings_; }

    // ---- screen and scale ----
    void SetScreen(glm::vec2 screenPixels, float pixelRatio = 1.0f);
    // Re-reads the settings (scale mode, scale) after they changed.
    void ApplySettings();
    float Scale() const { return scale_; }
    // The screen the panel is laid out for, in pixels.
    glm::vec2 ScreenPixels() const { return screen_; }
    void SetScale(float scale);
    // Panel size in panel units (screen pixels / scale).
    glm::vec2 Size() const { return size_; }
    glm::vec2 ScreenToPanel(glm::vec2 screen) const { return screen / scale_; }

    // ---- style sheets: the theme first, then panel sheets in order, then element sheets ----
    void AddStyleSheet(std::shared_ptr<const StyleSheet> sheet);
    void RemoveStyleSheet(const StyleSheet* sheet);
    void SetThemeStyleSheet(std::shared_ptr<const StyleSheet> sheet);
    const StyleSheet* ThemeStyleSheet() const { return appliedTheme_.get(); }

    // ---- frame ----
    // Advances transitions by deltaSeconds, then styles and lays out what changed.
    void Update(float deltaSeconds);
    // Styles and lays out what changed, and sends the geometry-changed events.
    void ValidateLayout();
    bool NeedsUpdate() const;
    // Counters for tests and benchmarks.
    struct Stats {
        std::uint64_t styled = 0;      // elements whose style was recomputed
        std::uint64_t laidOut = 0;     // layout computations (cache misses)
        std::uint64_t layoutPasses = 0;
    };
    const Stats& GetStats() const { return stats_; }

    // ---- drawing ----
    // The draw list of the laid-out tree. Elements keep their geometry between calls; only
    // those that changed are rebuilt, and when nothing moved they are patched in place.
    const DrawList& BuildDrawList(RenderInterface& backend);
    void Render(RenderInterface& backend) { backend.RenderDrawList(BuildDrawList(backend)); }
    struct DrawStats {
        std::uint64_t fullBuilds = 0;     // the list walked from the root
        std::uint64_t patches = 0;        // changed elements written into the list in place
        std::uint64_t geometryBuilt = 0;  // element geometries made
    };
    const DrawStats& GetDrawStats() const { return drawStats_; }

    // ---- picking ----
    // The topmost element under a point (panel coordinates), honouring picking mode, display,
    // visibility and clipping by overflow: hidden.
    Element* Pick(glm::vec2 point);
    std::vector<Element*> PickAll(glm::vec2 point);

    // ---- events ----
    void Dispatch(EventBase& e);
    // Dispatches along the target's parents (trickle-down, target, bubble-up), with or without a panel.
    static void DispatchEvent(EventBase& e);
    // Feeds one frame of Input (mouse, wheel, touches, keyboard) into the panel.
    void ProcessInput();
    // Low-level feeds, positions in panel coordinates.
    void PointerDown(glm::vec2 position, int button = 0, int pointerId = MousePointerId);
    void PointerUp(glm::vec2 position, int button = 0, int pointerId = MousePointerId);
    // A release that was interrupted (a cancelled touch): pointer-up, but no click.
    void PointerCancel(glm::vec2 position, int pointerId);
    void PointerMove(glm::vec2 position, int pointerId = MousePointerId);
    void Wheel(glm::vec2 position, glm::vec2 delta);
    void TextInput(std::string_view text);
    void KeyDown(Input::Key key);

    // ---- capture and focus ----
    void CapturePointer(Element& element, int pointerId = MousePointerId);
    void ReleasePointer(int pointerId = MousePointerId);
    Element* GetCapturingElement(int pointerId = MousePointerId) const;
    void Focus(Element* element);
    Element* FocusedElement() const { return focused_; }
    Element* HoveredElement(int pointerId = MousePointerId) const;
    bool IsActive(const Element& e) const;  // under a pressed pointer

    // Called by elements.
    void NoteStyleDirty() { styleDirty_ = true; }
    void NoteLayoutDirty() { layoutDirty_ = true; }
    void NoteWorldDirty() { worldDirty_ = true; }
    void NoteRepaint(Element& e);
    void NoteDrawStructureDirty() { drawStructureDirty_ = true; }
    void OnElementDetached(Element& e);
    void RegisterScrollView(ScrollView* view, bool add);
    const StyleSheet& DefaultStyleSheet() const { return *defaultSheet_; }

private:
    friend class StyleEngine;
    friend class DrawListBuilder;
    void UpdateStyles();
    void UpdateWorld();
    static void WorldPass(Element& e, const glm::mat3& parent, bool force);

    PanelSettings settings_;
    std::unique_ptr<Element> root_;
    std::vector<std::shared_ptr<const StyleSheet>> sheets_;
    std::shared_ptr<const StyleSheet> defaultSheet_;
    std::shared_ptr<const StyleSheet> appliedTheme_;
    glm::vec2 screen_{1920, 1080};
    float pixelRatio_ = 1.0f;
    float scale_ = 1.0f;
    glm::vec2 size_{1920, 1080};
    bool styleDirty_ = true, layoutDirty_ = true, worldDirty_ = true;
    std::unique_ptr<PointerRouter> pointer_;  // the pointers: hover, presses and capture
    Element* focused_ = nullptr;
    std::vector<Element*> transitioning_;
    std::vector<ScrollView*> scrollViews_;
    std::vector<std::pair<Element*, Rect>> geometryChanges_;
    Stats stats_;
    std::unique_ptr<DrawState> draw_;
    bool drawStructureDirty_ = true;
    DrawStats drawStats_;
};

}  // namespace UI
