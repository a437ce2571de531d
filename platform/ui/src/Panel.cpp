#include "UI/Panel.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Engine/Log.h"
#include "Input/Input.h"
#include "DrawList.h"
#include "EventDispatcher.h"
#include "LayoutEngine.h"
#include "StyleEngine.h"

namespace UI {

void Panel::DispatchEvent(EventBase& e) { EventDispatcher::Run(e); }
void Panel::Dispatch(EventBase& e) { EventDispatcher::Run(e); }

namespace {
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

// ---------------------------------------------------------------- panel

float PanelSettings::ComputeScale(glm::vec2 screen, float pixelRatio) const {
    if (!(pixelRatio >= 1.0f)) pixelRatio = 1.0f;  // also catches NaN
    switch (scaleMode) {
        case ScaleMode::ConstantPixelSize: return scale > 0 ? scale : 1.0f;
        case ScaleMode::ConstantPhysicalSize: return (scale > 0 ? scale : 1.0f) * pixelRatio;
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
            float m = std::clamp(match, 0.0f, 1.0f);
            return std::pow(screen.x / referenceResolution.x, 1.0f - m) * std::pow(screen.y / referenceResolution.y, m);
        }
    }
    return 1.0f;
}

Panel::Panel(PanelSettings settings) : settings_(std::move(settings)), root_(std::make_unique<Element>()) {
    defaultSheet_ = StyleSheet::Parse(kDefaultSheet, "<default>");
    root_->SetName("root");
    root_->AddToClassList("unity-panel");
    std::vector<Element*> attached;
    root_->SetPanelRecursive(this, &attached);
    ApplySettings();
}

Panel::~Panel() {
    // Elements go away with the panel; nothing may call back into it meanwhile.
    pointers_.clear();
    focused_ = nullptr;
    transitioning_.clear();
    scrollViews_.clear();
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

void Panel::ApplySettings() {
    SetScale(settings_.ComputeScale(screen_, pixelRatio_));
    if (settings_.themeStyleSheet != appliedTheme_) {
        appliedTheme_ = settings_.themeStyleSheet;
        root_->MarkStyleDirty(true);
    }
}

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

void Panel::RemoveStyleSheet(const StyleSheet* sheet) {
    if (std::erase_if(sheets_, [&](const auto& s) { return s.get() == sheet; })) root_->MarkStyleDirty(true);
}

void Panel::SetThemeStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    settings_.themeStyleSheet = std::move(sheet);
    appliedTheme_ = settings_.themeStyleSheet;
    root_->MarkStyleDirty(true);
}

bool Panel::NeedsUpdate() const { return styleDirty_ || layoutDirty_ || worldDirty_ || !transitioning_.empty(); }

void Panel::Update(float dt) {
    StyleEngine::AdvanceTransitions(transitioning_, dt);
    ValidateLayout();
}

void Panel::UpdateStyles() {
    if (!styleDirty_) return;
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
            auto views = scrollViews_;
            // Scroll handlers may remove other views; a removed view has unregistered itself.
            for (ScrollView* v : views)
                if (std::find(scrollViews_.begin(), scrollViews_.end(), v) != scrollViews_.end()) v->AfterLayout();
        }
        if (worldDirty_) UpdateWorld();
        if (geometryChanges_.empty()) break;
        std::vector<std::pair<Element*, Rect>> changes;
        changes.swap(geometryChanges_);
        // A handler may destroy other changed elements; they get no event. Until the first
        // handler runs every element is alive, so their lives are taken only from there on
        // (most passes change elements nobody listens to).
        std::vector<std::weak_ptr<const void>> lives;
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

void Panel::WorldPass(Element& e, const glm::mat3& parent, bool force) {
    force = force || e.worldDirty_;
    if (!force && !e.descendantWorldDirty_) return;
    e.worldDirty_ = e.descendantWorldDirty_ = false;
    const glm::mat3* base = &e.world_;
    if (force) {
        const auto& s = e.ResolvedStyle();
        const Rect& r = e.layout_;
        glm::vec2 t{s.translateX.Resolve(r.width), s.translateY.Resolve(r.height)};
        if (!IsDefined(t.x)) t.x = 0;
        if (!IsDefined(t.y)) t.y = 0;
        glm::vec2 origin = glm::vec2(r.x, r.y) + t + e.scrollShift_;
        glm::mat3 m = parent * glm::mat3(1, 0, 0, 0, 1, 0, origin.x, origin.y, 1);
        if (s.rotate != 0.0f || s.scale != glm::vec2(1.0f)) {
            // Scale and rotation turn about the element's centre.
            glm::vec2 c{r.width / 2, r.height / 2};
            float a = s.rotate * 3.14159265358979f / 180.0f;
            float cs = std::cos(a), sn = std::sin(a);
            glm::mat3 toC(1, 0, 0, 0, 1, 0, c.x, c.y, 1);
            glm::mat3 rot(cs, sn, 0, -sn, cs, 0, 0, 0, 1);
            glm::mat3 sc(s.scale.x, 0, 0, 0, s.scale.y, 0, 0, 0, 1);
            glm::mat3 back(1, 0, 0, 0, 1, 0, -c.x, -c.y, 1);
            m = m * toC * rot * sc * back;
        }
        e.SetWorld(m);
    }
    const std::size_t count = e.children_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 1 < count) {
            // The next sibling's transform state is fetched while this one is placed.
            const Element& next = *e.children_[i + 1];
            __builtin_prefetch(&next.worldDirty_);
            const char* p = reinterpret_cast<const char*>(&next.worldBound_);
            const char* end = reinterpret_cast<const char*>(&next.scrollShift_ + 1);
            for (; p < end; p += 64) __builtin_prefetch(p, 1);
            __builtin_prefetch(end - 1, 1);
        }
        WorldPass(*e.children_[i], *base, force);
    }
}

