#pragma once
// World-space canvases: flat UI in the scene (hotspot markers, their labels, the step
// titles beside the car). A Canvas is a component whose object carries a rectangle of
// `size` canvas units, `unitsPerPixel` scene units per canvas unit, centred on `pivot`,
// facing the object's -Z (towards a camera that looks along +Z at it). Its contents are
// the UI elements of a panel of its own, laid out by the UI's flexbox: CanvasImage and
// CanvasText components on the canvas object or its children each add one element.
//
// Drawing: the renderer draws every enabled canvas with the camera that draws the
// canvas's `layer` (the hotspot overlay camera's layer by default), over that camera's
// picture, after the cameras and before the screen UI; canvases with a lower
// sortingOrder first, then the farther ones first.
//
// Pointer: the canvas keeps a thin BoxCollider on its object, on `colliderLayer`, the
// size of its rectangle; the physics PointerRaycaster's events for that collider are
// passed to the panel at the hit point, so elements get hover, down, up and click.
//
// Groups and scalers: the CanvasGroups on the canvas object and its ancestors multiply
// their alpha into the canvas's opacity; when any of them is not interactable, pointer
// events are dropped; when any does not block raycasts, the collider is switched off
// and rays pass through. A CanvasScaler on the canvas object scales the whole canvas.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Component.h"
#include "Physics/PointerRaycaster.h"

namespace UI {
class Panel;
class Element;
}  // namespace UI

namespace Physics {
class BoxCollider;
}

namespace Canvas {

class Canvas : public Engine::Component, public Physics::IPointerHandler {
public:
    Canvas();
    ~Canvas() override;

    glm::vec2 size{200.0f, 100.0f};  // canvas units (the panel's units)
    float unitsPerPixel = 0.01f;     // scene units per canvas unit
    glm::vec2 pivot{0.5f, 0.5f};     // 0,0 top-left; 1,1 bottom-right
    int sortingOrder = 0;
    std::string layer = "Hotspot";   // render layer: the camera that draws it draws the canvas
    int colliderLayer = 5;           // physics layer of the pointer collider ("UI")

    UI::Panel& Panel() { return *panel_; }
    // Where CanvasImage and CanvasText elements go; style it freely (flex direction, padding).
    UI::Element& Root();
    // Canvas units (x right, y down, from the rectangle's top-left) to scene space.
    glm::mat4 CanvasToWorld() const;
    // A scene point on (or near) the canvas plane, in canvas units.
    glm::vec2 WorldToCanvas(const glm::vec3& world) const;
    // The scale the CanvasScaler gives this frame (1 without one).
    float ScaleFactor() const { return scaleFactor_; }
    // Alpha, interactable, blocking: from the groups, as of the last update.
    float Alpha() const { return alpha_; }
    bool Interactable() const { return interactable_; }
    bool BlocksRaycasts() const { return blocks_; }
    // Brings the groups, the scaler, the panel and the collider up to date (every late update).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Refresh(); }

    void OnPointerEnter(const Physics::PointerEventData& e) override;
    void OnPointerExit(const Physics::PointerEventData& e) override;
    void OnPointerDown(const Physics::PointerEventData& e) override;
    void OnPointerUp(const Physics::PointerEventData& e) override;

    template <class V>
    void Visit(V& v) {
        Component::Visit(v);
        v("size", size);
        v("unitsPerPixel", unitsPerPixel);
        v("pivot", pivot);
        v("sortingOrder", sortingOrder);
        v("layer", layer);
        v("colliderLayer", colliderLayer);
    }

private:
    std::shared_ptr<UI::Panel> panel_;
    Engine::Handle<Physics::BoxCollider> collider_;
    float scaleFactor_ = 1.0f, alpha_ = 1.0f;
    bool interactable_ = true, blocks_ = true;
    int pointerId_ = 0;
    bool warnedLayer_ = false;
};

// Alpha and interaction for a canvas and what lies under it.
class CanvasGroup : public Engine::Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    template <class V>
    void Visit(V& v) {
        Component::Visit(v);
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
const std::vector<std::pair<std::string_view, ScaleMode>>& EnumEntries(ScaleMode);

// How the canvas's size follows the screen.
class CanvasScaler : public Engine::Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                     // constant pixel size
    glm::vec2 referenceResolution{1920, 1080};  // scale with screen size
    float matchWidthOrHeight = 0.0f;              // 0 width, 1 height
    // The scale for a screen of `screen` pixels.
    float ComputeScale(glm::vec2 screen) const;

    template <class V>
    void Visit(V& v) {
        Component::Visit(v);
        v("uiScaleMode", uiScaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }
};

// Registers the canvas components for content.
void RegisterTypes();

}  // namespace Canvas
