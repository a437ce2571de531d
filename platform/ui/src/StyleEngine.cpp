/*
 * Computes the style of each element that needs it, walking the tree from parents to children. For
 * a dirty element it matches the sheets in scope, applies declarations from weakest to strongest,
 * and commits the result, which marks only what actually changed. Elements whose keys are equal
 * share one computed style, found through a small hash table that serves a single run. The sheet
 * list grows and shrinks with the walk, so it always describes the current scope. Transitions
 * start during a commit and are moved on separately by AdvanceTransitions.
 */
#include "StyleEngine.h"

#include <algorithm>

#include "LayoutEngine.h"

namespace UI {

// Sheets are listed from weakest to strongest: default, theme, the panel's own, then those Visit
// adds for single elements. A later place in the list wins at equal specificity. The root is
// visited with NoChain and therefore never shares its style.
void StyleEngine::Run(Element& root) {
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

// Returns whether layout was dirtied here or below, which is how the news climbs to the parents.
// `force` restyles an element even when its own flag is clear.
bool StyleEngine::Visit(Element& e, const ComputedStyle* parent, bool force, std::uint32_t parentChain, bool parentEnabled) {
    bool inheritedChanged = false;
    // Stays NoChain when the element is not restyled or cannot share. Its children then get a
    // fresh scope id and can share only within that scope.
    std::uint32_t chain = NoChain;
    const bool enabled = parentEnabled && e.enabledSelf_;
    layoutDirtied_ = false;
    if (force || e.styleDirty_) inheritedChanged = Restyle(e, parent, parentChain, chain, enabled);
    // Copied now because visiting the children overwrites the member.
    bool layoutDirtied = layoutDirtied_;
    // A subtree mark or a change in inherited values restyles all children. A dirty descendant
    // alone only leads the walk down to it.
    bool childForce = force || e.styleSubtreeDirty_ || inheritedChanged;
    bool visitChildren = childForce || e.descendantStyleDirty_;
    e.styleDirty_ = e.styleSubtreeDirty_ = e.descendantStyleDirty_ = false;
    if (visitChildren) {
        // The element's sheets apply to its descendants only: they are added after it was styled
        // and cut off at this mark afterwards.
        std::size_t mark = sheets_.size();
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
        // A child's new layout makes this element's cached measurements stale. When Commit already
        // dirtied this element, that has been done.
        if (childDirtied && !layoutDirtied) {
            e.layoutDirty_ = true;
            e.measureCount_ = e.measureNext_ = 0;
            layoutDirtied = true;
        }
    }
    return layoutDirtied;
}

// Only hints to the processor, one per 64 bytes from the start of the element to styledPseudo_, so
// results do not depend on it. A field placed after styledPseudo_ may not be covered.
void StyleEngine::Prefetch(const Element& e) {
    const char* p = reinterpret_cast<const char*>(&e);
    const char* end = reinterpret_cast<const char*>(&e.styledPseudo_);
    for (; p < end; p += 64) __builtin_prefetch(p);
    __builtin_prefetch(end);
}

// Custom properties are skipped because MatchAndApply has defined them beforehand. A value that
// uses var() is substituted and parsed once per set of custom properties and kept in the
// declaration. A failure is kept as well, as an empty list, so it is not tried again for the same
// set.
void StyleEngine::ApplyDeclaration(ComputedStyle& c, const Declaration& d) {
    if (d.custom) return;
    if (!d.usesVar) {
        for (auto& v : d.values) c.Apply(v);
        return;
    }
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

bool StyleEngine::Restyle(Element& e, const ComputedStyle* parent, std::uint32_t parentChain, std::uint32_t& chain, bool enabled) {
    ++panel_.stats_.styled;
    // Parents are styled first, so their recorded states are current when selectors look up the tree.
    e.styledPseudo_ = e.PseudoStates(enabled);
    // Inline styles belong to one element, so such an element gets a style of its own.
    if (parentChain == NoChain || !e.inline_.Empty()) return Commit(e, std::make_shared<const ComputedStyle>(MatchAndApply(e, parent)));
    // A name that no sheet in scope mentions cannot affect matching. Leaving it out lets "row1"
    // and "row2" share a style.
    std::string_view name = e.GetName();
    if (!name.empty() && std::none_of(sheets_.begin(), sheets_.end(), [&](const StyleSheet* s) { return s->ReferencesName(name); }))
        name = {};
    // Points at the element's class list instead of copying it, so that list must stay in place
    // and unchanged until the run ends.
    ShareKey key{parentChain, e.styledPseudo_, e.TypeName(), name, &e.classes_, e.ClassHash()};
    const std::size_t hash = ShareHash{}(key);
    if (std::uint32_t found = FindShared(key, hash); found != NoChain) {
        // The index of the shared style is also the scope id for the children. Two list items with
        // equal keys thus give their labels the same parent chain, and the labels can share in
        // turn.
        chain = found;
        return Commit(e, shared_[found].style, &shared_[found]);
    }
    // Taken before the push, so it is the index the new entry will have.
    chain = static_cast<std::uint32_t>(shared_.size());
    shared_.push_back({std::make_shared<const ComputedStyle>(MatchAndApply(e, parent))});
    InsertShared({hash, chain, key});
    return Commit(e, shared_.back().style, &shared_.back());
}

// Selectors decide which rules match, sorting decides their order, and applying them in that order
// lets the stronger overwrite the weaker.
ComputedStyle StyleEngine::MatchAndApply(Element& e, const ComputedStyle* parent) {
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
    // Ascending, so the strongest comes last. Specificity counts before the sheet: a more specific
    // rule in the first sheet beats a weaker one in the last.
    std::sort(matches_.begin(), matches_.end(), [](const Match& a, const Match& b) {
        if (a.specificity != b.specificity) return a.specificity < b.specificity;
        if (a.sheet != b.sheet) return a.sheet < b.sheet;
        return a.rule < b.rule;
    });
    ComputedStyle c;
    if (parent) c.InheritFrom(*parent);
    // Custom properties first, so that var() sees the element's own definitions.
    std::shared_ptr<CustomProperties> customs;
    // The inherited set is copied at the first definition, as the parent and others still use it.
    // An element that defines nothing keeps the parent's set, and with it the values cached for
    // var().
    auto defineCustom = [&](const Declaration& d) {
        if (!customs) customs = std::make_shared<CustomProperties>(c.customProperties ? *c.customProperties : CustomProperties{});
        (*customs)[d.property] = d.value;
    };
    for (auto& m : matches_)
        for (auto& d : m.r->declarations)
            if (d.custom) defineCustom(d);
    for (auto& d : e.inline_.Declarations())
        if (d.custom) defineCustom(d);
    if (customs) c.customProperties = customs;
    for (auto& m : matches_)
        for (auto& d : m.r->declarations) ApplyDeclaration(c, d);
    // Inline declarations come after all matched rules and so win whatever the specificity;
    // directly set values come last of all.
    for (auto& d : e.inline_.Declarations()) ApplyDeclaration(c, d);
    for (auto& v : e.inline_.Values()) c.Apply(v);
    return c;
}

// Stores a style and marks only what differs from the old one. Returns whether inherited values
// changed, which tells Visit to restyle the children.
bool StyleEngine::Commit(Element& e, const std::shared_ptr<const ComputedStyle>& style, Shared* shared) {
    const ComputedStyle& c = *style;
    const ComputedStyle& old = *e.computed_;
    // An element never styled before has no meaningful old style, so everything counts as changed.
    bool first = !e.styled_;
    bool inheritedChanged = first || c.InheritedDiffers(old);
    const bool layoutChanged = first || c.LayoutDiffers(old);
    if (layoutChanged) {
        e.textCacheValid_ = false;
        e.layoutDirty_ = true;
        e.measureCount_ = e.measureNext_ = 0;
        layoutDirtied_ = true;
    }
    bool worldChanged = first || c.translateX != old.translateX || c.translateY != old.translateY ||
                        c.scale != old.scale || c.rotate != old.rotate;
    if (worldChanged) e.MarkWorldDirty();
    // Must run before the new style is stored, because it compares against the old one and starts
    // from what is currently shown.
    Transitions(e, c, first);
    if (e.computed_ != style) e.computed_ = style;  // the old style is read up to here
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

void StyleEngine::Transitions(Element& e, const ComputedStyle& c, bool first) {
    const ComputedStyle& old = *e.computed_;
    auto& ot = e.opacityTransition_;
    auto& tt = e.translateTransition_;
    // What is on screen now, which may be halfway through a transition. If opacity is at 0.5 on
    // its way to 1 and the target becomes 0, the new transition runs from 0.5 without a jump. The
    // values are copied because resolved_ is overwritten below.
    const ComputedStyle& shown = e.ResolvedStyle();
    float shownOpacity = shown.opacity;
    glm::vec2 shownTranslate{shown.translateX.value, shown.translateY.value};
    // Only the numbers are blended, so a change between units cannot be animated and takes effect
    // at once.
    bool sameUnits = c.translateX.unit == old.translateX.unit && c.translateY.unit == old.translateY.unit;
    // Without a running transition what is shown is the target: no second copy.
    e.resolvedOwn_ = false;
    // The first style appears directly, with no transition from the defaults.
    if (first) {
        e.styled_ = true;
        ot.active = tt.active = false;
        return;
    }
    // A transition restarts only when its target changes; restyling for another reason leaves its
    // progress alone.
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
    // An element whose transitions were just switched off may still be in the panel's list; the
    // next AdvanceTransitions drops it.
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
    // Listed once only, or each frame would advance its time twice.
    if (std::find(panel_.transitioning_.begin(), panel_.transitioning_.end(), &e) == panel_.transitioning_.end())
        panel_.transitioning_.push_back(&e);
}

// With a delay of 1 and a duration of 2, elapsed 0.5 gives 0, 2 gives 0.5 and 3 gives 1. A zero
// duration is finished at once, whatever the delay, and avoids a division by zero.
float StyleEngine::Progress(const Element::Transition& t) {
    if (t.duration <= 0) return 1.0f;
    return std::clamp((t.elapsed - t.delay) / t.duration, 0.0f, 1.0f);
}

// Probes slot after slot from the hash's place until the key or an empty slot turns up.
// InsertShared keeps at least half the slots empty, so the loop ends.
std::uint32_t StyleEngine::FindShared(const ShareKey& key, std::size_t hash) const {
    if (slots_.empty()) return NoChain;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Spread(hash) & mask;; i = (i + 1) & mask) {
        const ShareSlot& s = slots_[i];
        if (s.chain == NoChain) return NoChain;
        // Comparing the stored hash first avoids most full key comparisons.
        if (s.hash == hash && s.key == key) return s.chain;
    }
}

// Does not look for an equal key: Restyle inserts only after FindShared found none.
void StyleEngine::Place(const ShareSlot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Spread(slot.hash) & mask;
    while (slots_[i].chain != NoChain) i = (i + 1) & mask;
    slots_[i] = slot;
}

void StyleEngine::InsertShared(const ShareSlot& slot) {
    // Grows before the table is more than half full: 16 slots hold 8 entries, and the ninth, as 18
    // > 16, doubles it to 32. Sizes stay powers of two, which the mask needs, and entries are
    // placed anew because their slots depend on it.
    if ((slotsUsed_ + 1) * 2 > slots_.size()) {
        std::vector<ShareSlot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(16, old.size() * 2), ShareSlot{});
        for (const ShareSlot& s : old)
            if (s.chain != NoChain) Place(s);
    }
    Place(slot);
    ++slotsUsed_;
}

// Expects each listed element to have resolved_, which Transitions creates before listing it.
// Returns false only when there was nothing to advance.
bool StyleEngine::AdvanceTransitions(std::vector<Element*>& transitioning, float dt) {
    if (transitioning.empty()) return false;
    auto list = transitioning;
    for (Element* e : list) {
        auto step = [&](Element::Transition& t) {
            if (!t.active) return;
            // A negative dt counts as zero, so time never runs backwards.
            t.elapsed += std::max(0.0f, dt);
            if (Progress(t) >= 1.0f) t.active = false;
        };
        // Read before the step, so the frame in which the move ends still updates the world
        // position.
        const bool moving = e->translateTransition_.active;
        step(e->opacityTransition_);
        step(e->translateTransition_);
        auto& ot = e->opacityTransition_;
        auto& tt = e->translateTransition_;
        e->resolved_->opacity = ot.active ? ot.from.x + (ot.to.x - ot.from.x) * Evaluate(ot.easing, Progress(ot))
                                         : e->computed_->opacity;
        if (tt.active) {
            glm::vec2 v = tt.from + (tt.to - tt.from) * Evaluate(tt.easing, Progress(tt));
            e->resolved_->translateX.value = v.x;
            e->resolved_->translateY.value = v.y;
        } else {
            // Takes the unit along with the value, so the element ends exactly on its target.
            e->resolved_->translateX = e->computed_->translateX;
            e->resolved_->translateY = e->computed_->translateY;
        }
        if (!ot.active && !tt.active) e->resolvedOwn_ = false;  // shown is the target again
        if (moving) e->MarkWorldDirty();
        e->MarkDirtyRepaint();
    }
    std::erase_if(transitioning, [](Element* e) { return !e->opacityTransition_.active && !e->translateTransition_.active; });
    return true;
}

}  // namespace UI
