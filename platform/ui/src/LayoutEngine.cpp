/*
 * Computes flexbox rectangles for an element tree with one recursive function that runs in two
 * modes: measuring returns a border-box size, laying out also places the children. Run enters at
 * the root with a definite size. Each level gathers its in-flow children as items, finds their
 * base sizes, breaks them into lines, flexes them along the main axis, settles cross sizes, then
 * recurses to place them. Lengths come from the box record filled by CacheBox, so that record must
 * be refreshed after a style change and before layout. Scratch lists are kept per recursion depth
 * and reused between siblings.
 */
#include "LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UI {
namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();

// Two NaNs count as equal here, which plain == denies. Without this a measurement keyed by an
// undefined size would miss its own cache entry on every lookup.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
float Res0(const Length& l, float base) {
    float v = l.Resolve(base);
    return IsDefined(v) ? v : 0.0f;
}
float ResMin(const Length& l, float base) { return Res0(l, base); }
// A maximum that does not resolve becomes infinity, so the std::min in Clamp leaves the value
// alone.
float ResMax(const Length& l, float base) {
    float v = l.Resolve(base);
    return IsDefined(v) ? v : Inf;
}
// An undefined value passes through, so the caller can still tell that the size has to be
// measured. When the limits cross, the lower one wins: Clamp(50, 80, 60) first gives 50, then 80.
float Clamp(float v, float lo, float hi) {
    if (!IsDefined(v)) return v;
    return std::max(lo, std::min(v, hi));
}
bool IsRow(FlexDirection d) { return d == FlexDirection::Row || d == FlexDirection::RowReverse; }
bool IsReverse(FlexDirection d) { return d == FlexDirection::RowReverse || d == FlexDirection::ColumnReverse; }

struct Insets {
    float l, t, r, b;
};
// Padding plus border for each side. Percentages of all four sides, top and bottom too, resolve
// against the owner's width: a 10% top padding under a 200 wide owner is 20 whatever the height.
Insets BoxInsets(const ComputedStyle& s, float ownerW) {
    return {Res0(s.paddingLeft, ownerW) + s.borderLeftWidth, Res0(s.paddingTop, ownerW) + s.borderTopWidth,
            Res0(s.paddingRight, ownerW) + s.borderRightWidth, Res0(s.paddingBottom, ownerW) + s.borderBottomWidth};
}

struct Margins {
    float l, t, r, b;
};
struct Limits {
    float minW, maxW, minH, maxH;  // before the box's own insets are taken into account
};

}  // namespace

void LayoutEngine::CacheBox(Element& e) {
    const ComputedStyle& s = *e.computed_;
    auto& b = e.box_;
    b.width = s.width, b.height = s.height, b.flexBasis = s.flexBasis;
    b.left = s.left, b.top = s.top, b.right = s.right, b.bottom = s.bottom;
    b.flexGrow = s.flexGrow, b.flexShrink = s.flexShrink;
    b.display = s.display, b.position = s.position, b.flexDirection = s.flexDirection, b.flexWrap = s.flexWrap;
    b.justifyContent = s.justifyContent, b.alignItems = s.alignItems, b.alignSelf = s.alignSelf;
    const Length* lengths[] = {&s.paddingLeft, &s.paddingTop, &s.paddingRight, &s.paddingBottom,
                               &s.marginLeft,  &s.marginTop,  &s.marginRight,  &s.marginBottom,
                               &s.minWidth,    &s.minHeight,  &s.maxWidth,     &s.maxHeight};
    // With no percentage among these twelve lengths they resolve the same against any base, so
    // they can be resolved once here. Width, height, flex basis and the four offsets are not in
    // the list; they stay unresolved lengths in the record.
    b.fixed = std::none_of(std::begin(lengths), std::end(lengths),
                           [](const Length* l) { return l->unit == Length::Unit::Percent; });
    // The resolved arrays keep whatever they held before, so readers have to test fixed first, as
    // InsetsOf, MarginsOf and LimitsOf do.
    if (!b.fixed) return;
    const Insets in = BoxInsets(s, 0.0f);
    b.inset[0] = in.l, b.inset[1] = in.t, b.inset[2] = in.r, b.inset[3] = in.b;
    b.margin[0] = Res0(s.marginLeft, 0), b.margin[1] = Res0(s.marginTop, 0);
    b.margin[2] = Res0(s.marginRight, 0), b.margin[3] = Res0(s.marginBottom, 0);
    b.minW = ResMin(s.minWidth, 0), b.minH = ResMin(s.minHeight, 0);
    b.maxW = ResMax(s.maxWidth, 0), b.maxH = ResMax(s.maxHeight, 0);
}

