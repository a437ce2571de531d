/*
 * Runs a UI panel: it styles, lays out and positions its elements, and turns input into events
 * sent to them. Update advances transitions and then validates, going from styles to layout to
 * world transforms to geometry events, and repeats this for a few rounds because handlers may
 * change things again. Dirty flags on the panel and its elements decide which stages run. Pointer
 * methods keep state per pointer and pick against validated layout. Handlers may destroy elements,
 * so element lives are checked around dispatches and OnElementDetached drops the panel's raw
 * pointers to a leaving element.
 */
#include "UI/Panel.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Engine/Log.h"
#include "Input/Input.h"
#include "DrawList.h"
#include "LayoutEngine.h"

namespace UI {

// ---------------------------------------------------------------- dispatch

class Dispatcher {
public:
    // Delivers in a fixed order: trickle-down callbacks from the root towards the target, both
    // kinds at the target, bubble-up callbacks back to the root, then the target's default action.
    // Input events skip elements that are disabled, themselves or through an ancestor.
    static void Run(EventBase& e) {
        if (!e.target) return;
        const bool input = e.IsInputEvent();
        if (!e.TricklesDown() && !e.Bubbles() && !e.target->HasCallbacks()) {
            // Nobody listens (most geometry changes of a layout pass): only the default action.
            if ((!input || e.target->EnabledInHierarchy()) && !e.defaultPrevented_) e.target->ExecuteDefaultAction(e);
            return;
        }
        // Handlers may destroy elements on the path (a "close" button removing its popup):
        // those are skipped from then on, and a destroyed target gets no default action.
        const std::weak_ptr<const void> targetLife = e.target->Life();
        auto targetAlive = [&] { return !targetLife.expired(); };
        if (!e.TricklesDown() && !e.Bubbles()) {
            // Target-only events (geometry, attach, detach) need no path.
            if (!input || e.target->EnabledInHierarchy()) {
                e.phase_ = PropagationPhase::AtTarget;
                e.currentTarget_ = e.target;
                e.target->InvokeCallbacks(e, TrickleDown::TrickleDown);
                // Stopping immediately also suppresses the target's second set of callbacks. The
                // life check has to come before the call, as the first set may have destroyed the
                // target.
                if (!e.stoppedImmediate_ && targetAlive()) e.target->InvokeCallbacks(e, TrickleDown::NoTrickleDown);
                e.phase_ = PropagationPhase::None;
                e.currentTarget_ = nullptr;
                // Stopping an event does not hold back the default action; only preventing it, or
                // losing the target, does.
                if (!e.defaultPrevented_ && targetAlive()) e.target->ExecuteDefaultAction(e);
            }
            return;
        }
        // The path is fixed before any callback runs: changes to the tree during
        // dispatch do not change who receives this event.
        std::vector<std::pair<Element*, std::weak_ptr<const void>>> path;
        for (Element* p = e.target; p; p = p->Parent()) path.emplace_back(p, p->Life());
        // The path now runs from the root to the target, so its last entry is the target itself,
        // which both ancestor loops leave out.
        std::reverse(path.begin(), path.end());
        auto deliver = [&](Element* el, const std::weak_ptr<const void>& life, TrickleDown phase) {
            // The life is tested first because el may already be gone. The enabled state is read
            // at delivery, so a handler that disables an element affects the deliveries still to
            // come.
            if (life.expired() || (input && !el->EnabledInHierarchy())) return;
            e.currentTarget_ = el;
            el->InvokeCallbacks(e, phase);
        };
        if (e.TricklesDown()) {
            e.phase_ = PropagationPhase::TrickleDown;
            for (std::size_t i = 0; i + 1 < path.size() && !e.stopped_; ++i)
                deliver(path[i].first, path[i].second, TrickleDown::TrickleDown);
        }
        if (!e.stopped_) {
            e.phase_ = PropagationPhase::AtTarget;
            deliver(e.target, targetLife, TrickleDown::TrickleDown);
            // An ordinary stop made by the first set of callbacks still lets the second set at the
            // target run; it only ends the walk along the ancestors.
            if (!e.stoppedImmediate_) deliver(e.target, targetLife, TrickleDown::NoTrickleDown);
        }
        if (e.Bubbles()) {
            e.phase_ = PropagationPhase::BubbleUp;
            // The decrement inside the condition skips the target. For root, A and target, i
            // starts at 2 and the loop visits 1 and then 0.
            for (std::size_t i = path.size() - 1; i-- > 0 && !e.stopped_;)
                deliver(path[i].first, path[i].second, TrickleDown::NoTrickleDown);
        }
        e.phase_ = PropagationPhase::None;
        e.currentTarget_ = nullptr;
        // The life check stands before EnabledInHierarchy, which would otherwise be asked of a
        // destroyed target.
        if (!e.defaultPrevented_ && targetAlive() && (!input || e.target->EnabledInHierarchy()))
            e.target->ExecuteDefaultAction(e);
    }
};

void Panel::DispatchEvent(EventBase& e) { Dispatcher::Run(e); }
void Panel::Dispatch(EventBase& e) { Dispatcher::Run(e); }

// ---------------------------------------------------------------- style

namespace {
// Goes first in the list of sheets, so a theme or panel rule of equal specificity overrides it.
// The content container does not shrink, so it can outgrow the viewport, which clips it.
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


// Restyles dirty elements from the top down. A parent is finished before its children, because
// they inherit from its computed style and use its chain id in their own sharing key. An engine
// serves one pass; its shared styles are not carried over to the next.
class StyleEngine {
public:
    StyleEngine(Panel& panel) : panel_(panel) {}