void Panel::UpdateWorld() {
    worldDirty_ = false;
    WorldPass(*root_, glm::mat3(1.0f), false);
}

// ---------------------------------------------------------------- picking

namespace {
Element* PickIn(Element& e, glm::vec2 p, std::vector<Element*>* all) {
    const auto& s = e.ResolvedStyle();
    if (s.display == Display::None) return nullptr;
    bool inside = e.ContainsPoint(e.WorldToLocal(p));
    if (s.overflow == Overflow::Hidden && !inside) return nullptr;
    auto& kids = e.HierarchyChildren();
    Element* hit = nullptr;
    for (std::size_t i = kids.size(); i-- > 0;) {
        if (Element* h = PickIn(*kids[i], p, all)) {
            if (!all) return h;
            if (!hit) hit = h;
        }
    }
    if (hit) return hit;
    if (inside && e.GetPickingMode() == PickingMode::Position && s.visibility == Visibility::Visible) {
        if (all) all->push_back(&e);
        return &e;
    }
    return nullptr;
}
}  // namespace

Element* Panel::Pick(glm::vec2 point) {
    ValidateLayout();
    return PickIn(*root_, point, nullptr);
}

std::vector<Element*> Panel::PickAll(glm::vec2 point) {
    ValidateLayout();
    std::vector<Element*> all;
    PickIn(*root_, point, &all);
    return all;
}

// ---------------------------------------------------------------- pointer events

template <class E>
void Panel::SendPointer(Element* target, const PointerState& s, int pointerId, int button, glm::vec2 position,
                        glm::vec2 delta) {
    if (!target) return;
    auto e = E::GetPooled();
    e->pointerId = pointerId;
    e->button = button;
    e->pressedButtons = s.pressedButtons;
    e->position = position;
    e->localPosition = target->WorldToLocal(position);
    e->deltaPosition = delta;
    e->isPrimary = pointerId == MousePointerId || pointerId == 1;
    e->pointerType = pointerId == MousePointerId ? "mouse" : "touch";
    e->target = target;
    Dispatch(*e);
}

Element* Panel::PointerTarget(int pointerId, glm::vec2 position) {
    auto& s = pointers_[pointerId];
    if (s.capture) return s.capture;
    return Pick(position);
}

Element* Panel::HoveredElement(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.hovered;
}

bool Panel::IsActive(const Element& e) const {
    for (auto& [id, s] : pointers_)
        if (s.downTarget && (s.downTarget == &e || e.IsAncestorOf(*s.downTarget))) return true;
    return false;
}

void Panel::RestyleChain(Element* e) {
    for (; e; e = e->Parent()) e->MarkStyleDirty(true);
}