namespace {
// Templates so that the private cache type need not be named here.
template <class B>
Insets InsetsOf(const B& b, const ComputedStyle& s, float base) {
    return b.fixed ? Insets{b.inset[0], b.inset[1], b.inset[2], b.inset[3]} : BoxInsets(s, base);
}
template <class B>
Margins MarginsOf(const B& b, const ComputedStyle& s, float base) {
    if (b.fixed) return {b.margin[0], b.margin[1], b.margin[2], b.margin[3]};
    return {Res0(s.marginLeft, base), Res0(s.marginTop, base), Res0(s.marginRight, base), Res0(s.marginBottom, base)};
}
template <class B>
Limits LimitsOf(const B& b, const ComputedStyle& s, float baseW, float baseH) {
    if (b.fixed) return {b.minW, b.maxW, b.minH, b.maxH};
    return {ResMin(s.minWidth, baseW), ResMax(s.maxWidth, baseW), ResMin(s.minHeight, baseH), ResMax(s.maxHeight, baseH)};
}
}  // namespace

// Grows the four pools together. Compute indexes the other three without a check of its own, so it
// has to call this before touching them at a new depth.
std::vector<LayoutEngine::Item>& LayoutEngine::Items(int depth) {
    if (static_cast<int>(pool_.size()) <= depth) {
        pool_.resize(static_cast<std::size_t>(depth) + 1);
        absPool_.resize(static_cast<std::size_t>(depth) + 1);
        linePool_.resize(static_cast<std::size_t>(depth) + 1);
        lineCrossPool_.resize(static_cast<std::size_t>(depth) + 1);
    }
    return pool_[static_cast<std::size_t>(depth)];
}

void LayoutEngine::Prefetch(const Element& e) {
    // What a layout visit reads: from the text (its length) to the text cache.
    const char* p = reinterpret_cast<const char*>(&e.text_);
    // The range depends on the declaration order in Element: text_ must come before
    // textCacheValid_, and fields that layout reads should stay between them.
    const char* end = reinterpret_cast<const char*>(&e.textCacheValid_);
    for (; p < end; p += 64) __builtin_prefetch(p);
    // Steps of 64 from an unaligned start can miss the last cache line. With text_ at 60 and the
    // end at 130, the loop touches 60 and 124, but 130 lies in the line that starts at 128.
    __builtin_prefetch(end);
}

// Writes a rectangle only when it differs, so an unchanged element produces no geometry event and
// no new world transform.
void LayoutEngine::SetRect(Element& n, const Rect& r) {
    if (n.layout_ == r) return;
    // The old rectangle is saved before it is overwritten, because the geometry event built from
    // this list reports both.
    changes_.emplace_back(&n, n.layout_);
    n.layout_ = r;
    n.MarkWorldDirty();
}

// The window size goes in as a fixed size, so the root's own width, height and limits have no say.
// Compute does not set the rectangle of the element it is given, its caller does, hence the
// SetRect here.
void LayoutEngine::Run(Element& root, glm::vec2 size) {
    Compute(root, size.x, size.y, size.x, size.y, Undefined, true);
    SetRect(root, Rect{0, 0, size.x, size.y});
}