    void Run(Element& root) {
        // The order of this list is the order of the cascade: default sheet, theme, panel sheets,
        // then sheets of elements, which Visit pushes on the way down. A later sheet wins when
        // specificity is equal.
        sheets_.clear();
        sheets_.push_back(panel_.defaultSheet_.get());
        if (panel_.appliedTheme_) sheets_.push_back(panel_.appliedTheme_.get());
        for (auto& s : panel_.sheets_) sheets_.push_back(s.get());
        shared_.clear();
        nextChain_ = 0x80000000u;  // ids of unshared scopes, apart from the shared ones
        if (Visit(root, nullptr, false, NoChain, true)) {
            // The root's ancestors (a panel's root has none) and the panel hear of it as usual.
            root.MarkLayoutDirty();
        }
    }

private:
    // One rule that applies to the element, with what is needed to rank it: specificity, then
    // sheet, then position in the sheet.
    struct Match {
        std::uint32_t specificity;
        std::uint32_t sheet;
        std::uint32_t rule;
        const StyleRule* r;
    };

    // Styling depends only on the element's own type, classes, pseudo-states and (when a
    // selector names it) name, the same of every ancestor, the sheets in scope and inline
    // style. Elements that agree on all of that get the same style, so each such "chain"
    // is matched once per pass and copied to the others (rows of a list, their cells).
    static constexpr std::uint32_t NoChain = 0xffffffffu;
    // Identifies a chain. The parent's chain id stands for all the ancestors, so one level is
    // enough here. The views and the class pointer refer to the element that was styled first, so
    // a key is good only while elements stay unchanged during the pass.
    struct ShareKey {
        std::uint32_t parentChain = 0;
        std::uint32_t pseudo = 0;
        std::string_view type, name;
        const std::vector<std::string>* classes = nullptr;
        std::size_t classHash = 0;
        bool operator==(const ShareKey& o) const {
            // Cheap numbers are compared first, strings and class lists only when those agree. The
            // class pointer must be set: default keys occur only in empty slots, which FindShared
            // leaves before comparing.
            return parentChain == o.parentChain && pseudo == o.pseudo && classHash == o.classHash && type.data() == o.type.data() &&
                   name == o.name && *classes == *o.classes;
        }
    };
    struct ShareHash {
        std::size_t operator()(const ShareKey& k) const {
            // Type names are literals of their class: their address stands for the text here
            // (a type named twice only costs a second entry).
            std::size_t h = std::hash<std::uint64_t>{}(std::uint64_t{k.parentChain} << 32 | k.pseudo);
            auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
            mix(reinterpret_cast<std::uintptr_t>(k.type.data()));
            if (!k.name.empty()) mix(std::hash<std::string_view>{}(k.name));
            mix(k.classHash);
            return h;
        }
    };

    // A chain's style, and the layout record resolved from it once for all its elements.
    struct Shared {
        std::shared_ptr<const ComputedStyle> style;
        Element::BoxCache box{};
        // Stays false until an element whose layout really changed commits this style. The first
        // element to use the style may not have needed a new record.
        bool boxReady = false;
    };

    // Returns whether layout was dirtied in this subtree. Ancestors are marked on the way back
    // up, once per element, instead of each restyled element walking to the root.
    bool Visit(Element& e, const ComputedStyle* parent, bool force, std::uint32_t parentChain, bool parentEnabled) {
        bool inheritedChanged = false;
        // Remains NoChain when the element is not restyled or has a style of its own. Its children
        // then get a fresh scope id below, so they can still share styles among themselves.
        std::uint32_t chain = NoChain;
        const bool enabled = parentEnabled && e.enabledSelf_;
        // Reset before and read right after Restyle, because the recursive visits further down
        // overwrite this member.
        layoutDirtied_ = false;
        if (force || e.styleDirty_) inheritedChanged = Restyle(e, parent, parentChain, chain, enabled);
        bool layoutDirtied = layoutDirtied_;
        // Once set, this is passed on as force, so the whole subtree is restyled and not just the
        // next level.
        bool childForce = force || e.styleSubtreeDirty_ || inheritedChanged;
        bool visitChildren = childForce || e.descendantStyleDirty_;
        e.styleDirty_ = e.styleSubtreeDirty_ = e.descendantStyleDirty_ = false;
        if (visitChildren) {
            std::size_t mark = sheets_.size();
            // Pushed only after the element itself was matched, so its own sheets apply to its
            // descendants and not to itself. They are taken off again before its siblings are
            // visited.
            for (auto& s : e.sheets_) sheets_.push_back(s.get());
            // Sheets of its own make this element's descendants a scope of their own.
            if (!e.sheets_.empty() || chain == NoChain) chain = nextChain_++;
            bool childDirtied = false;
            const std::size_t count = e.children_.size();
            for (std::size_t i = 0; i < count; ++i) {
                // The next sibling is fetched while this one is styled (siblings live apart on the heap).
                if (i + 1 < count && (childForce || e.children_[i + 1]->styleDirty_)) Prefetch(*e.children_[i + 1]);
                childDirtied |= Visit(*e.children_[i], e.computed_.get(), childForce, chain, enabled);
            }
            sheets_.resize(mark);
            // A changed descendant makes this element's cached measurements stale. If the
            // element's own commit already dirtied its layout, that has been done.
            if (childDirtied && !layoutDirtied) {
                e.layoutDirty_ = true;
                e.measureCount_ = e.measureNext_ = 0;
                layoutDirtied = true;
            }
        }
        return layoutDirtied;
    }