void Panel::UpdateHover(int pointerId, Element* now, glm::vec2 position) {
    auto& s = pointers_[pointerId];
    Element* old = s.hovered;
    if (old == now) return;
    std::vector<Element*> oldChain, newChain;
    for (Element* p = old; p; p = p->Parent()) oldChain.push_back(p);
    for (Element* p = now; p; p = p->Parent()) newChain.push_back(p);
    auto in = [](const std::vector<Element*>& v, Element* e) { return std::find(v.begin(), v.end(), e) != v.end(); };
    s.hovered = now;
    if (pointerId == MousePointerId) {
        for (Element* e : oldChain)
            if (!in(newChain, e)) e->MarkStyleDirty(true);
        for (Element* e : newChain)
            if (!in(oldChain, e)) e->MarkStyleDirty(true);
    }
    PointerState copy = s;
    // Handlers may destroy elements of either chain; those are skipped.
    std::vector<std::weak_ptr<const void>> oldLives, newLives;
    for (Element* e : oldChain) oldLives.push_back(e->Life());
    for (Element* e : newChain) newLives.push_back(e->Life());
    if (old) SendPointer<PointerOutEvent>(old, copy, pointerId, -1, position, {});
    for (std::size_t i = 0; i < oldChain.size(); ++i)  // deepest first
        if (!in(newChain, oldChain[i]) && !oldLives[i].expired())
            SendPointer<PointerLeaveEvent>(oldChain[i], copy, pointerId, -1, position, {});
    if (now && !newLives.front().expired()) SendPointer<PointerOverEvent>(now, copy, pointerId, -1, position, {});
    for (std::size_t i = newChain.size(); i-- > 0;)  // outermost first
        if (!in(oldChain, newChain[i]) && !newLives[i].expired())
            SendPointer<PointerEnterEvent>(newChain[i], copy, pointerId, -1, position, {});
}

void Panel::PointerMove(glm::vec2 position, int pointerId) {
    auto& s = pointers_[pointerId];
    glm::vec2 delta = s.known ? position - s.position : glm::vec2(0.0f);
    s.position = position;
    s.known = true;
    UpdateHover(pointerId, Pick(position), position);
    PointerState copy = pointers_[pointerId];
    SendPointer<PointerMoveEvent>(PointerTarget(pointerId, position), copy, pointerId, -1, position, delta);
}

void Panel::PointerDown(glm::vec2 position, int button, int pointerId) {
    if (button < 0 || button > 30) return;
    {
        auto& s = pointers_[pointerId];
        s.position = position;
        s.known = true;
    }
    UpdateHover(pointerId, Pick(position), position);
    Element* target = PointerTarget(pointerId, position);
    auto& s = pointers_[pointerId];
    bool first = s.pressedButtons == 0;
    s.pressedButtons |= 1 << button;
    if (first) {
        s.downTarget = target;
        RestyleChain(target);
        // Pressing moves focus to the nearest focusable element, or clears it.
        Element* f = target;
        while (f && !(f->Focusable() && f->EnabledInHierarchy())) f = f->Parent();
        Focus(f);
    }
    PointerState copy = pointers_[pointerId];
    SendPointer<PointerDownEvent>(target, copy, pointerId, button, position, {});
}

void Panel::PointerUp(glm::vec2 position, int button, int pointerId) { Release(position, button, pointerId, true); }
void Panel::PointerCancel(glm::vec2 position, int pointerId) { Release(position, 0, pointerId, false); }

void Panel::Release(glm::vec2 position, int button, int pointerId, bool click) {
    if (button < 0 || button > 30) return;
    // A release without a press seen here (synthetic, or pressed outside the panel) is still reported.
    auto& s0 = pointers_[pointerId];
    s0.position = position;
    s0.known = true;
    Element* target = PointerTarget(pointerId, position);
    Element* under = Pick(position);
    auto& s = pointers_[pointerId];
    s.pressedButtons &= ~(1 << button);
    Element* down = s.downTarget;
    if (s.pressedButtons == 0) {
        s.downTarget = nullptr;
        RestyleChain(down);
    }
    PointerState copy = s;
    const std::weak_ptr<const void> downLife = down ? down->Life() : std::weak_ptr<const void>();
    const std::weak_ptr<const void> underLife = under ? under->Life() : std::weak_ptr<const void>();
    SendPointer<PointerUpEvent>(target, copy, pointerId, button, position, {});
    // A click goes to the nearest element that contains both the press and the release
    // (when pointer-up handlers left both in place).
    if (click && down && under && !downLife.expired() && !underLife.expired()) {
        Element* common = down;
        while (common && common != under && !common->IsAncestorOf(*under)) common = common->Parent();
        if (common && common->GetPanel() == this) {
            PointerState c2 = pointers_[pointerId];
            SendPointer<ClickEvent>(common, c2, pointerId, button, position, {});
        }
    }
    if (pointerId != MousePointerId && pointers_[pointerId].pressedButtons == 0) {
        UpdateHover(pointerId, nullptr, position);
        if (pointers_[pointerId].capture == nullptr) pointers_.erase(pointerId);
    }
}

