/*
 * Keeps a tree of elements in step with a screen. Screen size and settings give a scale and a
 * panel size, and ValidateLayout then brings styles, layout and world positions up to date in that
 * order, each from the results of the one before. Setters mostly just raise dirty flags, and the
 * work waits for Update or a pick. ProcessInput turns polled input into calls on the pointer
 * router, which keeps the state of each pointer, and on the focused element. The panel holds raw
 * element pointers in several places, so detaching must go through OnElementDetached.
 */
#include "UI/Panel.h"

#include <algorithm>
#include <cmath>

#include "Input/Input.h"
#include "DrawList.h"
#include "EventDispatcher.h"
#include "LayoutEngine.h"
#include "PointerRouter.h"
#include "StyleEngine.h"

namespace UI {

void Panel::DispatchEvent(EventBase& e) { EventDispatcher::Run(e); }
void Panel::Dispatch(EventBase& e) { EventDispatcher::Run(e); }

namespace {
// Parsed once per panel and put first in the style engine's sheet list, so at equal specificity a
// theme or an added sheet overrides it.
const char* kDefaultSheet = R"(
.unity-scroll-view { overflow: hidden; }
.unity-scroll-view__content-viewport { flex-grow: 1; flex-shrink: 1; overflow: hidden; }
.unity-scroll-view__content-container { flex-shrink: 0; }
.unity-scroll-view--horizontal > .unity-scroll-view__content-viewport > .unity-scroll-view__content-container {
    flex-direction: row; align-self: flex-start; }
.unity-scroll-view--vertical-horizontal > .unity-scroll-view__content-viewport > .unity-scroll-view__content-container {
    align-self: flex-start; }
)";

}  // namespace

// Screen pixels per panel unit. With a reference of 1920x1080 and a screen of 3840x1080, match 0
// follows the width and gives 2, match 1 follows the height and gives 1, and 0.5 gives their
// geometric mean, about 1.41.
float PanelSettings::ComputeScale(glm::vec2 screen, float pixelRatio) const {
    if (!(pixelRatio >= 1.0f)) pixelRatio = 1.0f;  // also catches NaN
    switch (scaleMode) {
        case ScaleMode::ConstantPixelSize: return scale > 0 ? scale : 1.0f;
        case ScaleMode::ConstantPhysicalSize: return (scale > 0 ? scale : 1.0f) * pixelRatio;
        case ScaleMode::ScaleWithScreenSize: {
            // A zero or negative size could lead to a zero, infinite or NaN scale.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
            float m = std::clamp(match, 0.0f, 1.0f);
            return std::pow(screen.x / referenceResolution.x, 1.0f - m) * std::pow(screen.y / referenceResolution.y, m);
        }
    }
    return 1.0f;
}

// The router gets a reference to a panel still under construction, which works because its
// constructor only stores it. ApplySettings comes last because it marks the root dirty.
Panel::Panel(PanelSettings settings)
    : settings_(std::move(settings)), root_(std::make_unique<Element>()), pointer_(std::make_unique<PointerRouter>(*this)) {
    defaultSheet_ = StyleSheet::Parse(kDefaultSheet, "<default>");
    root_->SetName("root");
    root_->AddToClassList("unity-panel");
    std::vector<Element*> attached;
    root_->SetPanelRecursive(this, &attached);
    ApplySettings();
}

Panel::~Panel() {
    // Elements go away with the panel; nothing may call back into it meanwhile.
    pointer_->Clear();
    focused_ = nullptr;
    transitioning_.clear();
    scrollViews_.clear();
    // With the back pointers cleared, elements destroyed by the reset below no longer find a panel
    // to call.
    root_->Visit([](Element& e) {
        e.panel_ = nullptr;
        return true;
    });
    root_.reset();
}

void Panel::SetScreen(glm::vec2 screenPixels, float pixelRatio) {
    screen_ = screenPixels;
    pixelRatio_ = pixelRatio;
    ApplySettings();
}

// The theme is compared by pointer: assigning a different sheet object restyles the whole tree,
// the same object costs nothing.
void Panel::ApplySettings() {
    SetScale(settings_.ComputeScale(screen_, pixelRatio_));
    if (settings_.themeStyleSheet != appliedTheme_) {
        appliedTheme_ = settings_.themeStyleSheet;
        root_->MarkStyleDirty(true);
    }
}