    // What a restyle reads and writes: the identity, the layout record and the computed style.
    static void Prefetch(const Element& e) {
        const char* p = reinterpret_cast<const char*>(&e);
        const char* end = reinterpret_cast<const char*>(&e.styledPseudo_);
        for (; p < end; p += 64) __builtin_prefetch(p);
        __builtin_prefetch(end);
    }

    void ApplyDeclaration(ComputedStyle& c, const Declaration& d) {
        // Custom properties were collected by MatchAndApply before any ordinary declaration is
        // applied.
        if (d.custom) return;
        if (!d.usesVar) {
            for (auto& v : d.values) c.Apply(v);
            return;
        }
        // Keyed by the identity of the custom property set and not its contents. Elements that
        // define none share their parent's set, so a var() declaration is parsed once for all of
        // them. A failed substitution is cached as well, as an empty list.
        if (!d.cacheValid || d.cachedFor != c.customProperties) {
            d.cachedFor = c.customProperties;
            d.cacheValid = true;
            d.cachedValues.clear();
            // Invalid after substitution: the property keeps its inherited or initial value.
            if (SubstituteVariables(d.value, c.customProperties.get(), scratch_) &&
                ParseDeclaration(d.property, scratch_, values_) == ParseStatus::Ok)
                d.cachedValues = values_;
            values_.clear();
        }
        for (auto& v : d.cachedValues) c.Apply(v);
    }

    // Returns whether an inherited property changed.
    bool Restyle(Element& e, const ComputedStyle* parent, std::uint32_t parentChain, std::uint32_t& chain, bool enabled) {
        ++panel_.stats_.styled;
        // Parents are styled first, so their recorded states are current when selectors look up the tree.
        e.styledPseudo_ = e.PseudoStates(enabled);
        // The root has no parent chain, and inline style is not part of the key, so neither can
        // share. The chain id stays NoChain for them.
        if (parentChain == NoChain || !e.inline_.Empty()) return Commit(e, std::make_shared<const ComputedStyle>(MatchAndApply(e, parent)));
        // A name matters only if a sheet in scope mentions it. Dropping it otherwise lets rows
        // that differ only in their names share one style.
        std::string_view name = e.GetName();
        if (!name.empty() && std::none_of(sheets_.begin(), sheets_.end(), [&](const StyleSheet* s) { return s->ReferencesName(name); }))
            name = {};
        ShareKey key{parentChain, e.styledPseudo_, e.TypeName(), name, &e.classes_, e.ClassHash()};
        const std::size_t hash = ShareHash{}(key);
        if (std::uint32_t found = FindShared(key, hash); found != NoChain) {
            chain = found;
            // The pointer into shared_ is used only during this call; a later push_back may move
            // the entries.
            return Commit(e, shared_[found].style, &shared_[found]);
        }
        // The id is the index the new entry is about to get, so it must be taken before the push.
        chain = static_cast<std::uint32_t>(shared_.size());
        shared_.push_back({std::make_shared<const ComputedStyle>(MatchAndApply(e, parent))});
        InsertShared({hash, chain, key});
        return Commit(e, shared_.back().style, &shared_.back());
    }

