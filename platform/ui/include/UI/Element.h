#pragma once
// The element tree: names, style classes, inline and resolved style, children,
// enabled state, user data, event callbacks and queries.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Engine/Event.h"
#include "UI/Events.h"
#include "UI/Style.h"
#include "UI/StyleSheet.h"

namespace UI {

class Panel;
struct ElementGeometry;

enum class PickingMode : std::uint8_t { Position, Ignore };

// Inline style: declarations that win over every sheet.
class InlineStyle {
public:
    void Set(const StyleValue& v);
    // Parses CSS text for one property; false (and one log line) when it does not parse.
    bool Set(std::string_view property, std::string_view value);
    void Remove(PropertyId id);
    void Clear();
    const StyleValue* Find(PropertyId id) const;
    bool Empty() const { return values_.empty() && declarations_.empty(); }

    void SetDisplay(Display d);
    void SetVisibility(Visibility v);
    void SetOpacity(float o);
    void SetPosition(Position p);
    void SetLength(PropertyId id, Length l);
    void SetNumber(PropertyId id, float n);
    void SetColor(PropertyId id, Color c);
    void SetTranslate(Length x, Length y);
    void SetScale(glm::vec2 s);
    void SetRotate(float degrees);
    void SetBackgroundImage(std::string path);

    void SetWidth(Length l) { SetLength(PropertyId::Width, l); }
    void SetHeight(Length l) { SetLength(PropertyId::Height, l); }
    void SetMinWidth(Length l) { SetLength(PropertyId::MinWidth, l); }
    void SetLeft(Length l) { SetLength(PropertyId::Left, l); }
    void SetTop(Length l) { SetLength(PropertyId::Top, l); }
    void SetPaddingLeft(Length l) { SetLength(PropertyId::PaddingLeft, l); }
    void SetPaddingRight(Length l) { SetLength(PropertyId::PaddingRight, l); }
    void SetMarginLeft(Length l) { SetLength(PropertyId::MarginLeft, l); }
    void SetMarginRight(Length l) { SetLength(PropertyId::MarginRight, l); }

    const std::vector<StyleValue>& Values() const { return values_; }
    // Declarations that need variables resolved per element (from documents).
    const std::vector<Declaration>& Declarations() const { return declarations_; }
    void SetDeclarations(std::vector<Declaration> d);

private:
    friend class Element;
    Element* owner_ = nullptr;
    std::vector<StyleValue> values_;
    std::vector<Declaration> declarations_;
    void Changed();
};

using CallbackId = std::uint64_t;

class Element {
public:
    Element();
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // The type name used by type selectors and documents ("VisualElement", "Label", ...).
    virtual std::string_view TypeName() const { return "VisualElement"; }

    // ---- identity ----
    const std::string& GetName() const { return name_; }
    void SetName(std::string name);
    const std::vector<std::string>& GetClasses() const { return classes_; }
    void AddToClassList(std::string_view className);
    void RemoveFromClassList(std::string_view className);
    void ToggleInClassList(std::string_view className);
    void EnableInClassList(std::string_view className, bool enable);
    bool ClassListContains(std::string_view className) const;
    void ClearClassList();

    // ---- text (labels, buttons, text fields; plain elements may carry text too) ----
    const std::string& GetText() const { return text_; }
    virtual void SetText(std::string text);