void Panel::Wheel(glm::vec2 position, glm::vec2 delta) {
    auto& s = pointers_[MousePointerId];
    s.position = position;
    s.known = true;
    Element* target = PointerTarget(MousePointerId, position);
    if (!target) return;
    auto e = WheelEvent::GetPooled();
    e->delta = delta;
    e->position = position;
    e->target = target;
    Dispatch(*e);
}

void Panel::TextInput(std::string_view text) {
    if (!focused_ || text.empty()) return;
    auto e = TextInputEvent::GetPooled();
    e->text = std::string(text);
    e->target = focused_;
    Dispatch(*e);
}

void Panel::KeyDown(Input::Key key) {
    if (!focused_) return;
    auto e = KeyDownEvent::GetPooled();
    e->key = key;
    e->target = focused_;
    Dispatch(*e);
}

void Panel::ProcessInput() {
    glm::vec2 mouse = ScreenToPanel(Input::MousePosition());
    auto& ms = pointers_[MousePointerId];
    if (!ms.known ? mouse != glm::vec2(0.0f) : mouse != ms.position) PointerMove(mouse, MousePointerId);
    for (int b = 0; b < Input::MouseButtonCount; ++b)
        if (Input::GetMouseButtonDown(b)) PointerDown(mouse, b, MousePointerId);
    for (int b = 0; b < Input::MouseButtonCount; ++b)
        if (Input::GetMouseButtonUp(b)) PointerUp(mouse, b, MousePointerId);
    glm::vec2 wheel = Input::MouseScrollDelta();
    if (wheel != glm::vec2(0.0f)) Wheel(mouse, wheel);
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Input::Touch t = Input::GetTouch(i);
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
    if (!Input::InputString().empty()) TextInput(Input::InputString());
    for (int k = static_cast<int>(Input::Key::None) + 1; k < static_cast<int>(Input::Key::Count); ++k)
        if (Input::GetKeyDown(static_cast<Input::Key>(k))) KeyDown(static_cast<Input::Key>(k));
}

void Panel::CapturePointer(Element& element, int pointerId) {
    if (element.GetPanel() != this) return;
    pointers_[pointerId].capture = &element;
}

void Panel::ReleasePointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it != pointers_.end()) it->second.capture = nullptr;
}

Element* Panel::GetCapturingElement(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.capture;
}

void Panel::Focus(Element* element) {
    if (element && element->GetPanel() != this) return;
    if (element == focused_) return;
    Element* old = focused_;
    focused_ = element;
    if (old) {
        old->MarkStyleDirty(true);
        auto e = FocusOutEvent::GetPooled();
        e->relatedTarget = element;
        e->target = old;
        Dispatch(*e);
    }
    if (element && focused_ == element) {
        element->MarkStyleDirty(true);
        auto e = FocusInEvent::GetPooled();
        e->relatedTarget = old;
        e->target = element;
        Dispatch(*e);
    }
}

void Panel::RegisterScrollView(ScrollView* view, bool add) {
    std::erase(scrollViews_, view);
    if (add) scrollViews_.push_back(view);
}

void Panel::OnElementDetached(Element& e) {
    drawStructureDirty_ = true;
    if (focused_ == &e) focused_ = nullptr;
    for (auto& [id, s] : pointers_) {
        if (s.hovered == &e) s.hovered = e.Parent() && e.Parent()->GetPanel() == this ? e.Parent() : nullptr;
        if (s.downTarget == &e) s.downTarget = nullptr;
        if (s.capture == &e) s.capture = nullptr;
    }
    std::erase(transitioning_, &e);
    std::erase_if(geometryChanges_, [&](auto& p) { return p.first == &e; });
}

}  // namespace UI