    ComputedStyle MatchAndApply(Element& e, const ComputedStyle* parent) {
        // The sheets only propose candidates; a rule counts once its full selector has matched the
        // element and its surroundings.
        matches_.clear();
        for (std::uint32_t si = 0; si < sheets_.size(); ++si) {
            candidates_.clear();
            sheets_[si]->Candidates(e, candidates_);
            const auto& rules = sheets_[si]->Rules();
            for (auto& cand : candidates_) {
                const auto& rule = rules[cand.rule];
                const auto& sel = rule.selectors[cand.selector];
                if (sel.Matches(e)) matches_.push_back({sel.specificity, si, cand.rule, &rule});
            }
        }
        // Sorted from weakest to strongest, because the declarations are applied in this order and
        // the last one written wins.
        std::sort(matches_.begin(), matches_.end(), [](const Match& a, const Match& b) {
            if (a.specificity != b.specificity) return a.specificity < b.specificity;
            if (a.sheet != b.sheet) return a.sheet < b.sheet;
            return a.rule < b.rule;
        });
        ComputedStyle c;
        if (parent) c.InheritFrom(*parent);
        // Custom properties first, so that var() sees the element's own definitions.
        std::shared_ptr<CustomProperties> customs;
        auto defineCustom = [&](const Declaration& d) {
            // The inherited set is shared with the parent, so the first definition makes a copy to
            // write to. An element without definitions keeps the parent's pointer, which is what
            // makes the cache for var() hit.
            if (!customs) customs = std::make_shared<CustomProperties>(c.customProperties ? *c.customProperties : CustomProperties{});
            (*customs)[d.property] = d.value;
        };
        for (auto& m : matches_)
            for (auto& d : m.r->declarations)
                if (d.custom) defineCustom(d);
        for (auto& d : e.inline_.Declarations())
            if (d.custom) defineCustom(d);
        if (customs) c.customProperties = customs;
        // Inline declarations follow the matched rules and inline values come last, so each step
        // overrides the ones before it.
        for (auto& m : matches_)
            for (auto& d : m.r->declarations) ApplyDeclaration(c, d);
        for (auto& d : e.inline_.Declarations()) ApplyDeclaration(c, d);
        for (auto& v : e.inline_.Values()) c.Apply(v);
        return c;
    }

    // Makes the style the element's own and invalidates only what the difference from the old one
    // affects. A null shared means that the style belongs to this element alone.
    bool Commit(Element& e, const std::shared_ptr<const ComputedStyle>& style, Shared* shared = nullptr) {
        const ComputedStyle& c = *style;
        const ComputedStyle& old = *e.computed_;
        // Before the first styling there is no earlier result worth comparing with, so everything
        // counts as changed.
        bool first = !e.styled_;
        bool inheritedChanged = first || c.InheritedDiffers(old);
        const bool layoutChanged = first || c.LayoutDiffers(old);
        if (layoutChanged) {
            // Drops the text and measurement caches together with setting the flag; a cached size
            // from the old style would otherwise answer the next measurement.
            e.textCacheValid_ = false;
            e.layoutDirty_ = true;
            e.measureCount_ = e.measureNext_ = 0;
            layoutDirtied_ = true;
        }
        bool worldChanged = first || c.translateX != old.translateX || c.translateY != old.translateY ||
                            c.scale != old.scale || c.rotate != old.rotate;
        if (worldChanged) e.MarkWorldDirty();
        Transitions(e, c, first);
        if (e.computed_ != style) e.computed_ = style;  // the old style is read up to here
        // Has to follow the assignment of computed_, since CacheBox resolves the record from the
        // style the element now holds.
        if (layoutChanged) {
            // Elements sharing a style share its layout record too: resolved once, then copied.
            if (!shared) {
                LayoutEngine::CacheBox(e);
            } else if (!shared->boxReady) {
                LayoutEngine::CacheBox(e);
                shared->box = e.box_;
                shared->boxReady = true;
            } else {
                e.box_ = shared->box;
            }
        }
        e.MarkDirtyRepaint();
        return inheritedChanged;
    }