    // ---- hierarchy ----
    Element* Parent() const { return parent_; }
    // Where Add() puts children; a scroll view adds into its content container.
    virtual Element& ContentContainer() { return *this; }
    Element& Add(std::unique_ptr<Element> child);
    template <class T, class... Args>
    T& Add(Args&&... args) {
        return static_cast<T&>(Add(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Element& Insert(std::size_t index, std::unique_ptr<Element> child);
    // Takes a child out of this element (searching the content container); null when not a child.
    std::unique_ptr<Element> Remove(Element& child);
    std::unique_ptr<Element> RemoveFromHierarchy();
    // Removes every child of the content container.
    void Clear();
    std::size_t ChildCount() const;  // of the content container
    Element* ChildAt(std::size_t index) const;
    std::size_t IndexOf(const Element& child) const;
    // The physical children, scroll view parts included.
    const std::vector<std::unique_ptr<Element>>& HierarchyChildren() const { return children_; }
    Element& HierarchyAdd(std::unique_ptr<Element> child);
    bool IsAncestorOf(const Element& other) const;
    Panel* GetPanel() const { return panel_; }
    // Expires when the element is destroyed: for code that holds an element across callbacks.
    std::weak_ptr<const void> Life() const { return life_; }

    // ---- queries: this element and its descendants, depth first, document order ----
    // Empty name or class matches anything.
    Element* Q(std::string_view name = {}, std::string_view className = {});
    template <class T>
    T* Q(std::string_view name = {}, std::string_view className = {}) {
        T* found = nullptr;
        Visit([&](Element& e) {
            if (auto* t = dynamic_cast<T*>(&e); t && e.MatchesQuery(name, className)) {
                found = t;
                return false;
            }
            return true;
        });
        return found;
    }
    std::vector<Element*> Query(std::string_view name = {}, std::string_view className = {});
    template <class T>
    std::vector<T*> Query(std::string_view name = {}, std::string_view className = {}) {
        std::vector<T*> all;
        Visit([&](Element& e) {
            if (auto* t = dynamic_cast<T*>(&e); t && e.MatchesQuery(name, className)) all.push_back(t);
            return true;
        });
        return all;
    }
    // Pre-order walk; returning false from fn stops the walk. Returns false when stopped.
    bool Visit(const std::function<bool(Element&)>& fn);

    // ---- style ----
    InlineStyle& Style() { return inline_; }
    const InlineStyle& Style() const { return inline_; }
    // The style after sheets, inline style, inheritance and running transitions.
    // Valid until the element is next restyled.
    const ComputedStyle& ResolvedStyle() const { return resolvedOwn_ ? *resolved_ : *computed_; }
    const ComputedStyle& ComputedTargetStyle() const { return *computed_; }
    void AddStyleSheet(std::shared_ptr<const StyleSheet> sheet);
    void RemoveStyleSheet(const StyleSheet* sheet);
    const std::vector<std::shared_ptr<const StyleSheet>>& StyleSheets() const { return sheets_; }

    // ---- state ----
    void SetEnabled(bool enabled);
    bool EnabledSelf() const { return enabledSelf_; }
    bool EnabledInHierarchy() const;
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }
    PickingMode GetPickingMode() const { return pickingMode_; }
    void SetPickingMode(PickingMode m) { pickingMode_ = m; }
    bool Focusable() const { return focusable_; }
    void SetFocusable(bool f) { focusable_ = f; }
    void Focus();
    void Blur();
    std::uint32_t PseudoStates() const;
    // The states as of this element's last styling; what selectors match against.
    std::uint32_t StyledPseudoStates() const { return styledPseudo_; }
    std::any userData;

    // ---- geometry (panel coordinates; valid after the panel's layout pass) ----
    // Relative to the parent's border box.
    const Rect& Layout() const { return layout_; }
    // Bounding box in panel coordinates, transforms and scrolling applied.
    const Rect& WorldBound() const { return worldBound_; }
    // Content box inside padding and borders, relative to this element.
    Rect ContentRect() const;
    const glm::mat3& WorldTransform() const { return world_; }
    glm::vec2 WorldToLocal(glm::vec2 p) const;
    bool ContainsPoint(glm::vec2 localPoint) const;
    // Intrinsic size of the element's own content (text); NaN width means unbounded.
    virtual glm::vec2 MeasureContent(float maxWidth) const;
    // True when MeasureContent has something to say even without text (images).
    virtual bool HasIntrinsicContent() const { return false; }

    // Set by the panel's world pass.
    void SetWorld(const glm::mat3& m);
    glm::vec2 ScrollShift() const { return scrollShift_; }

    // ---- events ----
    template <class E>
    CallbackId RegisterCallback(std::function<void(E&)> fn, TrickleDown phase = TrickleDown::NoTrickleDown) {
        return AddCallback(E::StaticType, phase, {}, [f = std::move(fn)](EventBase& e) { f(static_cast<E&>(e)); });
    }
    // A member-function callback; the same (owner, member, phase) unregisters it.
    template <class E, class C>
    CallbackId RegisterCallback(C* owner, void (C::*member)(E&), TrickleDown phase = TrickleDown::NoTrickleDown) {
        return AddCallback(E::StaticType, phase, Engine::EventKey::Of(owner, member),
                           [owner, member](EventBase& e) { (owner->*member)(static_cast<E&>(e)); });
    }
    template <class E, class C>
    bool UnregisterCallback(C* owner, void (C::*member)(E&), TrickleDown phase = TrickleDown::NoTrickleDown) {
        return RemoveCallback(E::StaticType, phase, Engine::EventKey::Of(owner, member));
    }
    bool UnregisterCallback(CallbackId id);
    bool HasCallbacks() const { return callbacks_ && !callbacks_->empty(); }
    // Dispatches through this element's panel (or along its parents when it has none).
    void SendEvent(EventBase& e);
    template <class E>
    void SendEvent(const Pooled<E>& e) { SendEvent(*e); }

    // Called by dispatch for each element on the path.
    void InvokeCallbacks(EventBase& e, TrickleDown phase);
    // Built-in reaction, run after dispatch unless the default was prevented.
    virtual void ExecuteDefaultAction(EventBase&) {}

    // Called by a UI document once it has added the children written inside this element's
    // tag (into ContentContainer()), so that a custom element can adopt or arrange them.
    virtual void OnChildrenBuilt() {}

    // ---- invalidation ----
    void MarkDirtyRepaint() {
        ++repaintVersion_;
        if (panel_ && !repaintQueued_) QueueRepaint();
    }
    std::uint64_t RepaintVersion() const { return repaintVersion_; }
    void MarkStyleDirty(bool subtree);
    void MarkLayoutDirty();
    // The world transform of this element (and so of its subtree) must be recomputed.
    void MarkWorldDirty();

protected:
    virtual void OnAttach() {}
    virtual void OnDetach() {}

private:
    friend class Panel;
    friend class LayoutEngine;
    friend class StyleEngine;
    friend class InlineStyle;
    friend class ScrollView;
    friend class DrawListBuilder;

    struct Callback {
        EventType type;
        TrickleDown phase;
        CallbackId id;
        Engine::EventKey key;
        bool keyed;
        std::function<void(EventBase&)> fn;
    };
    CallbackId AddCallback(EventType type, TrickleDown phase, std::optional<Engine::EventKey> key,
                           std::function<void(EventBase&)> fn);
    bool RemoveCallback(EventType type, TrickleDown phase, const Engine::EventKey& key);
    bool MatchesQuery(std::string_view name, std::string_view className) const;
    void SetPanelRecursive(Panel* panel, std::vector<Element*>* attached);
    void AfterInsert(Element& child);
    void NoteEnabledChanged();
    void QueueRepaint();
    // With the enabled state of the hierarchy already known (the style pass carries it down).
    std::uint32_t PseudoStates(bool enabledInHierarchy) const;

    std::string name_;
    std::vector<std::string> classes_;
    std::size_t classHash_ = 0;  // of classes_, kept with the list: styling reads it for every element
    std::size_t ClassHash() const { return classHash_; }
    static std::size_t ClassHashOf(std::string_view className);
    std::string text_;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    // Target values; elements that style alike (the rows of a list, their cells) share one.
    std::shared_ptr<const ComputedStyle> computed_ = ComputedStyle::Initial();
    // Style and layout read these on every visit: kept together near the hierarchy links.
    // style invalidation
    bool styleDirty_ = true, styleSubtreeDirty_ = true, descendantStyleDirty_ = true;
    // layout
    bool layoutDirty_ = true;
    bool worldDirty_ = true, descendantWorldDirty_ = true;
    bool resolvedOwn_ = false;  // a transition runs: resolved_ is what is shown
    Rect layout_;
    float inset_[4] = {0, 0, 0, 0};  // padding + border: left, top, right, bottom
    // What layout reads of the style on every visit, copied next to the layout state when
    // the style changes, so a pass walks a few dense lines per element instead of the whole
    // computed style. Paddings, borders, margins and limits are resolved too when none of
    // them is a percentage (`fixed`; else layout resolves them against the owner).
    struct BoxCache {
        Length width = Length::Auto(), height = Length::Auto(), flexBasis = Length::Auto();
        Length left = Length::Auto(), top = Length::Auto(), right = Length::Auto(), bottom = Length::Auto();
        float flexGrow = 0.0f, flexShrink = 1.0f;
        Display display = Display::Flex;
        Position position = Position::Relative;
        FlexDirection flexDirection = FlexDirection::Column;
        Wrap flexWrap = Wrap::NoWrap;
        Justify justifyContent = Justify::FlexStart;
        Align alignItems = Align::Stretch, alignSelf = Align::Auto;
        bool fixed = false;
        float inset[4] = {0, 0, 0, 0};   // padding + border: left, top, right, bottom
        float margin[4] = {0, 0, 0, 0};  // left, top, right, bottom
        float minW = 0, minH = 0, maxW = 0, maxH = 0;
    };
    BoxCache box_;
    struct MeasureEntry {
        float w, h, avail;
        glm::vec2 size;
    };
    MeasureEntry measureCache_[4];
    int measureCount_ = 0, measureNext_ = 0;
    bool hasLayoutKey_ = false;
    float layoutKeyW_ = 0, layoutKeyH_ = 0;
    mutable glm::vec2 textUnbounded_{0.0f};  // one line, no wrapping
    mutable glm::vec2 textCacheSize_{0.0f};   // wrapped at textCacheWidth_
    mutable float textCacheWidth_ = -1.0f;
    mutable bool textCacheValid_ = false;
    Panel* panel_ = nullptr;
    std::vector<std::shared_ptr<const StyleSheet>> sheets_;
    InlineStyle inline_;
    // What is shown while a transition runs (resolvedOwn_); made on the first transition and
    // kept, so most elements never carry a second style.
    std::unique_ptr<ComputedStyle> resolved_;
    bool styled_ = false;
    std::uint32_t styledPseudo_ = 0;
    bool enabledSelf_ = true;
    bool checked_ = false;
    bool focusable_ = false;
    PickingMode pickingMode_ = PickingMode::Position;
    std::shared_ptr<std::vector<Callback>> callbacks_;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
    std::uint64_t repaintVersion_ = 0;
    bool repaintQueued_ = false;
    // What this element draws, kept between frames (DrawList.cpp).
    std::unique_ptr<ElementGeometry> geometry_;

    Rect worldBound_;
    glm::mat3 world_{1.0f};
    glm::mat3 worldInverse_{1.0f};
    glm::vec2 scrollShift_{0.0f};  // set by a scroll view on its content container

    // transitions
    struct Transition {
        bool active = false;
        glm::vec2 from{0.0f}, to{0.0f};
        float elapsed = 0, duration = 0, delay = 0;
        Easing easing = Easing::Ease;
    };
    Transition opacityTransition_, translateTransition_;
};

}  // namespace UI