// Layout depends on the size in panel units only, so 1920x1080 at scale 1 followed by 3840x2160 at
// scale 2 needs no new layout. The negated test also turns a NaN scale into 1.
void Panel::SetScale(float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0f;
    scale_ = scale;
    glm::vec2 size = screen_ / scale_;
    if (size != size_) {
        size_ = size;
        root_->MarkLayoutDirty();
    }
}

void Panel::AddStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    if (!sheet) return;
    sheets_.push_back(std::move(sheet));
    root_->MarkStyleDirty(true);
}

// Removes every entry of this sheet, as AddStyleSheet does not stop one from being added twice.
void Panel::RemoveStyleSheet(const StyleSheet* sheet) {
    if (std::erase_if(sheets_, [&](const auto& s) { return s.get() == sheet; })) root_->MarkStyleDirty(true);
}

// Records the theme as applied too, so the next ApplySettings sees no difference and does not
// restyle again.
void Panel::SetThemeStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    settings_.themeStyleSheet = std::move(sheet);
    appliedTheme_ = settings_.themeStyleSheet;
    root_->MarkStyleDirty(true);
}

// A running transition counts as work even when no flag is set, since it needs further updates to
// reach its end.
bool Panel::NeedsUpdate() const { return styleDirty_ || layoutDirty_ || worldDirty_ || !transitioning_.empty(); }

// Transitions step first, so what they move is marked before validation. One that starts during
// this validation gets its first dt in the next Update.
void Panel::Update(float dt) {
    StyleEngine::AdvanceTransitions(transitioning_, dt);
    ValidateLayout();
}

void Panel::UpdateStyles() {
    if (!styleDirty_) return;
    // Cleared before the run, so a mark made while styles are computed is kept for the next round.
    styleDirty_ = false;
    StyleEngine(*this).Run(*root_);
}

void Panel::ValidateLayout() {
    // Geometry handlers may change styles again; a few rounds let that settle in one frame.
    for (int round = 0; round < 4; ++round) {
        UpdateStyles();
        if (layoutDirty_) {
            layoutDirty_ = false;
            ++stats_.layoutPasses;
            LayoutEngine engine(stats_, geometryChanges_);
            engine.Run(*root_, size_);
            worldDirty_ = true;
            // A copy, because RegisterScrollView edits the member list while the loop runs.
            auto views = scrollViews_;
            // Scroll handlers may remove other views; a removed view has unregistered itself.
            for (ScrollView* v : views)
                if (std::find(scrollViews_.begin(), scrollViews_.end(), v) != scrollViews_.end()) v->AfterLayout();
        }
        if (worldDirty_) UpdateWorld();
        if (geometryChanges_.empty()) break;
        std::vector<std::pair<Element*, Rect>> changes;
        // Taking the list over lets a handler that triggers another layout, for instance through
        // Pick, fill a fresh one instead of the one being walked.
        changes.swap(geometryChanges_);
        // A handler may destroy other changed elements; they get no event. Until the first
        // handler runs every element is alive, so their lives are taken only from there on
        // (most passes change elements nobody listens to).
        std::vector<std::weak_ptr<const void>> lives;
        // The list's size stands for "no lives taken yet". With five changes and the first
        // listener at index 2, livesFrom becomes 2, lives covers elements 2 to 4, and element 4 is
        // found at lives[2].
        std::size_t livesFrom = changes.size();
        for (std::size_t i = 0; i < changes.size(); ++i) {
            auto& [element, oldRect] = changes[i];
            if (i >= livesFrom) {
                if (lives[i - livesFrom].expired()) continue;
            } else if (element->HasCallbacks()) {
                livesFrom = i;
                lives.reserve(changes.size() - i);
                for (std::size_t j = i; j < changes.size(); ++j) lives.push_back(changes[j].first->Life());
            }
            auto e = GeometryChangedEvent::GetPooled();
            e->oldRect = oldRect;
            // Read when the event is sent, so it includes any newer layout caused by an earlier
            // handler.
            e->newRect = element->layout_;
            e->target = element;
            Dispatch(*e);
        }
        // The list keeps its room for the next pass.
        if (geometryChanges_.empty() && geometryChanges_.capacity() < changes.capacity()) {
            changes.clear();
            geometryChanges_.swap(changes);
        }
        if (!styleDirty_ && !layoutDirty_ && !worldDirty_) break;
    }
}