    // Starts, redirects or keeps transitions for opacity and translation. It must run while
    // computed_ still holds the old style, and the caller replaces it afterwards.
    void Transitions(Element& e, const ComputedStyle& c, bool first) {
        const ComputedStyle& old = *e.computed_;
        auto& ot = e.opacityTransition_;
        auto& tt = e.translateTransition_;
        const ComputedStyle& shown = e.ResolvedStyle();
        // Copied before resolved_ is overwritten below, so a redirected transition continues from
        // what is on screen. If opacity is at 0.5 on its way from 0 to 1 and the target becomes 0,
        // the new run starts at 0.5.
        float shownOpacity = shown.opacity;
        glm::vec2 shownTranslate{shown.translateX.value, shown.translateY.value};
        // Only the bare numbers are interpolated, which has no meaning between different units. A
        // change from 10 pixels to 50 percent therefore jumps.
        bool sameUnits = c.translateX.unit == old.translateX.unit && c.translateY.unit == old.translateY.unit;
        // Without a running transition what is shown is the target: no second copy.
        e.resolvedOwn_ = false;
        // The first style appears at once; there is no earlier state to animate from.
        if (first) {
            e.styled_ = true;
            ot.active = tt.active = false;
            return;
        }
        if (c.opacity != old.opacity) {
            auto timing = c.TransitionFor("opacity");
            ot.active = timing.has_value();
            if (timing) ot = {true, {shownOpacity, 0}, {c.opacity, 0}, 0, timing->duration, timing->delay, timing->easing};
        }
        glm::vec2 to{c.translateX.value, c.translateY.value};
        if (c.translateX != old.translateX || c.translateY != old.translateY) {
            auto timing = sameUnits ? c.TransitionFor("translate") : std::nullopt;
            tt.active = timing.has_value();
            if (timing) tt = {true, shownTranslate, to, 0, timing->duration, timing->delay, timing->easing};
        }
        // A transition of a property that did not change now may still be running, so both are
        // checked and the copy below is rebuilt from the new style.
        if (!ot.active && !tt.active) return;
        if (!e.resolved_) e.resolved_ = std::make_unique<ComputedStyle>();
        *e.resolved_ = c;
        e.resolvedOwn_ = true;
        if (ot.active) e.resolved_->opacity = ot.from.x + (ot.to.x - ot.from.x) * Evaluate(ot.easing, Progress(ot));
        if (tt.active) {
            glm::vec2 v = tt.from + (tt.to - tt.from) * Evaluate(tt.easing, Progress(tt));
            e.resolved_->translateX.value = v.x;
            e.resolved_->translateY.value = v.y;
        }
        // An element is listed once even when both of its transitions run; a second entry would
        // advance its time twice in a frame.
        if (std::find(panel_.transitioning_.begin(), panel_.transitioning_.end(), &e) == panel_.transitioning_.end())
            panel_.transitioning_.push_back(&e);
    }

public:
    // Stays at 0 during the delay and reaches 1 at the end: delay 0.5, duration 2 and elapsed 1.5
    // give 0.5. A duration of zero counts as finished at once, whatever the delay.
    static float Progress(const Element::Transition& t) {
        if (t.duration <= 0) return 1.0f;
        return std::clamp((t.elapsed - t.delay) / t.duration, 0.0f, 1.0f);
    }

private:
    Panel& panel_;
    std::vector<const StyleSheet*> sheets_;
    std::vector<StyleSheet::Candidate> candidates_;
    std::vector<Match> matches_;
    std::vector<StyleValue> values_;
    std::string scratch_;
    std::vector<Shared> shared_;  // by chain id
    // Chains by key: open addressing in a power-of-two table, as a pass holds a few dozen.
    struct ShareSlot {
        std::size_t hash = 0;
        std::uint32_t chain = NoChain;
        ShareKey key{};
    };
    std::vector<ShareSlot> slots_;
    std::size_t slotsUsed_ = 0;
    // The table index uses only the low bits of the hash, so the higher bits are folded into them
    // first.
    static std::size_t Spread(std::size_t h) { return h ^ (h >> 29) ^ (h >> 47); }
    // Probes from the key's home slot up to the first empty one. The search ends because
    // InsertShared keeps at least half of the slots empty.
    std::uint32_t FindShared(const ShareKey& key, std::size_t hash) const {
        if (slots_.empty()) return NoChain;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Spread(hash) & mask;; i = (i + 1) & mask) {
            const ShareSlot& s = slots_[i];
            if (s.chain == NoChain) return NoChain;
            if (s.hash == hash && s.key == key) return s.chain;
        }
    }
    // Expects a free slot and does not look for an equal key; callers insert a key only after
    // FindShared has missed it.
    void Place(const ShareSlot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Spread(slot.hash) & mask;
        while (slots_[i].chain != NoChain) i = (i + 1) & mask;
        slots_[i] = slot;
    }
    void InsertShared(const ShareSlot& slot) {
        // Keeps the table at most half full: 16 slots take eight entries, and the ninth makes it
        // 32. The first insertion goes from no slots to 16. Old entries are placed anew because
        // their positions depend on the table size.
        if ((slotsUsed_ + 1) * 2 > slots_.size()) {
            std::vector<ShareSlot> old = std::move(slots_);
            slots_.assign(std::max<std::size_t>(16, old.size() * 2), ShareSlot{});
            for (const ShareSlot& s : old)
                if (s.chain != NoChain) Place(s);
        }
        Place(slot);
        ++slotsUsed_;
    }
    std::uint32_t nextChain_ = 0;
    bool layoutDirtied_ = false;  // by the last Commit
};

// ---------------------------------------------------------------- panel

float PanelSettings::ComputeScale(glm::vec2 screen, float pixelRatio) const {
    if (!(pixelRatio >= 1.0f)) pixelRatio = 1.0f;  // also catches NaN
    switch (scaleMode) {
        case ScaleMode::ConstantPixelSize: return scale > 0 ? scale : 1.0f;
        case ScaleMode::ConstantPhysicalSize: return (scale > 0 ? scale : 1.0f) * pixelRatio;
        case ScaleMode::ScaleWithScreenSize: {
            // Guards the divisions and powers below, which need positive sizes.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
            float m = std::clamp(match, 0.0f, 1.0f);
            // Blends the two ratios geometrically; match 0 follows the width alone and 1 the
            // height alone. A 3840 by 1080 screen with a 1920 by 1080 reference and match 0.5
            // gives the square root of 2, about 1.41.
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
    // Cuts every element's link to the panel before the tree is freed, while the other members are
    // still alive.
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
    // Compares sheets by pointer, so a resize does not restyle the tree unless another theme was
    // set.
    if (settings_.themeStyleSheet != appliedTheme_) {
        appliedTheme_ = settings_.themeStyleSheet;
        root_->MarkStyleDirty(true);
    }
}

void Panel::SetScale(float scale) {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0f;
    scale_ = scale;
    // Layout works in panel units: a screen 1920 pixels wide at scale 2 is 960 units wide. Layout
    // is dirtied only when that size changes.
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
    // Recorded as applied at once, so ApplySettings sees no difference later. The restyle happens
    // even if the same sheet is set again.
    appliedTheme_ = settings_.themeStyleSheet;
    root_->MarkStyleDirty(true);
}

bool Panel::NeedsUpdate() const { return styleDirty_ || layoutDirty_ || worldDirty_ || !transitioning_.empty(); }

void Panel::Update(float dt) {
    // Transitions go first so that their new values reach the world transforms in the same call.
    AdvanceTransitions(dt);
    ValidateLayout();
}

bool Panel::AdvanceTransitions(float dt) {
    if (transitioning_.empty()) return false;
    auto list = transitioning_;
    for (Element* e : list) {
        auto step = [&](Element::Transition& t) {
            if (!t.active) return;
            t.elapsed += std::max(0.0f, dt);
            if (StyleEngine::Progress(t) >= 1.0f) t.active = false;
        };
        // Read before stepping: the step that ends the movement must still dirty the transform, or
        // the element would stop just short of its target.
        const bool moving = e->translateTransition_.active;
        step(e->opacityTransition_);
        step(e->translateTransition_);
        auto& ot = e->opacityTransition_;
        auto& tt = e->translateTransition_;
        // A finished transition takes the exact target from the computed style and not the last
        // interpolated value.
        e->resolved_->opacity = ot.active ? ot.from.x + (ot.to.x - ot.from.x) * Evaluate(ot.easing, StyleEngine::Progress(ot))
                                         : e->computed_->opacity;
        if (tt.active) {
            glm::vec2 v = tt.from + (tt.to - tt.from) * Evaluate(tt.easing, StyleEngine::Progress(tt));
            e->resolved_->translateX.value = v.x;
            e->resolved_->translateY.value = v.y;
        } else {
            e->resolved_->translateX = e->computed_->translateX;
            e->resolved_->translateY = e->computed_->translateY;
        }
        if (!ot.active && !tt.active) e->resolvedOwn_ = false;  // shown is the target again
        if (moving) e->MarkWorldDirty();
        e->MarkDirtyRepaint();
    }
    std::erase_if(transitioning_, [](Element* e) { return !e->opacityTransition_.active && !e->translateTransition_.active; });
    return true;
}

void Panel::UpdateStyles() {
    if (!styleDirty_) return;
    // Cleared before the run, so that a mark made while it is under way is not lost.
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
            // The engine lives for one pass. What must survive is stored in the elements, and the
            // list of changes belongs to the panel.
            LayoutEngine engine(stats_, geometryChanges_);
            engine.Run(*root_, size_);
            worldDirty_ = true;
            auto views = scrollViews_;
            // Scroll handlers may remove other views; a removed view has unregistered itself.
            for (ScrollView* v : views)
                if (std::find(scrollViews_.begin(), scrollViews_.end(), v) != scrollViews_.end()) v->AfterLayout();
        }
        // Brings transforms up to date before geometry events go out, so handlers see current
        // positions.
        if (worldDirty_) UpdateWorld();
        if (geometryChanges_.empty()) break;
        std::vector<std::pair<Element*, Rect>> changes;
        // Handlers may lead to another validation, for example through Pick, which fills
        // geometryChanges_ again. The list being walked must therefore be a separate one.
        changes.swap(geometryChanges_);
        // A handler may destroy other changed elements; they get no event. Until the first
        // handler runs every element is alive, so their lives are taken only from there on
        // (most passes change elements nobody listens to).
        std::vector<std::weak_ptr<const void>> lives;
        // Index of the first change whose element has callbacks; lives holds entries from there
        // on. With five changes and the first listener at 2, lives has three entries and change 4
        // uses lives[2].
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
        // Ends early once nothing is dirty. What is still dirty after the fourth round keeps its
        // flag and waits for the next call.
        if (!styleDirty_ && !layoutDirty_ && !worldDirty_) break;
    }
}

void Panel::WorldPass(Element& e, const glm::mat3& parent, bool force) {
    // A moved parent moves everything below it, so force is handed down. Otherwise only branches
    // marked as holding a dirty descendant are entered.
    force = force || e.worldDirty_;
    if (!force && !e.descendantWorldDirty_) return;
    e.worldDirty_ = e.descendantWorldDirty_ = false;
    const glm::mat3* base = &e.world_;
    if (force) {
        // The resolved style is used, so running transitions show up here without a new layout.
        const auto& s = e.ResolvedStyle();
        const Rect& r = e.layout_;
        glm::vec2 t{s.translateX.Resolve(r.width), s.translateY.Resolve(r.height)};
        // A translation that does not resolve counts as none; left undefined it would spoil the
        // matrix of the whole subtree.
        if (!IsDefined(t.x)) t.x = 0;
        if (!IsDefined(t.y)) t.y = 0;
        glm::vec2 origin = glm::vec2(r.x, r.y) + t + e.scrollShift_;
        // glm takes matrices column by column, so the last three numbers are the translation.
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
            // Read from right to left: move the centre to the origin, scale, rotate, move it back.
            // In a 100 by 40 box at scale 2, the corner at 0,0 becomes -50,-20, then -100,-40, and
            // ends at -50,-20.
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
    // Clipping hides children outside the box from picking too. Without it, a child reaching
    // beyond its parent can still be hit.
    if (s.overflow == Overflow::Hidden && !inside) return nullptr;
    auto& kids = e.HierarchyChildren();
    Element* hit = nullptr;
    // Goes from the last child to the first, so among overlapping siblings the later one wins, and
    // children win over their parent.
    for (std::size_t i = kids.size(); i-- > 0;) {
        if (Element* h = PickIn(*kids[i], p, all)) {
            if (!all) return h;
            if (!hit) hit = h;
        }
    }
    if (hit) return hit;
    // Picking mode and visibility rule out only the element itself; its children have been tried
    // by now.
    if (inside && e.GetPickingMode() == PickingMode::Position && s.visibility == Visibility::Visible) {
        if (all) all->push_back(&e);
        return &e;
    }
    return nullptr;
}
}  // namespace

Element* Panel::Pick(glm::vec2 point) {
    // Picking needs current rectangles and transforms. Validation can send events, so handlers may
    // run inside this call and change the tree or the pointer state.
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
    // Local to the target, and not recomputed for the ancestors that the event passes through.
    e->localPosition = target->WorldToLocal(position);
    e->deltaPosition = delta;
    // Touch ids are the finger id plus one, so id 1 is finger 0.
    e->isPrimary = pointerId == MousePointerId || pointerId == 1;
    e->pointerType = pointerId == MousePointerId ? "mouse" : "touch";
    e->target = target;
    Dispatch(*e);
}

Element* Panel::PointerTarget(int pointerId, glm::vec2 position) {
    auto& s = pointers_[pointerId];
    // A capturing element receives the pointer wherever it is, without picking.
    if (s.capture) return s.capture;
    return Pick(position);
}

Element* Panel::HoveredElement(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.hovered;
}

// An element counts as active while it or one of its descendants is pressed by any pointer.
bool Panel::IsActive(const Element& e) const {
    for (auto& [id, s] : pointers_)
        if (s.downTarget && (s.downTarget == &e || e.IsAncestorOf(*s.downTarget))) return true;
    return false;
}

void Panel::RestyleChain(Element* e) {
    // Pressed state covers all ancestors, as in IsActive, so the whole chain has to be restyled
    // when a press begins or ends.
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
    // Set before any event is sent, so handlers that ask for the hovered element get the new one.
    s.hovered = now;
    if (pointerId == MousePointerId) {
        // Elements on both chains stay hovered and are left alone. Going from B to C inside a
        // common parent A restyles B and C, but not A, and sends leave and enter events to those
        // two only.
        for (Element* e : oldChain)
            if (!in(newChain, e)) e->MarkStyleDirty(true);
        for (Element* e : newChain)
            if (!in(oldChain, e)) e->MarkStyleDirty(true);
    }
    // The handlers below may erase or alter the entry behind s, so the events are filled from a
    // copy.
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
    // The first known position has nothing to be compared with and reports no movement.
    glm::vec2 delta = s.known ? position - s.position : glm::vec2(0.0f);
    s.position = position;
    s.known = true;
    // Hover follows what is really under the pointer, even during a capture; only the move event
    // goes to the capturing element.
    UpdateHover(pointerId, Pick(position), position);
    // Looked up again, because handlers run by UpdateHover may have changed the entry.
    PointerState copy = pointers_[pointerId];
    SendPointer<PointerMoveEvent>(PointerTarget(pointerId, position), copy, pointerId, -1, position, delta);
}

void Panel::PointerDown(glm::vec2 position, int button, int pointerId) {
    // Keeps the shift below within the positive range of a 32-bit int.
    if (button < 0 || button > 30) return;
    {
        auto& s = pointers_[pointerId];
        s.position = position;
        s.known = true;
    }
    UpdateHover(pointerId, Pick(position), position);
    Element* target = PointerTarget(pointerId, position);
    auto& s = pointers_[pointerId];
    // Only the first button of a press sets the pressed element and moves focus; further buttons
    // just add their bit.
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
// A cancel releases button 0 and still sends a pointer-up event, but no click.
void Panel::PointerCancel(glm::vec2 position, int pointerId) { Release(position, 0, pointerId, false); }

void Panel::Release(glm::vec2 position, int button, int pointerId, bool click) {
    if (button < 0 || button > 30) return;
    // A release without a press seen here (synthetic, or pressed outside the panel) is still reported.
    auto& s0 = pointers_[pointerId];
    s0.position = position;
    s0.known = true;
    Element* target = PointerTarget(pointerId, position);
    // May differ from target during a capture. The click further down is decided by what lies
    // under the pointer, not by who captured it.
    Element* under = Pick(position);
    auto& s = pointers_[pointerId];
    s.pressedButtons &= ~(1 << button);
    Element* down = s.downTarget;
    // Only when the last button is released does the press end and the pressed look go away.
    if (s.pressedButtons == 0) {
        s.downTarget = nullptr;
        RestyleChain(down);
    }
    PointerState copy = s;
    // Lives are taken before the pointer-up event, as its handlers may destroy either element.
    const std::weak_ptr<const void> downLife = down ? down->Life() : std::weak_ptr<const void>();
    const std::weak_ptr<const void> underLife = under ? under->Life() : std::weak_ptr<const void>();
    SendPointer<PointerUpEvent>(target, copy, pointerId, button, position, {});
    // A click goes to the nearest element that contains both the press and the release
    // (when pointer-up handlers left both in place).
    if (click && down && under && !downLife.expired() && !underLife.expired()) {
        // Climbs from the pressed element until it contains the release point's element. Pressing
        // a button's label and releasing on its icon clicks the button.
        Element* common = down;
        while (common && common != under && !common->IsAncestorOf(*under)) common = common->Parent();
        if (common && common->GetPanel() == this) {
            PointerState c2 = pointers_[pointerId];
            SendPointer<ClickEvent>(common, c2, pointerId, button, position, {});
        }
    }
    // A lifted finger hovers over nothing, so leave events are sent and its entry is dropped,
    // unless it is still captured. The mouse keeps its entry between clicks.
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
    // Until the mouse has been seen, a position of 0,0 is taken as no input yet, so no hover
    // starts at the corner.
    if (!ms.known ? mouse != glm::vec2(0.0f) : mouse != ms.position) PointerMove(mouse, MousePointerId);
    // All presses are handled before the releases, so a press and release within one frame still
    // make a click.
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
                // The move comes first so that enter and over events precede the press and the
                // position is known.
                PointerMove(p, id);
                PointerDown(p, 0, id);
                break;
            case Input::TouchPhase::Moved: PointerMove(p, id); break;
            case Input::TouchPhase::Ended: PointerUp(p, 0, id); break;
            case Input::TouchPhase::Canceled: PointerCancel(p, id); break;
            case Input::TouchPhase::Stationary: break;
        }
    }
    // Text is sent before key presses; both go to the focused element and are dropped without one.
    if (!Input::InputString().empty()) TextInput(Input::InputString());
    for (int k = static_cast<int>(Input::Key::None) + 1; k < static_cast<int>(Input::Key::Count); ++k)
        if (Input::GetKeyDown(static_cast<Input::Key>(k))) KeyDown(static_cast<Input::Key>(k));
}

