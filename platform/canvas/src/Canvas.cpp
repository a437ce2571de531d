/*
 * Places a UI panel in the scene and passes pointer events to it. Refresh, run on enable and every
 * late update, gathers the groups' alpha and flags and the scaler's factor, then brings the panel,
 * its opacity and the box collider into line. CanvasToWorld and the collider use the same scale
 * and pivot, so hit points on the box convert back to panel units through WorldToCanvas. Enter,
 * down and up are dropped when the last Refresh found the canvas not interactable.
 */
#include "Canvas/Canvas.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

#include "Canvas/Graphics.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"
#include "Physics/Collider.h"
#include "UI/Element.h"
#include "UI/Panel.h"

namespace Canvas {

namespace {
// Thickness of the pointer collider: thin, but a box of no depth is never hit.
constexpr float ColliderDepth = 0.001f;
// Where the pointer goes when it leaves the canvas: outside every element.
constexpr glm::vec2 Outside{-1.0e6f, -1.0e6f};

// Without a current runtime a 1920 x 1080 screen is assumed, the same as CanvasScaler's default
// reference resolution.
glm::vec2 ScreenSize() {
    auto* rt = Engine::Runtime::Current();
    if (!rt) return {1920, 1080};
    return {static_cast<float>(rt->Platform().screenWidth), static_cast<float>(rt->Platform().screenHeight)};
}
}  // namespace

const std::vector<std::pair<std::string_view, ScaleMode>>& EnumEntries(ScaleMode) {
    static const std::vector<std::pair<std::string_view, ScaleMode>> entries = {
        {"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
    return entries;
}

// Fills in the UI panel's own settings so that canvases scale by the same formula as panels.
float CanvasScaler::ComputeScale(glm::vec2 screen) const {
    UI::PanelSettings s;
    s.scaleMode = uiScaleMode == ScaleMode::ConstantPixelSize ? UI::PanelSettings::ScaleMode::ConstantPixelSize
                                                              : UI::PanelSettings::ScaleMode::ScaleWithScreenSize;
    s.scale = scaleFactor;
    s.referenceResolution = referenceResolution;
    s.match = matchWidthOrHeight;
    return s.ComputeScale(screen, 1.0f);
}

Canvas::Canvas() : panel_(std::make_shared<UI::Panel>()) {}
Canvas::~Canvas() = default;

UI::Element& Canvas::Root() { return panel_->Root(); }

glm::mat4 Canvas::CanvasToWorld() const {
    // Canvas units are y-down from the top-left; the object's space is y-up about the pivot.
    const float k = unitsPerPixel * scaleFactor_;
    glm::mat4 local(1.0f);
    local[0][0] = k;
    local[1][1] = -k;
    // Puts the pivot at the object's origin. With size 200 x 100, a centred pivot and k = 0.01,
    // canvas (0, 0) lands at (-1, 0.5) and (200, 100) at (1, -0.5).
    local[3] = glm::vec4(-pivot.x * size.x * k, pivot.y * size.y * k, 0.0f, 1.0f);
    return GetGameObject()->GetTransform().LocalToWorld() * local;
}

glm::vec2 Canvas::WorldToCanvas(const glm::vec3& world) const {
    const glm::vec4 p = glm::inverse(CanvasToWorld()) * glm::vec4(world, 1.0f);
    return {p.x, p.y};
}

void Canvas::OnEnable() {
    auto* go = GetGameObject();
    // A box collider already on the object is reused, and Refresh then sets its centre, size and
    // layer.
    auto* box = go->GetComponent<Physics::BoxCollider>();
    if (!box) box = go->AddComponent<Physics::BoxCollider>();
    collider_ = Engine::Handle<Physics::BoxCollider>(box);
    Refresh();
}

void Canvas::OnDisable() {
    if (auto* box = collider_.Get()) box->SetEnabled(false);
    panel_->PointerMove(Outside, pointerId_);
}

void Canvas::Refresh() {
    // Groups on this object and up the tree.
    alpha_ = 1.0f;
    interactable_ = blocks_ = true;
    // Disabled groups are skipped. Alphas multiply, so 0.5 here under a parent's 0.5 gives 0.25,
    // while a single false flag anywhere up the tree wins.
    for (auto* g = GetGameObject(); g; g = g->Parent()) {
        for (auto* group : g->GetComponents<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled()) continue;
            alpha_ *= std::clamp(group->alpha, 0.0f, 1.0f);
            interactable_ = interactable_ && group->interactable;
            blocks_ = blocks_ && group->blocksRaycasts;
        }
    }
    auto* scaler = GetGameObject()->GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->IsActiveAndEnabled() ? scaler->ComputeScale(ScreenSize()) : 1.0f;
    // The test is negated so that values that are not numbers fail it too. Storing the zero size
    // back means the error is logged once, not every frame.
    if (!(size.x >= 0 && size.y >= 0 && std::isfinite(size.x) && std::isfinite(size.y))) {
        Engine::Log::Error("Canvas '" + GetGameObject()->Name() + "': size (" + std::to_string(size.x) + ", " +
                           std::to_string(size.y) + ") is not a size; the canvas shows nothing");
        size = {0, 0};
    }
    if (!(unitsPerPixel >= 0 && std::isfinite(unitsPerPixel))) {
        Engine::Log::Error("Canvas '" + GetGameObject()->Name() + "': unitsPerPixel " + std::to_string(unitsPerPixel) +
                           " is not a scale; the canvas shows nothing");
        unitsPerPixel = 0;
    }
    // The panel keeps its unscaled size; the scaler's factor acts through k in the matrix and the
    // collider, so it does not change the layout.
    panel_->SetScreen(size, 1.0f);
    // Only changes touch the panel and the collider: a restyle or a new collision shape each frame costs.
    if (const auto* o = panel_->Root().Style().Find(UI::PropertyId::Opacity); !o || o->number != alpha_)
        panel_->Root().Style().SetOpacity(alpha_);
    panel_->ValidateLayout();
    if (auto* box = collider_.Get()) {
        const float k = unitsPerPixel * scaleFactor_;
        // Offset from the pivot to the rectangle's middle: pivot (0, 0), size 200 x 100 and k =
        // 0.01 give (1, -0.5).
        const glm::vec3 centre{(0.5f - pivot.x) * size.x * k, (pivot.y - 0.5f) * size.y * k, 0.0f};
        const glm::vec3 extent{size.x * k, size.y * k, ColliderDepth};
        if (!Physics::IsValidLayer(colliderLayer)) {
            if (!warnedLayer_)
                Engine::Log::Error("Canvas '" + GetGameObject()->Name() + "': collider layer " +
                                   std::to_string(colliderLayer) + " is not a layer; the collider stays on layer " +
                                   std::to_string(box->Layer()));
            warnedLayer_ = true;
        } else if (box->Layer() != colliderLayer) {
            box->SetLayer(colliderLayer);
        }
        if (box->Center() != centre) box->SetCenter(centre);
        if (box->Size() != extent) box->SetSize(extent);
        // A fully transparent canvas lets rays through as well.
        const bool on = IsActiveAndEnabled() && blocks_ && alpha_ > 0.0f;
        if (box->Enabled() != on) box->SetEnabled(on);
    }
}

void Canvas::OnPointerEnter(const Physics::PointerEventData& e) {
    if (!interactable_) return;
    // Down, up, exit and OnDisable reuse this id.
    pointerId_ = e.pointerId == Physics::MousePointerId ? UI::MousePointerId : e.pointerId + 1;
    panel_->PointerMove(WorldToCanvas(e.hit.point), pointerId_);
}

// Does not check interactable_, so the pointer still leaves the panel when a group is switched off
// while it is inside.
void Canvas::OnPointerExit(const Physics::PointerEventData&) { panel_->PointerMove(Outside, pointerId_); }

void Canvas::OnPointerDown(const Physics::PointerEventData& e) {
    if (!interactable_) return;
    const glm::vec2 p = WorldToCanvas(e.hit.point);
    panel_->PointerMove(p, pointerId_);
    panel_->PointerDown(p, e.button, pointerId_);
}

void Canvas::OnPointerUp(const Physics::PointerEventData& e) {
    if (!interactable_) return;
    // The raycaster sends the release to the object that got the press, wherever it is.
    const glm::vec2 p = e.hit.gameObject == GetGameObject() ? WorldToCanvas(e.hit.point) : Outside;
    panel_->PointerUp(p, e.button, pointerId_);
}

void RegisterTypes() {
    static const bool done = [] {
        using Engine::Types::Register;
        Register<Canvas, Engine::Component>("Canvas");
        Register<CanvasGroup, Engine::Component>("CanvasGroup");
        Register<CanvasScaler, Engine::Component>("CanvasScaler");
        Register<CanvasGraphic, Engine::Component>("CanvasGraphic");
        // Both graphics name CanvasGraphic as their base, so its fields are registered once, ahead
        // of them.
        Register<CanvasImage, CanvasGraphic>("CanvasImage");
        Register<CanvasText, CanvasGraphic>("CanvasText");
        return true;
    }();
    (void)done;
}

}  // namespace Canvas
