/*
 * Maintains the tree of UI elements: ownership, panel attachment, inline styles, class lists,
 * callbacks, world geometry and dirty flags. A parent owns its children through unique_ptr and
 * each child keeps a plain back pointer; inserting into or removing from an attached tree carries
 * the panel pointer through the subtree and dispatches attach or detach events. Changes to names,
 * classes, styles or text do no restyling or layout on the spot: they flag the element, pass a
 * mark up the ancestors and notify the panel. SetWorld reads the layout size and MeasureContent
 * reads the computed style, so both must already be current.
 */
#include "UI/Element.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <limits>

#include "Engine/Log.h"
#include "UI/Panel.h"
#include "UI/Text.h"
#include "DrawList.h"

namespace UI {

// ---------------------------------------------------------------- InlineStyle

void InlineStyle::Changed() {
    // Passes false, so only the owner is flagged; name and class changes pass true and flag its
    // subtree as well. Without an owner the style is just storage.
    if (owner_) owner_->MarkStyleDirty(false);
}

// Replaces the entry with the same id or appends one, so the list holds at most one value per
// property and Find can stop at its first hit.
void InlineStyle::Set(const StyleValue& v) {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const StyleValue& o) { return o.id == v.id; });
    if (it != values_.end()) *it = v;
    else values_.push_back(v);
    Changed();
}

// Takes one of two routes. Text that uses var(), or that defines a custom "--" property, is kept
// as a declaration because it cannot become a typed value here; everything else is parsed at once
// into values_. False means the input was rejected and nothing was stored.
bool InlineStyle::Set(std::string_view property, std::string_view value) {
    if (value.find("var(") != std::string_view::npos || (property.size() > 2 && property.substr(0, 2) == "--")) {
        Declaration d;
        d.property = std::string(property);
        d.value = std::string(value);
        d.custom = property.substr(0, 2) == "--";
        // Custom wins over var(): "--gap" set to "var(--base)" is custom with usesVar false, while
        // a regular property set to "var(--gap)" has usesVar true and must have a known name.
        d.usesVar = !d.custom;
        if (d.usesVar && !IsKnownProperty(property)) {
            Engine::Log::Warning("inline style: unknown property '" + d.property + "' ignored");
            return false;
        }
        // Drops an earlier declaration of the same property, so the newest text is the one kept
        // and it moves to the end of the list.
        std::erase_if(declarations_, [&](const Declaration& o) { return o.property == d.property; });
        declarations_.push_back(std::move(d));
        Changed();
        return true;
    }
    std::vector<StyleValue> out;
    std::string reason;
    if (ParseDeclaration(property, value, out, &reason) != ParseStatus::Ok) {
        Engine::Log::Warning("inline style: " + reason);
        return false;
    }
    // One declaration can yield several values, and each is merged by id. Parsing into a separate
    // vector first means a failed parse leaves the existing values untouched.
    for (auto& v : out) {
        auto it = std::find_if(values_.begin(), values_.end(), [&](const StyleValue& o) { return o.id == v.id; });
        if (it != values_.end()) *it = std::move(v);
        else values_.push_back(std::move(v));
    }
    Changed();
    return true;
}

// Touches typed values only; declarations kept as text stay. The owner is marked dirty only if
// something was really erased.
void InlineStyle::Remove(PropertyId id) {
    auto n = std::erase_if(values_, [&](const StyleValue& o) { return o.id == id; });
    if (n) Changed();
}

void InlineStyle::Clear() {
    values_.clear();
    declarations_.clear();
    Changed();
}