void Panel::CapturePointer(Element& element, int pointerId) {
    // An element of another panel, or of none, is refused; OnElementDetached here could not clear
    // such a pointer later.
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
    // Set before the focus-out event, so its handlers already see the new focus.
    focused_ = element;
    if (old) {
        old->MarkStyleDirty(true);
        auto e = FocusOutEvent::GetPooled();
        e->relatedTarget = element;
        e->target = old;
        Dispatch(*e);
    }
    // The focus-out handlers may have moved the focus on or removed the element, which clears
    // focused_. Comparing first avoids touching an element that is gone.
    if (element && focused_ == element) {
        element->MarkStyleDirty(true);
        auto e = FocusInEvent::GetPooled();
        e->relatedTarget = old;
        e->target = element;
        Dispatch(*e);
    }
}

void Panel::RegisterScrollView(ScrollView* view, bool add) {
    // Removed first in either case, so registering a view twice leaves one entry.
    std::erase(scrollViews_, view);
    if (add) scrollViews_.push_back(view);
}

void Panel::OnElementDetached(Element& e) {
    drawStructureDirty_ = true;
    if (focused_ == &e) focused_ = nullptr;
    for (auto& [id, s] : pointers_) {
        // Hover falls back to the parent while that is still in this panel, so the next move can
        // still send leave events to the remaining ancestors.
        if (s.hovered == &e) s.hovered = e.Parent() && e.Parent()->GetPanel() == this ? e.Parent() : nullptr;
        if (s.downTarget == &e) s.downTarget = nullptr;
        if (s.capture == &e) s.capture = nullptr;
    }
    std::erase(transitioning_, &e);
    // Covers only changes not yet being sent; ValidateLayout guards the list it has swapped out by
    // checking lives.
    std::erase_if(geometryChanges_, [&](auto& p) { return p.first == &e; });
}

}  // namespace UI