// Returns the border-box size of n. The owner sizes are the bases for percentages, a defined fixed
// size overrides the style, and availW bounds the width while the width itself is unknown. With
// layout false no rectangle changes; with layout true the children are placed as well.
glm::vec2 LayoutEngine::Compute(Element& n, float ownerW, float ownerH, float fixedW, float fixedH, float availW,
                                bool layout) {
    const ComputedStyle& s = *n.computed_;
    const Insets in = InsetsOf(n.box_, s, ownerW);
    const Limits lim = LimitsOf(n.box_, s, ownerW, ownerH);
    const float hIn = in.l + in.r, vIn = in.t + in.b;
    // A box cannot be smaller than its padding and border, and the maximum gives way to the
    // minimum. With 10 of padding on each side and a max-width of 15, both limits become 20.
    const float minW = std::max(lim.minW, hIn), maxW = std::max(lim.maxW, minW);
    const float minH = std::max(lim.minH, vIn), maxH = std::max(lim.maxH, minH);
    const auto& box = n.box_;
    // A fixed size is taken as it comes; the limits are applied only to a size resolved from the
    // style or, further down, found from the content.
    float w = IsDefined(fixedW) ? fixedW : Clamp(box.width.Resolve(ownerW), minW, maxW);
    float h = IsDefined(fixedH) ? fixedH : Clamp(box.height.Resolve(ownerH), minH, maxH);

    if (!layout) {
        if (IsDefined(w) && IsDefined(h)) return {w, h};
        // Entries are keyed by the sizes as resolved on entry, undefined ones included, plus the
        // available width, since each of these can change how text wraps.
        for (int i = 0; i < n.measureCount_; ++i) {
            auto& m = n.measureCache_[i];
            if (Same(m.w, w) && Same(m.h, h) && Same(m.avail, availW)) return m.size;
        }
    } else {
        if (!IsDefined(w) || !IsDefined(h)) {
            // Placement needs both sizes, so the missing ones are measured first. That call
            // finishes before this one takes a depth, so the two can use the same scratch lists in
            // turn.
            glm::vec2 m = Compute(n, ownerW, ownerH, w, h, availW, false);
            w = m.x;
            h = m.y;
        }
        // Children are positioned relative to their parent, so a clean subtree given the same size
        // keeps its rectangles even when the box itself has moved.
        if (!n.layoutDirty_ && n.hasLayoutKey_ && n.layoutKeyW_ == w && n.layoutKeyH_ == h) return {w, h};
    }
    ++stats_.laidOut;
    // sizeToContent overwrites w and h. The values on entry are kept because the cache entry must
    // be stored under the key a later lookup will ask for.
    const float measuredW = w, measuredH = h;

    const float innerW = IsDefined(w) ? std::max(0.0f, w - hIn) : Undefined;
    const float innerH = IsDefined(h) ? std::max(0.0f, h - vIn) : Undefined;
    // Room for content while the width is still open: with 300 available, a max-width of 200 and
    // insets of 20 this is 180.
    const float availInnerW =
        IsDefined(innerW) ? innerW : (IsDefined(availW) ? std::max(0.0f, std::min(availW, maxW) - hIn) : Undefined);
    const bool row = IsRow(box.flexDirection);
    const float innerMain = row ? innerW : innerH;
    const float innerCross = row ? innerH : innerW;

    // The box's size from its children's extent along both axes and its own content.
    auto sizeToContent = [&](float contentMain, float contentCross) {
        // Fills in only what is still undefined, so a definite width or height is not changed by
        // the content.
        if (IsDefined(w) && IsDefined(h)) return;
        float contentW = row ? contentMain : contentCross;
        float contentH = row ? contentCross : contentMain;
        const bool content = !n.text_.empty() || n.HasIntrinsicContent();
        if (content) {
            glm::vec2 t = n.MeasureContent(IsDefined(innerW) ? innerW : availInnerW);
            contentW = std::max(contentW, t.x);
            contentH = std::max(contentH, t.y);
        }
        if (!IsDefined(w)) w = Clamp(contentW + hIn, minW, maxW);
        if (!IsDefined(h)) {
            if (!IsDefined(measuredW) && content) {
                // The text wraps at the width just found.
                glm::vec2 t = n.MeasureContent(std::max(0.0f, w - hIn));
                contentH = std::max(row ? contentCross : contentMain, t.y);
            }
            h = Clamp(contentH + vIn, minH, maxH);
        }
    };
    auto remember = [&]() -> glm::vec2 {
        // A ring of four entries: once full, the next result replaces the oldest. Whoever
        // invalidates the cache has to reset both the count and the next index.
        auto& slot = n.measureCache_[n.measureNext_];
        slot = {measuredW, measuredH, availW, {w, h}};
        n.measureNext_ = (n.measureNext_ + 1) % 4;
        n.measureCount_ = std::min(n.measureCount_ + 1, 4);
        return {w, h};
    };
    auto laidOut = [&]() -> glm::vec2 {
        n.inset_[0] = in.l, n.inset_[1] = in.t, n.inset_[2] = in.r, n.inset_[3] = in.b;
        // Cleared only after a real layout. A measuring pass leaves the flag set, otherwise the
        // layout that follows it could be skipped with the children still unplaced.
        n.layoutDirty_ = false;
        n.hasLayoutKey_ = true;
        n.layoutKeyW_ = w;
        n.layoutKeyH_ = h;
        return {w, h};
    };
    if (n.children_.empty()) {
        // A leaf (most labels and pictures): no lines to build, nothing to place.
        sizeToContent(0.0f, 0.0f);
        return layout ? laidOut() : remember();
    }

    // Takes this level's scratch lists. Both ways out below must give the depth back, or later
    // calls would use ever deeper levels.
    const int depth = depth_++;
    auto& items = Items(depth);
    items.clear();
    auto& abs = absPool_[static_cast<std::size_t>(depth)];
    abs.clear();

    const std::size_t childCount = n.children_.size();
    for (std::size_t k = 0; k < childCount; ++k) {
        // The next sibling's layout state is fetched while this one is measured: siblings
        // live apart on the heap and each first touch would otherwise wait on memory.
        if (k + 1 < childCount) Prefetch(*n.children_[k + 1]);
        Element& c = *n.children_[k];
        const ComputedStyle& cs = *c.computed_;
        const auto& cb = c.box_;
        if (cb.display == Display::None) {
            // Only the hidden element's own rectangle is zeroed; its descendants are not visited.
            if (layout) SetRect(c, Rect{0, 0, 0, 0});
            continue;
        }
        // Set aside until the end: these children take no room on a line and do not add to the
        // size of the content.
        if (cb.position == Position::Absolute) {
            abs.push_back(&c);
            continue;
        }
        // Filled in place: a copy from the stack stalls on the partly written record.
        Item& it = items.emplace_back();
        it.e = &c;
        const Margins cm = MarginsOf(c.box_, cs, innerW);
        const Insets ci = InsetsOf(c.box_, cs, innerW);
        const Limits cl = LimitsOf(c.box_, cs, innerW, innerH);
        if (row) {
            it.mMainStart = cm.l, it.mMainEnd = cm.r, it.mCrossStart = cm.t, it.mCrossEnd = cm.b;
            it.minMain = std::max(cl.minW, ci.l + ci.r);
            it.maxMain = cl.maxW;
            it.minCross = std::max(cl.minH, ci.t + ci.b);
            it.maxCross = cl.maxH;
        } else {
            it.mMainStart = cm.t, it.mMainEnd = cm.b, it.mCrossStart = cm.l, it.mCrossEnd = cm.r;
            it.minMain = std::max(cl.minH, ci.t + ci.b);
            it.maxMain = cl.maxH;
            it.minCross = std::max(cl.minW, ci.l + ci.r);
            it.maxCross = cl.maxW;
        }
        // The maximum is raised to the minimum, which already includes the insets, so the clamps
        // below work on an ordered range.
        it.maxMain = std::max(it.maxMain, it.minMain);
        it.maxCross = std::max(it.maxCross, it.minCross);
        it.align = cb.alignSelf == Align::Auto ? box.alignItems : cb.alignSelf;
        const Length& crossLen = row ? cb.height : cb.width;
        const float definedCross = crossLen.Resolve(row ? innerH : innerW);
        // Stretch applies only while the cross size is open; a definite width or height on that
        // axis wins over it.
        it.stretch = it.align == Align::Stretch && !IsDefined(definedCross);
        const float marginsCross = it.mCrossStart + it.mCrossEnd;

        // The base size is the flex basis, failing that the width or height along the main axis,
        // failing that the measured content.
        float basis = cb.flexBasis.IsAuto() ? Undefined : cb.flexBasis.Resolve(innerMain);
        if (!IsDefined(basis)) basis = (row ? cb.width : cb.height).Resolve(row ? innerW : innerH);
        if (!IsDefined(basis)) {
            if (row) {
                // No width limit is passed, so text reports its unwrapped width. Shrinking may
                // narrow the item later, and its height is then measured at that narrower width.
                basis = Compute(c, innerW, innerH, Undefined, IsDefined(definedCross) ? definedCross : Undefined,
                                Undefined, false)
                            .x;
            } else {
                // In a column the height of text depends on its width, so a width that is already
                // certain goes in as fixed: stretched in 200 with margins of 10 on each side, that
                // is 180. Otherwise the same room is only an upper bound.
                float crossFixed = IsDefined(definedCross)
                                       ? definedCross
                                       : (it.stretch && IsDefined(innerW) ? std::max(0.0f, innerW - marginsCross) : Undefined);
                float childAvail = IsDefined(availInnerW) ? std::max(0.0f, availInnerW - marginsCross) : Undefined;
                basis = Compute(c, innerW, innerH, crossFixed, Undefined, childAvail, false).y;
            }
        }
        it.basis = Clamp(basis, it.minMain, it.maxMain);
        it.cross = definedCross;
    }

    // Lines
    auto& lines = linePool_[static_cast<std::size_t>(depth)];
    lines.clear();
    // Without a definite main size there is no edge to wrap at, so the items stay on one line.
    const bool wrap = box.flexWrap != Wrap::NoWrap && IsDefined(innerMain);
    {
        std::size_t start = 0;
        float sum = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            float outer = items[i].basis + items[i].mMainStart + items[i].mMainEnd;
            // The i > start test gives an oversized item a line of its own instead of leaving an
            // empty one before it; the small slack absorbs rounding. With 100 of room and items of
            // 60, 30 and 20, the third would reach 110 and starts the second line.
            if (wrap && i > start && sum + outer > innerMain + 0.001f) {
                lines.emplace_back(start, i);
                start = i;
                sum = 0;
            }
            sum += outer;
        }
        // Runs even with no items, so there is always at least one line and a box with only
        // absolute children counts as single-line.
        lines.emplace_back(start, items.size());
    }
    const bool singleLine = lines.size() == 1;

    auto& lineCross = lineCrossPool_[static_cast<std::size_t>(depth)];
    lineCross.assign(lines.size(), 0.0f);
    float contentMain = 0, contentCross = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        auto [a, b] = lines[li];
        float sumOuter = 0, totalGrow = 0, totalShrink = 0;
        for (std::size_t i = a; i < b; ++i) {
            const auto& cs = items[i].e->box_;
            sumOuter += items[i].basis + items[i].mMainStart + items[i].mMainEnd;
            totalGrow += cs.flexGrow;
            // Shrinking is weighted by base size. Items of 300 and 100 with shrink 1 in a room of
            // 200 must lose 200 in all: 150 and 50, ending at 150 and 50.
            totalShrink += cs.flexShrink * items[i].basis;
        }
        // With an open main size nothing is free or missing, so items keep their base size within
        // their limits.
        float free = IsDefined(innerMain) ? innerMain - sumOuter : 0.0f;
        for (std::size_t i = a; i < b; ++i) {
            auto& it = items[i];
            const auto& cs = it.e->box_;
            float m = it.basis;
            if (free > 0 && totalGrow > 0) m += free * cs.flexGrow / totalGrow;
            else if (free < 0 && totalShrink > 0) m += free * cs.flexShrink * it.basis / totalShrink;
            // One pass only: room that a clamped item could not take stays free and is handled by
            // justify-content during placement.
            it.main = Clamp(m, it.minMain, it.maxMain);
        }
        // Cross sizes
        float maxOuterCross = 0, usedMain = 0;
        for (std::size_t i = a; i < b; ++i) {
            auto& it = items[i];
            const float mc = it.mCrossStart + it.mCrossEnd;
            if (IsDefined(it.cross)) {
                it.cross = Clamp(it.cross, it.minCross, it.maxCross);
            } else if (it.stretch && singleLine && IsDefined(innerCross)) {
                // The full cross size is known already, so the item need not be measured.
                it.cross = Clamp(std::max(0.0f, innerCross - mc), it.minCross, it.maxCross);
            } else if (row) {
                // Measured only after flexing, because text wraps at the item's final width and
                // not at its base width.
                it.cross = Compute(*it.e, innerW, innerH, it.main, Undefined, it.main, false).y;
                it.cross = Clamp(it.cross, it.minCross, it.maxCross);
            } else {
                float childAvail = IsDefined(availInnerW) ? std::max(0.0f, availInnerW - mc) : Undefined;
                it.cross = Compute(*it.e, innerW, innerH, Undefined, it.main, childAvail, false).x;
                it.cross = Clamp(it.cross, it.minCross, it.maxCross);
            }
            maxOuterCross = std::max(maxOuterCross, it.cross + mc);
            usedMain += it.main + it.mMainStart + it.mMainEnd;
        }
        // A single line takes the whole cross size of a definite box, so that alignment works
        // against the box; otherwise a line is as deep as its deepest item with margins.
        lineCross[li] = (singleLine && IsDefined(innerCross)) ? innerCross : maxOuterCross;
        for (std::size_t i = a; i < b; ++i) {
            auto& it = items[i];
            // The depth of a line is known only once its items have been measured, so stretching
            // needs this second loop.
            if (it.stretch)
                it.cross = Clamp(std::max(0.0f, lineCross[li] - it.mCrossStart - it.mCrossEnd), it.minCross, it.maxCross);
        }
        contentMain = std::max(contentMain, usedMain);
        // For a single line the items' own extent is counted, since lineCross may hold the size of
        // the box instead.
        contentCross += singleLine ? maxOuterCross : lineCross[li];
    }

    sizeToContent(contentMain, contentCross);
    if (!layout) {
        --depth_;
        return remember();
    }

    // Placement (w and h are definite here, so innerMain/innerCross are too).
    const bool reverse = IsReverse(box.flexDirection);
    float crossOffset = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        auto [a, b] = lines[li];
        const std::size_t count = b - a;
        float used = 0;
        for (std::size_t i = a; i < b; ++i) used += items[i].main + items[i].mMainStart + items[i].mMainEnd;
        const float free = innerMain - used;
        Justify j = box.justifyContent;
        // Reversed items are visited last to first while pos still grows from the start edge, so
        // start and end trade places. Two items of 20 in a row-reverse of 100 get a lead of 60:
        // the second sits at 60, the first at 80.
        if (reverse && j == Justify::FlexStart) j = Justify::FlexEnd;
        else if (reverse && j == Justify::FlexEnd) j = Justify::FlexStart;
        float lead = 0, between = 0;
        switch (j) {
            case Justify::FlexStart: break;
            case Justify::FlexEnd: lead = free; break;
            case Justify::Center: lead = free / 2; break;
            // With 60 free and three items, space-between puts 30 between them; space-around puts
            // 20 between and 10 at the ends; space-evenly puts 15 everywhere. When free is
            // negative, space-between starts at the edge and the other two centre the overflow.
            case Justify::SpaceBetween:
                if (free > 0 && count > 1) between = free / static_cast<float>(count - 1);
                break;
            case Justify::SpaceAround:
                if (free > 0) between = free / static_cast<float>(count), lead = between / 2;
                else lead = free / 2;
                break;
            case Justify::SpaceEvenly:
                if (free > 0) between = free / static_cast<float>(count + 1), lead = between;
                else lead = free / 2;
                break;
        }
        float pos = lead;
        for (std::size_t k = 0; k < count; ++k) {
            auto& it = items[reverse ? b - 1 - k : a + k];
            const float lc = lineCross[li];
            float crossPos = crossOffset + it.mCrossStart;
            const float outerCross = it.cross + it.mCrossStart + it.mCrossEnd;
            switch (it.align) {
                case Align::FlexEnd: crossPos += lc - outerCross; break;
                case Align::Center: crossPos += (lc - outerCross) / 2; break;
                default: break;
            }
            const float mainPos = pos + it.mMainStart;
            const float cw = row ? it.main : it.cross, ch = row ? it.cross : it.main;
            // Lays out the child's subtree at its final size. The sizes are already clamped, and a
            // clean child of unchanged size returns at once.
            Compute(*it.e, innerW, innerH, cw, ch, Undefined, true);
            float x = in.l + (row ? mainPos : crossPos);
            float y = in.t + (row ? crossPos : mainPos);
            const auto& cs = it.e->box_;
            // Relative offsets move the box without affecting its siblings.
            if (float l = cs.left.Resolve(innerW); IsDefined(l)) x += l;
            else if (float r = cs.right.Resolve(innerW); IsDefined(r)) x -= r;
            // Top wins over bottom when both are given, as left does over right.
            if (float t = cs.top.Resolve(innerH); IsDefined(t)) y += t;
            else if (float bt = cs.bottom.Resolve(innerH); IsDefined(bt)) y -= bt;
            SetRect(*it.e, Rect{x, y, cw, ch});
            pos += it.main + it.mMainStart + it.mMainEnd + between;
        }
        crossOffset += lineCross[li];
    }

    // Absolutely positioned children, against the padding box.
    const float pbW = std::max(0.0f, w - s.borderLeftWidth - s.borderRightWidth);
    // Percentages and offsets of absolute children refer to this box, which leaves out the borders
    // but includes the padding.
    const float pbH = std::max(0.0f, h - s.borderTopWidth - s.borderBottomWidth);
    for (Element* c : abs) {
        const auto& cs = *c->computed_;
        float ml = Res0(cs.marginLeft, pbW), mr = Res0(cs.marginRight, pbW);
        float mt = Res0(cs.marginTop, pbW), mb = Res0(cs.marginBottom, pbW);
        float l = cs.left.Resolve(pbW), r = cs.right.Resolve(pbW);
        float t = cs.top.Resolve(pbH), b = cs.bottom.Resolve(pbH);
        const Insets ci = BoxInsets(cs, pbW);
        float cminW = std::max(ResMin(cs.minWidth, pbW), ci.l + ci.r), cmaxW = ResMax(cs.maxWidth, pbW);
        float cminH = std::max(ResMin(cs.minHeight, pbH), ci.t + ci.b), cmaxH = ResMax(cs.maxHeight, pbH);
        float cw = cs.width.Resolve(pbW);
        // Two opposite offsets set the width when the style does not: in 300 with left 10, right
        // 20 and no margins it is 270.
        if (!IsDefined(cw) && IsDefined(l) && IsDefined(r)) cw = std::max(0.0f, pbW - l - r - ml - mr);
        float ch = cs.height.Resolve(pbH);
        if (!IsDefined(ch) && IsDefined(t) && IsDefined(b)) ch = std::max(0.0f, pbH - t - b - mt - mb);
        cw = Clamp(cw, cminW, std::max(cminW, cmaxW));
        ch = Clamp(ch, cminH, std::max(cminH, cmaxH));
        // Whatever is still open comes from the content, with the width of the padding box as the
        // room available.
        if (!IsDefined(cw) || !IsDefined(ch)) {
            glm::vec2 m = Compute(*c, pbW, pbH, cw, ch, IsDefined(cw) ? cw : pbW, false);
            cw = m.x;
            ch = m.y;
        }
        Compute(*c, pbW, pbH, cw, ch, Undefined, true);
        // Offsets count from inside the border. With neither left nor right given, the child
        // starts at the content edge, after border and padding, with its margin added.
        float x = IsDefined(l) ? s.borderLeftWidth + l + ml
                               : (IsDefined(r) ? s.borderLeftWidth + pbW - r - cw - mr : in.l + ml);
        float y = IsDefined(t) ? s.borderTopWidth + t + mt
                               : (IsDefined(b) ? s.borderTopWidth + pbH - b - ch - mb : in.t + mt);
        SetRect(*c, Rect{x, y, cw, ch});
    }

    --depth_;
    return laidOut();
}

}  // namespace UI