// Validates first, so it can run geometry handlers before it returns.
Element* Panel::Pick(glm::vec2 point) {
    ValidateLayout();
    return PointerRouter::Pick(*root_, point, nullptr);
}

std::vector<Element*> Panel::PickAll(glm::vec2 point) {
    ValidateLayout();
    std::vector<Element*> all;
    PointerRouter::Pick(*root_, point, &all);
    return all;
}

void Panel::PointerMove(glm::vec2 position, int pointerId) { pointer_->Move(position, pointerId); }
void Panel::PointerDown(glm::vec2 position, int button, int pointerId) { pointer_->Down(position, button, pointerId); }
void Panel::PointerUp(glm::vec2 position, int button, int pointerId) { pointer_->Release(position, button, pointerId, true); }
// A cancel releases button 0, the one ProcessInput uses for touches, and asks for no click.
void Panel::PointerCancel(glm::vec2 position, int pointerId) { pointer_->Release(position, 0, pointerId, false); }
void Panel::Wheel(glm::vec2 position, glm::vec2 delta) { pointer_->Wheel(position, delta); }

void Panel::CapturePointer(Element& element, int pointerId) { pointer_->Capture(element, pointerId); }
void Panel::ReleasePointer(int pointerId) { pointer_->ReleaseCapture(pointerId); }
Element* Panel::GetCapturingElement(int pointerId) const { return pointer_->CapturingElement(pointerId); }
Element* Panel::HoveredElement(int pointerId) const { return pointer_->Hovered(pointerId); }
bool Panel::IsActive(const Element& e) const { return pointer_->IsActive(e); }

// Sends the move first, then all presses, then all releases, so a button pressed and released
// within one frame still makes a click at the current position.
void Panel::ProcessInput() {
    glm::vec2 mouse = ScreenToPanel(Input::MousePosition());
    auto& ms = pointer_->State(MousePointerId);
    // Until the mouse has been seen once, a position of exactly (0, 0) is taken as no position and
    // sends no move.
    if (!ms.known ? mouse != glm::vec2(0.0f) : mouse != ms.position) PointerMove(mouse, MousePointerId);
    for (int b = 0; b < Input::MouseButtonCount; ++b)
        if (Input::GetMouseButtonDown(b)) PointerDown(mouse, b, MousePointerId);
    for (int b = 0; b < Input::MouseButtonCount; ++b)
        if (Input::GetMouseButtonUp(b)) PointerUp(mouse, b, MousePointerId);
    glm::vec2 wheel = Input::MouseScrollDelta();
    if (wheel != glm::vec2(0.0f)) Wheel(mouse, wheel);
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Input::Touch t = Input::GetTouch(i);
        // Finger 0 becomes id 1, which the router reports as a primary pointer.
        int id = t.fingerId + 1;
        glm::vec2 p = ScreenToPanel(t.position);
        switch (t.phase) {
            case Input::TouchPhase::Began:
                PointerMove(p, id);
                PointerDown(p, 0, id);
                break;
            case Input::TouchPhase::Moved: PointerMove(p, id); break;
            case Input::TouchPhase::Ended: PointerUp(p, 0, id); break;
            case Input::TouchPhase::Canceled: PointerCancel(p, id); break;
            case Input::TouchPhase::Stationary: break;
        }
    }
    // Text goes before keys, so a key handler that moves the focus does not redirect text typed in
    // the same frame.
    if (!Input::InputString().empty()) TextInput(Input::InputString());
    for (int k = static_cast<int>(Input::Key::None) + 1; k < static_cast<int>(Input::Key::Count); ++k)
        if (Input::GetKeyDown(static_cast<Input::Key>(k))) KeyDown(static_cast<Input::Key>(k));
}

// Erasing first keeps a view from being listed twice when it registers again.
void Panel::RegisterScrollView(ScrollView* view, bool add) {
    std::erase(scrollViews_, view);
    if (add) scrollViews_.push_back(view);
}

// Drops the raw pointers to the element, which later frames would otherwise follow. Focus is
// cleared silently here: no focus-out event is sent.
void Panel::OnElementDetached(Element& e) {
    drawStructureDirty_ = true;
    if (focused_ == &e) focused_ = nullptr;
    pointer_->OnElementDetached(e);
    std::erase(transitioning_, &e);
    std::erase_if(geometryChanges_, [&](auto& p) { return p.first == &e; });
}

}  // namespace UI