const StyleValue* InlineStyle::Find(PropertyId id) const {
    for (auto& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

void InlineStyle::SetDeclarations(std::vector<Declaration> d) {
    declarations_ = std::move(d);
    Changed();
}

void InlineStyle::SetDisplay(Display d) {
    StyleValue v;
    v.id = PropertyId::Display;
    v.keyword = static_cast<std::uint8_t>(d);
    Set(v);
}
void InlineStyle::SetVisibility(Visibility x) {
    StyleValue v;
    v.id = PropertyId::Visibility;
    v.keyword = static_cast<std::uint8_t>(x);
    Set(v);
}
// Out-of-range input is clamped before it is stored: 1.5 becomes 1 and -0.2 becomes 0.
void InlineStyle::SetOpacity(float o) { SetNumber(PropertyId::Opacity, std::clamp(o, 0.0f, 1.0f)); }
void InlineStyle::SetPosition(Position p) {
    StyleValue v;
    v.id = PropertyId::Position;
    v.keyword = static_cast<std::uint8_t>(p);
    Set(v);
}
void InlineStyle::SetLength(PropertyId id, Length l) {
    StyleValue v;
    v.id = id;
    v.length = l;
    Set(v);
}
void InlineStyle::SetNumber(PropertyId id, float n) {
    StyleValue v;
    v.id = id;
    v.number = n;
    Set(v);
}
void InlineStyle::SetColor(PropertyId id, Color c) {
    StyleValue v;
    v.id = id;
    v.color = c;
    Set(v);
}
void InlineStyle::SetTranslate(Length x, Length y) {
    StyleValue v;
    v.id = PropertyId::Translate;
    v.length = x;
    v.length2 = y;
    Set(v);
}
void InlineStyle::SetScale(glm::vec2 s) {
    StyleValue v;
    v.id = PropertyId::Scale;
    v.number = s.x;
    v.number2 = s.y;
    Set(v);
}
void InlineStyle::SetRotate(float degrees) { SetNumber(PropertyId::Rotate, degrees); }
void InlineStyle::SetBackgroundImage(std::string path) {
    StyleValue v;
    v.id = PropertyId::BackgroundImage;
    v.text = std::move(path);
    Set(v);
}

// ---------------------------------------------------------------- Element

Element::Element() { inline_.owner_ = this; }

Element::~Element() {
    // Children go first so that their destructors still see a valid parent.
    children_.clear();
}

void Element::SetName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    MarkStyleDirty(true);
}

// Empty and duplicate names are refused. The hash depends on this: each class in the list
// contributes exactly one term, which RemoveFromClassList later subtracts.
void Element::AddToClassList(std::string_view c) {
    if (c.empty() || ClassListContains(c)) return;
    classes_.emplace_back(c);
    classHash_ += ClassHashOf(c);
    MarkStyleDirty(true);
}

void Element::RemoveFromClassList(std::string_view c) {
    auto it = std::find(classes_.begin(), classes_.end(), c);
    if (it == classes_.end()) return;
    // Subtracted before the erase because c may be a view into the very string that is about to be
    // erased.
    classHash_ -= ClassHashOf(c);
    classes_.erase(it);
    MarkStyleDirty(true);
}

void Element::ToggleInClassList(std::string_view c) { EnableInClassList(c, !ClassListContains(c)); }

void Element::EnableInClassList(std::string_view c, bool enable) {
    if (enable) AddToClassList(c);
    else RemoveFromClassList(c);
}

// Since the terms are summed, the order in which classes were added does not matter, and unsigned
// wraparound makes subtraction an exact inverse: adding a and b, then removing a, leaves just the
// term of b. An empty list must hash to 0, which ClearClassList restores directly.
std::size_t Element::ClassHashOf(std::string_view className) {
    // Mixed, then summed over the list: kept up to date with one term per change.
    std::size_t h = std::hash<std::string_view>{}(className);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

bool Element::ClassListContains(std::string_view c) const {
    return std::find(classes_.begin(), classes_.end(), c) != classes_.end();
}

void Element::ClearClassList() {
    if (classes_.empty()) return;
    classes_.clear();
    classHash_ = 0;
    MarkStyleDirty(true);
}

// New text can change the measured size as well as the picture, so both layout and repaint are
// marked. The style stays clean, and equal text costs nothing.
void Element::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    textCacheValid_ = false;
    MarkLayoutDirty();
    MarkDirtyRepaint();
}

// Adds to the content container, which may be a different element from this one; HierarchyAdd
// attaches to this element itself.
Element& Element::Add(std::unique_ptr<Element> child) {
    Element& container = ContentContainer();
    return container.HierarchyAdd(std::move(child));
}

Element& Element::HierarchyAdd(std::unique_ptr<Element> child) {
    if (child->parent_) {
        auto own = child->parent_->Remove(*child);
        child = std::move(own);
    }
    // Taken before the move, since child is null once the vector owns the element.
    Element& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    AfterInsert(ref);
    return ref;
}

Element& Element::Insert(std::size_t index, std::unique_ptr<Element> child) {
    Element& container = ContentContainer();
    if (child->parent_) child = child->parent_->Remove(*child);
    Element& ref = *child;
    child->parent_ = &container;
    // An index past the end appends: with 3 children, index 10 becomes 3.
    index = std::min(index, container.children_.size());
    container.children_.insert(container.children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    container.AfterInsert(ref);
    return ref;
}

// Runs after the child is linked, so that its dirty marks travel up through the new ancestors.
// Attach events are sent only once the whole subtree has its panel, parents before children, so a
// handler does not meet a half-attached subtree.
void Element::AfterInsert(Element& child) {
    child.MarkStyleDirty(true);
    child.MarkWorldDirty();
    child.MarkLayoutDirty();
    MarkLayoutDirty();
    if (panel_) {
        std::vector<Element*> attached;
        child.SetPanelRecursive(panel_, &attached);
        // Handlers may destroy elements still waiting for their event.
        std::vector<std::weak_ptr<const void>> lives;
        for (Element* e : attached) lives.push_back(e->Life());
        for (std::size_t i = 0; i < attached.size(); ++i) {
            if (lives[i].expired()) continue;
            Element* e = attached[i];
            auto ev = AttachToPanelEvent::GetPooled();
            ev->panel = panel_;
            ev->target = e;
            panel_->Dispatch(*ev);
        }
    }
}

// Stops at once if the panel is unchanged, which relies on a subtree sharing its root's panel. It
// also means a child that OnAttach adds to this element, already attached by its own insertion, is
// not listed a second time by the loop below.
void Element::SetPanelRecursive(Panel* panel, std::vector<Element*>* attached) {
    if (panel_ == panel) return;
    if (!panel && panel_) {
        // Both calls come before panel_ is overwritten, so OnDetach can still reach the panel it
        // is leaving. They run only when the new panel is null, as Remove passes it.
        OnDetach();
        panel_->OnElementDetached(*this);
    }
    panel_ = panel;
    if (panel) {
        panel->NoteDrawStructureDirty();
        if (attached) attached->push_back(this);
        OnAttach();
    }
    for (auto& c : children_) c->SetPanelRecursive(panel, attached);
}

// Looks in the content container and then among the direct children, and hands ownership to the
// caller; dropping the result destroys the subtree. Detach events go out while the child is still
// linked, so handlers see the old parent and panel. Returns null if the child is in neither list
// or a handler took it away.
std::unique_ptr<Element> Element::Remove(Element& child) {
    for (Element* owner : {&ContentContainer(), this}) {
        auto& list = owner->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Element>& c) { return c.get() == &child; });
        if (it == list.end()) continue;
        if (Panel* p = child.panel_) {
            std::vector<Element*> subtree;
            std::vector<std::weak_ptr<const void>> lives;
            // The subtree is listed before any event is sent, because handlers may change the tree
            // and would upset a walk in progress.
            child.Visit([&](Element& e) {
                subtree.push_back(&e);
                lives.push_back(e.Life());
                return true;
            });
            // Handlers may destroy elements still waiting for their event (a list clearing itself).
            for (std::size_t i = 0; i < subtree.size(); ++i) {
                if (lives[i].expired()) continue;
                Element* e = subtree[i];
                auto ev = DetachFromPanelEvent::GetPooled();
                ev->panel = p;
                ev->target = e;
                p->Dispatch(*ev);
            }
        }
        // A detach handler may have moved the child already.
        it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Element>& c) { return c.get() == &child; });
        if (it == list.end()) return nullptr;
        std::unique_ptr<Element> out = std::move(*it);
        list.erase(it);
        // Comes before the parent link is cut, so the OnDetach hook of the removed element can
        // still see its parent.
        out->SetPanelRecursive(nullptr, nullptr);
        out->parent_ = nullptr;
        owner->MarkLayoutDirty();
        return out;
    }
    return nullptr;
}

std::unique_ptr<Element> Element::RemoveFromHierarchy() {
    if (!parent_) return nullptr;
    Element* p = parent_;
    auto& list = p->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Element>& c) { return c.get() == this; });
    if (it == list.end()) return nullptr;
    // Remove() searches the content container first; this element is a physical child of p.
    return p->Remove(*this);
}

// Each child goes through Remove and so gets its detach events before the dropped result destroys
// it. Re-reading the list on every turn also covers handlers that remove siblings. Working from
// the back avoids shifting the rest.
void Element::Clear() {
    Element& c = ContentContainer();
    while (!c.children_.empty()) c.Remove(*c.children_.back());
}

std::size_t Element::ChildCount() const { return const_cast<Element*>(this)->ContentContainer().children_.size(); }

Element* Element::ChildAt(std::size_t i) const {
    auto& list = const_cast<Element*>(this)->ContentContainer().children_;
    return i < list.size() ? list[i].get() : nullptr;
}

// The index counts within the content container; a child not found there gives the largest size_t
// value, not a negative number.
std::size_t Element::IndexOf(const Element& child) const {
    auto& list = const_cast<Element*>(this)->ContentContainer().children_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &child) return i;
    return static_cast<std::size_t>(-1);
}

bool Element::IsAncestorOf(const Element& other) const {
    for (const Element* p = other.parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

bool Element::MatchesQuery(std::string_view name, std::string_view className) const {
    return (name.empty() || name == name_) && (className.empty() || ClassListContains(className));
}

// Visits an element before its children, over the physical tree rather than content containers. A
// false from fn ends the entire walk, not just the current branch.
bool Element::Visit(const std::function<bool(Element&)>& fn) {
    if (!fn(*this)) return false;
    // Indexed, with the size read again each time, because fn may append children and a growing
    // vector would invalidate iterators.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->Visit(fn)) return false;
    return true;
}

// Gives the first match in depth-first order and tests this element too. An empty name or class
// matches everything, so with both empty the result is this element.
Element* Element::Q(std::string_view name, std::string_view className) {
    Element* found = nullptr;
    Visit([&](Element& e) {
        if (e.MatchesQuery(name, className)) {
            found = &e;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<Element*> Element::Query(std::string_view name, std::string_view className) {
    std::vector<Element*> all;
    Visit([&](Element& e) {
        if (e.MatchesQuery(name, className)) all.push_back(&e);
        return true;
    });
    return all;
}

void Element::AddStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    if (!sheet) return;
    sheets_.push_back(std::move(sheet));
    MarkStyleDirty(true);
}

void Element::RemoveStyleSheet(const StyleSheet* sheet) {
    if (std::erase_if(sheets_, [&](const auto& s) { return s.get() == sheet; })) MarkStyleDirty(true);
}

// The whole subtree is restyled because descendants take their enabled state from their ancestors.
// Focus is released when the focused element is this one or lies below it, so a disabled branch
// does not keep it.
void Element::SetEnabled(bool enabled) {
    if (enabledSelf_ == enabled) return;
    enabledSelf_ = enabled;
    MarkStyleDirty(true);
    if (!EnabledInHierarchy() && panel_ && panel_->FocusedElement() &&
        (panel_->FocusedElement() == this || IsAncestorOf(*panel_->FocusedElement())))
        panel_->Focus(nullptr);
}

bool Element::EnabledInHierarchy() const {
    for (const Element* e = this; e; e = e->parent_)
        if (!e->enabledSelf_) return false;
    return true;
}

void Element::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    MarkStyleDirty(true);
}

void Element::Focus() {
    if (panel_) panel_->Focus(this);
}

void Element::Blur() {
    if (panel_ && panel_->FocusedElement() == this) panel_->Focus(nullptr);
}

std::uint32_t Element::PseudoStates() const { return PseudoStates(EnabledInHierarchy()); }

// Takes the enabled state as an argument so that a caller who already knows it is spared the walk
// to the root. Exactly one of the enabled and disabled bits is set; root, focus, active and hover
// need a panel.
std::uint32_t Element::PseudoStates(bool enabledInHierarchy) const {
    std::uint32_t s = enabledInHierarchy ? PseudoEnabled : PseudoDisabled;
    if (checked_) s |= PseudoChecked;
    if (panel_) {
        if (!parent_) s |= PseudoRoot;
        if (panel_->FocusedElement() == this) s |= PseudoFocus;
        if (panel_->IsActive(*this)) s |= PseudoActive;
        for (int id : {MousePointerId}) {
            Element* h = panel_->HoveredElement(id);
            // Hover also covers the ancestors of the hovered element, whereas focus above is given
            // only to the exact element.
            if (h && (h == this || IsAncestorOf(*h))) s |= PseudoHover;
        }
    }
    return s;
}

// Insets are ordered left, top, right, bottom. A width of 100 with insets 10 and 15 gives x 10 and
// width 75; a width of 20 gives 0 instead of -5.
Rect Element::ContentRect() const {
    return Rect{inset_[0], inset_[1], std::max(0.0f, layout_.width - inset_[0] - inset_[2]),
                std::max(0.0f, layout_.height - inset_[1] - inset_[3])};
}

// Stores the matrix with its inverse and the axis-aligned bound of the layout box. The bound uses
// layout_, so a change of size needs another call even if the matrix stays the same.
void Element::SetWorld(const glm::mat3& m) {
    world_ = m;
    if (panel_) panel_->NoteDrawStructureDirty();
    if (m[0][0] == 1.0f && m[1][1] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f && m[0][2] == 0.0f &&
        m[1][2] == 0.0f && m[2][2] == 1.0f) {
        // Most elements are only moved: their inverse and bound need no matrix work.
        worldInverse_ = glm::mat3(1, 0, 0, 0, 1, 0, -m[2][0], -m[2][1], 1);
        worldBound_ = Rect{m[2][0], m[2][1], layout_.width, layout_.height};
        return;
    }
    float det = glm::determinant(m);
    // A matrix that flattens the element, such as a scale of 0, has no inverse; the zero matrix
    // avoids dividing by a vanishing determinant.
    worldInverse_ = std::abs(det) > 1e-12f ? glm::inverse(m) : glm::mat3(0.0f);
    // All four corners are needed because rotation can make any of them the extreme: a 100 by 50
    // box turned by 90 degrees gets a bound of 50 by 100.
    glm::vec2 corners[4] = {{0, 0}, {layout_.width, 0}, {0, layout_.height}, {layout_.width, layout_.height}};
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (auto& c : corners) {
        glm::vec3 w = m * glm::vec3(c, 1.0f);
        lo = glm::min(lo, glm::vec2(w));
        hi = glm::max(hi, glm::vec2(w));
    }
    worldBound_ = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 Element::WorldToLocal(glm::vec2 p) const {
    glm::vec3 l = worldInverse_ * glm::vec3(p, 1.0f);
    return {l.x, l.y};
}

// Expects a local point. The right and bottom edges are excluded, so two boxes that touch do not
// both claim their shared edge.
bool Element::ContainsPoint(glm::vec2 l) const {
    return l.x >= 0 && l.y >= 0 && l.x < layout_.width && l.y < layout_.height;
}

// Keeps two cached sizes: unwrapped, and wrapped at the last width asked for. If the unwrapped
// width is 120, a limit of 200 returns that size directly, while 80 wraps once and a repeated 80
// is answered from the cache. Font size and style are not part of the check, so changing them must
// also clear textCacheValid_.
glm::vec2 Element::MeasureContent(float maxWidth) const {
    if (text_.empty()) return {0.0f, 0.0f};
    const auto& s = *computed_;
    auto& m = TextMeasurer::Default();
    if (!textCacheValid_) {
        textUnbounded_ = m.Measure(text_, s.fontSize, s.fontStyle, Undefined, false);
        textCacheWidth_ = -1.0f;
        textCacheValid_ = true;
    }
    // Text that fits (or may not wrap) is as wide as its longest line: no need to wrap it.
    if (s.whiteSpace != WhiteSpace::Normal || !IsDefined(maxWidth) || maxWidth >= textUnbounded_.x) return textUnbounded_;
    if (maxWidth != textCacheWidth_) {
        textCacheSize_ = m.Measure(text_, s.fontSize, s.fontStyle, maxWidth, true);
        textCacheWidth_ = maxWidth;
    }
    return textCacheSize_;
}

// Copies the list, extends the copy and swaps it in, so a dispatch that is walking the old list is
// undisturbed. Ids come from one counter shared by all elements and start at 1.
CallbackId Element::AddCallback(EventType type, TrickleDown phase, std::optional<Engine::EventKey> key,
                                std::function<void(EventBase&)> fn) {
    static CallbackId next = 0;
    auto list = std::make_shared<std::vector<Callback>>(callbacks_ ? *callbacks_ : std::vector<Callback>{});
    Callback c{type, phase, ++next, key.value_or(Engine::EventKey{}), key.has_value(), std::move(fn)};
    list->push_back(std::move(c));
    callbacks_ = std::move(list);
    return next;
}

bool Element::RemoveCallback(EventType type, TrickleDown phase, const Engine::EventKey& key) {
    if (!callbacks_) return false;
    // Searches from the newest entry and removes a single match, so a handler registered twice
    // under one key needs two calls. Entries added without a key are skipped.
    for (auto i = callbacks_->size(); i-- > 0;) {
        auto& c = (*callbacks_)[i];
        if (c.keyed && c.type == type && c.phase == phase && c.key == key) {
            auto list = std::make_shared<std::vector<Callback>>(*callbacks_);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            callbacks_ = std::move(list);
            return true;
        }
    }
    return false;
}

bool Element::UnregisterCallback(CallbackId id) {
    if (!callbacks_) return false;
    auto it = std::find_if(callbacks_->begin(), callbacks_->end(), [&](const Callback& c) { return c.id == id; });
    if (it == callbacks_->end()) return false;
    auto list = std::make_shared<std::vector<Callback>>(*callbacks_);
    // The position is carried over as an offset because the iterator belongs to the old vector.
    list->erase(list->begin() + (it - callbacks_->begin()));
    callbacks_ = std::move(list);
    return true;
}

// A callback removed during the walk still runs this time, and one added waits for the next event.
// The snapshot also keeps the running function alive, and the loop reads no members of the element
// after taking it.
void Element::InvokeCallbacks(EventBase& e, TrickleDown phase) {
    auto snapshot = callbacks_;  // handlers may add or remove callbacks
    if (!snapshot) return;
    for (auto& c : *snapshot) {
        if (e.IsImmediatePropagationStopped()) return;
        if (c.type == e.Type() && c.phase == phase) c.fn(e);
    }
}

void Element::SendEvent(EventBase& e) {
    if (!e.target) e.target = this;
    Panel::DispatchEvent(e);
}

// Flags this element, and the ancestors get a separate mark saying that something below them needs
// styling.
void Element::MarkStyleDirty(bool subtree) {
    styleDirty_ = true;
    if (subtree) styleSubtreeDirty_ = true;
    for (Element* p = parent_; p; p = p->parent_) p->descendantStyleDirty_ = true;
    if (panel_) panel_->NoteStyleDirty();
}

void Element::MarkWorldDirty() {
    worldDirty_ = true;
    // Can stop at the first marked ancestor because a mark there implies marks all the way up.
    // Code that clears these marks must preserve that.
    for (Element* p = parent_; p && !p->descendantWorldDirty_; p = p->parent_) p->descendantWorldDirty_ = true;
    if (panel_) panel_->NoteWorldDirty();
}

void Element::MarkLayoutDirty() {
    // Always walks to the root: elements outside the flow (display: none) may be dirty
    // while their parent is clean, so an early stop could leave an ancestor clean.
    for (Element* e = this; e; e = e->parent_) {
        e->layoutDirty_ = true;
        e->measureCount_ = 0;
        e->measureNext_ = 0;
    }
    if (panel_) panel_->NoteLayoutDirty();
}

}  // namespace UI
