/*
 * Turns a panel's element tree into a flat DrawList of batches, each pointing at a run of boxes
 * and quads. Panel::BuildDrawList is the entry point: it either walks the whole tree or, when only
 * queued elements changed, overwrites their primitives in place. Each element caches its own
 * geometry, so even a full walk remakes only what is out of date. Element::QueueRepaint and
 * Panel::NoteRepaint fill the queue between builds, and drawStructureDirty_ forces the full walk.
 */
#include "DrawList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "Engine/Log.h"
#include "UI/Controls.h"
#include "UI/Text.h"

namespace UI {

namespace {
// Drawing recurses along the tree, as styling and layout do; documents stop at this depth.
constexpr int kMaxDrawDepth = 256;
// Beyond this many changed elements a walk of the tree costs no more than patching.
constexpr std::size_t kMaxRepaintQueue = 512;

// Rectangles that do not meet give a zero size, never a negative one: spans 0 to 10 and 20 to 30
// yield x 20 and width 0. Walk drops batches with such a clip.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Shows(const Color& c) { return c.a > 0.0f; }

// The panel-space bounds of an element-local rectangle.
Rect WorldRect(const glm::mat3& world, const Rect& r) {
    // All four corners are needed because a rotation can make any of them the extreme one: a 10 by
    // 4 box turned by 90 degrees has bounds of 4 by 10.
    const glm::vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}};
    // lowest(), not min(): for float, min() is the smallest positive value and would spoil the
    // maximum for negative coordinates.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& c : corners) {
        const glm::vec3 w = world * glm::vec3(c, 1.0f);
        lo = glm::min(lo, glm::vec2(w));
        hi = glm::max(hi, glm::vec2(w));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

// Does the work of one BuildDrawList call. The lasting data lives in DrawState and in each
// element's geometry, and the builder just refers to it.
class DrawListBuilder {
public:
    DrawListBuilder(Panel& panel, DrawState& state) : panel_(panel), s_(state) {}

    void Full() {
        ++panel_.drawStats_.fullBuilds;
        // A new build number marks elements this walk does not reach: their geometry keeps an
        // older number, which Patch detects.
        ++s_.build;
        s_.list.boxes.clear();
        s_.list.quads.clear();
        s_.list.batches.clear();
        Walk(*panel_.root_, 1.0f, false, Rect{}, 0);
    }

    // Writes the queued elements into the list where they stand; false when one of them
    // cannot be patched (it moved in or out of the list, or its primitive counts changed).
    bool Patch(const std::vector<Element*>& changed) {
        // Stopping halfway does no harm: the caller then runs Full, which clears the partly
        // patched list and reuses the geometry already refreshed here.
        for (Element* e : changed) {
            ElementGeometry* g = e->geometry_.get();
            // Three cases without a place in the list: no geometry made yet, not reached by the
            // last walk, or reached but without a batch.
            if (!g || g->build != s_.build || g->batch == ~0u) return false;
            // These values affect more than the element's own primitives: opacity is multiplied
            // into the batches below it and overflow sets their clip, so a change needs a full
            // walk.
            const auto& st = e->ResolvedStyle();
            if (st.display == Display::None || (st.visibility == Visibility::Visible) != g->visible ||
                st.opacity != g->opacity || st.overflow != g->overflow)
                return false;
            Refresh(*e);
            DrawBatch& b = s_.list.batches[g->batch];
            // Batches lie back to back in the shared arrays. A different count would overwrite a
            // neighbour or leave stale primitives behind.
            if (g->boxes.size() != b.boxCount || g->quads.size() != b.quadCount) return false;
            std::copy(g->boxes.begin(), g->boxes.end(), s_.list.boxes.begin() + b.firstBox);
            std::copy(g->quads.begin(), g->quads.end(), s_.list.quads.begin() + b.firstQuad);
            ++panel_.drawStats_.patches;
        }
        return true;
    }

private:
    // Emits the parent's batch before those of its children, so drawing in list order puts
    // children on top. The clip is passed by value, so narrowing it affects this subtree and not
    // the siblings.
    void Walk(Element& e, float parentOpacity, bool clipped, Rect clip, int depth) {
        if (depth >= kMaxDrawDepth) {
            // Logged once per draw state, not again on every build.
            if (!s_.warnedDepth)
                Engine::Log::Error("UI drawing: elements nested deeper than " + std::to_string(kMaxDrawDepth) +
                                   " levels are not drawn");
            s_.warnedDepth = true;
            return;
        }
        const auto& st = e.ResolvedStyle();
        if (st.display == Display::None) return;
        const float opacity = parentOpacity * std::clamp(st.opacity, 0.0f, 1.0f);
        // Opacity multiplies down the tree, so nothing below a fully transparent element can show
        // and the subtree is skipped.
        if (opacity <= 0.0f) return;
        ElementGeometry& g = Refresh(e);
        g.build = s_.build;
        g.batch = ~0u;
        g.displayed = true;
        // Unlike display, visibility hides only the element itself. The walk goes on, and a
        // visible child of a hidden element still gets its batch.
        g.visible = st.visibility == Visibility::Visible;
        // The element's own value before clamping and before the parent's factor, since Patch
        // compares it with the style.
        g.opacity = st.opacity;
        g.overflow = st.overflow;
        // Elements with nothing to draw, or with an empty clip, keep the ~0u batch set above. If
        // they are queued later, Patch gives up on them.
        if (g.visible && (!g.boxes.empty() || !g.quads.empty()) && (!clipped || (clip.width > 0 && clip.height > 0))) {
            DrawBatch b;
            b.transform = e.world_;
            b.opacity = opacity;
            b.clipped = clipped;
            b.clip = clip;
            // Recorded before the insertion below, so it is the index of this element's first box.
            b.firstBox = static_cast<std::uint32_t>(s_.list.boxes.size());
            b.boxCount = static_cast<std::uint32_t>(g.boxes.size());
            b.firstQuad = static_cast<std::uint32_t>(s_.list.quads.size());
            b.quadCount = static_cast<std::uint32_t>(g.quads.size());
            s_.list.boxes.insert(s_.list.boxes.end(), g.boxes.begin(), g.boxes.end());
            s_.list.quads.insert(s_.list.quads.end(), g.quads.begin(), g.quads.end());
            g.batch = static_cast<std::uint32_t>(s_.list.batches.size());
            s_.list.batches.push_back(b);
        }
        // Handled after the element's own batch, which therefore keeps the clip it inherited.
        if (st.overflow == Overflow::Hidden) {
            // Children are cut at the content box: they never cover the element's borders or padding.
            const Rect content = WorldRect(e.world_, e.ContentRect());
            clip = clipped ? Intersect(clip, content) : content;
            clipped = true;
        }
        for (auto& child : e.children_) Walk(*child, opacity, clipped, clip, depth + 1);
    }

    // The element's geometry, made again when what it depends on changed.
    ElementGeometry& Refresh(Element& e) {
        if (!e.geometry_) e.geometry_ = std::make_unique<ElementGeometry>();
        ElementGeometry& g = *e.geometry_;
        const glm::vec2 size = e.layout_.size();
        const float scale = panel_.scale_;
        // Size and scale are compared as well as the repaint version, because layout or a panel
        // scale change can alter the geometry without a repaint request. A new backend makes the
        // stored texture handles useless.
        if (g.repaintVersion == e.repaintVersion_ && g.size == size && g.scale == scale &&
            g.backend == s_.backendGeneration)
            return g;
        g.repaintVersion = e.repaintVersion_;
        g.size = size;
        g.scale = scale;
        g.backend = s_.backendGeneration;
        g.boxes.clear();
        g.quads.clear();
        ++panel_.drawStats_.geometryBuilt;
        const auto& st = e.ResolvedStyle();
        Box(e, st, g);
        // Quads are added in painting order: background picture, then the image content, then text
        // on top.
        if (!st.backgroundImage.empty()) Picture(st.backgroundImage, Rect{0, 0, size.x, size.y}, false, g);
        if (auto* image = dynamic_cast<const UI::Image*>(&e); image && !image->GetImage().empty())
            Picture(image->GetImage(), e.ContentRect(), true, g);
        if (!e.text_.empty() && Shows(st.color)) Text(e, st, g);
        return g;
    }

    static void Box(const Element& e, const ComputedStyle& st, ElementGeometry& g) {
        // Order is left, top, right, bottom, the same in the tests below and in the primitive.
        const glm::vec4 widths{st.borderLeftWidth, st.borderTopWidth, st.borderRightWidth, st.borderBottomWidth};
        // One colour for the whole border: the first side that shows one.
        Color border;
        for (const Color* c : {&st.borderTopColor, &st.borderLeftColor, &st.borderRightColor, &st.borderBottomColor})
            if (Shows(*c)) {
                border = *c;
                break;
            }
        const bool hasBorder = Shows(border) && (widths.x > 0 || widths.y > 0 || widths.z > 0 || widths.w > 0);
        if (!Shows(st.backgroundColor) && !hasBorder) return;
        const Rect r{0, 0, e.layout_.width, e.layout_.height};
        if (r.width <= 0 || r.height <= 0) return;
        BoxPrimitive b;
        b.rect = r;
        b.fill = st.backgroundColor;
        b.border = hasBorder ? border : Color{};
        b.borderWidths = hasBorder ? glm::max(widths, glm::vec4(0.0f)) : glm::vec4(0.0f);
        // Radii larger than half a side would make the corners overlap.
        const float limit = std::min(r.width, r.height) / 2;
        // Order is top left, top right, bottom right, bottom left. For a 40 by 20 box the limit is
        // 10, so a radius of 15 is cut to 10.
        b.radii = glm::clamp(glm::vec4(st.borderTopLeftRadius, st.borderTopRightRadius, st.borderBottomRightRadius,
                                       st.borderBottomLeftRadius),
                             glm::vec4(0.0f), glm::vec4(limit));
        g.boxes.push_back(b);
    }

    void Picture(const std::string& path, Rect area, bool fit, ElementGeometry& g) {
        if (area.width <= 0 || area.height <= 0) return;
        auto it = s_.pictures.find(path);
        // The result is stored even when it is NoTexture, so a picture without a texture is not
        // requested again until the backend changes.
        if (it == s_.pictures.end()) {
            DrawState::Picture p;
            p.texture = s_.backend->LoadTexture(path, p.size);
            it = s_.pictures.emplace(path, p).first;
        }
        const auto& pic = it->second;
        if (pic.texture == NoTexture) return;
        if (fit && pic.size.x > 0 && pic.size.y > 0) {
            // Scale to fit, centred: the whole picture shows, in its proportions.
            const float k = std::min(area.width / float(pic.size.x), area.height / float(pic.size.y));
            // With an area of 100 by 50 and a 50 by 50 picture, k is min(2, 1) = 1; the picture
            // stays 50 by 50 and moves 25 to the right.
            const glm::vec2 sz{pic.size.x * k, pic.size.y * k};
            area = Rect{area.x + (area.width - sz.x) / 2, area.y + (area.height - sz.y) / 2, sz.x, sz.y};
        }
        QuadPrimitive q;
        q.rect = area;
        q.texture = pic.texture;
        g.quads.push_back(q);
    }

    void Text(Element& e, const ComputedStyle& st, ElementGeometry& g) {
        // Holds the inputs that shape the glyph quads. Scale and backend generation belong to it
        // because the quads refer to the atlas texture.
        const ElementGeometry::TextKey key{e.text_,   st.fontSize,   st.fontStyle,   st.color,         e.ContentRect(),
                                           st.textAlign, st.whiteSpace, panel_.scale_, s_.backendGeneration};
        // Restyles that leave the text as it was (a theme swap, a hover) reuse its glyphs.
        if (g.hasText && g.textKey == key) {
            g.quads.insert(g.quads.end(), g.text.begin(), g.text.end());
            return;
        }
        g.textKey = key;
        g.hasText = true;
        g.text.clear();
        std::string sanitized;
        std::string_view text = e.text_;
        if (!IsValidUtf8(text)) {
            // The flag lives in the element's geometry, so an element with bad text is reported
            // once and not at each rebuild.
            if (!g.reportedText)
                Engine::Log::Error("UI text of '" + (e.name_.empty() ? std::string(e.TypeName()) : e.name_) +
                                   "' is not valid UTF-8; bad bytes are drawn as U+FFFD");
            g.reportedText = true;
            sanitized = SanitizeUtf8(text);
            // The view now points into sanitized, which is declared outside this block so that it
            // lives through the loop below.
            text = sanitized;
        }
        auto& m = TextMeasurer::Default();
        const Rect& content = key.content;
        const bool wrap = st.whiteSpace == WhiteSpace::Normal;
        const float lineHeight = m.LineHeight(st.fontSize, st.fontStyle);
        const float ascender = s_.atlas->Ascender(st.fontSize, st.fontStyle);
        // y is the baseline of the line, not its top, hence the ascender added to the content's
        // upper edge.
        float y = content.y + ascender;
        for (std::string_view line : m.BreakLines(text, st.fontSize, st.fontStyle, content.width, wrap)) {
            float x = content.x;
            if (st.textAlign != TextAlign::Left) {
                // In a content width of 100, a line of 60 leaves 40 free: centred text starts 20
                // further right, right-aligned text 40. A line wider than the content gives a
                // negative value and starts left of it.
                const float free = content.width - m.LineWidth(line, st.fontSize, st.fontStyle);
                x += st.textAlign == TextAlign::Center ? free / 2 : free;
            }
            s_.atlas->AppendLine(line, st.fontSize, st.fontStyle, panel_.scale_, {x, y}, st.color, s_.atlasTexture,
                                 g.text);
            y += lineHeight;
        }
        g.quads.insert(g.quads.end(), g.text.begin(), g.text.end());
    }

    Panel& panel_;
    DrawState& s_;
};

// The element has to belong to a panel when this is called.
void Element::QueueRepaint() { panel_->NoteRepaint(*this); }

void Panel::NoteRepaint(Element& e) {
    // A full build looks at every element's repaint version anyway: no queue needed then
    // (nor before the first build).
    if (!draw_ || drawStructureDirty_) return;
    auto& queue = draw_->repaint;
    // The flags are cleared so that these elements can be queued again later. Until the next
    // build, the dirty flag makes further calls return early, which keeps the queue from growing.
    if (queue.size() >= kMaxRepaintQueue) {
        // Many changes, or a panel that is not drawn while its tree changes: walk it all.
        for (auto& [queued, life] : queue)
            if (!life.expired()) queued->repaintQueued_ = false;
        queue.clear();
        drawStructureDirty_ = true;
        return;
    }
    e.repaintQueued_ = true;
    // The queue holds a raw pointer, so the life token goes with it: once it has expired the
    // element is gone and the pointer must not be followed.
    queue.emplace_back(&e, e.Life());
}

// The returned list belongs to the panel and is changed in place by the next call.
const DrawList& Panel::BuildDrawList(RenderInterface& backend) {
    if (!draw_) draw_ = std::make_unique<DrawState>();
    DrawState& s = *draw_;
    if (s.backend != &backend) {
        // Textures belong to the backend that made them.
        s.backend = &backend;
        // The generation is part of the geometry and text keys, so raising it makes every cached
        // quad with an old texture handle out of date.
        ++s.backendGeneration;
        s.pictures.clear();
        s.atlas = std::make_unique<GlyphAtlas>(TextMeasurer::FontDirectory());
        s.atlasTexture = backend.GenerateTexture(s.atlas->Pixels().data(), {GlyphAtlas::Side, GlyphAtlas::Side},
                                                 TextureFormat::R8);
        // The texture was just created from the current pixels, so no upload is pending.
        s.atlas->ClearDirty();
        drawStructureDirty_ = true;
    }
    std::vector<Element*> changed;
    changed.reserve(s.repaint.size());
    for (auto& [e, life] : s.repaint) {
        if (life.expired()) continue;
        e->repaintQueued_ = false;
        // An element may have moved to another panel since it was queued; this list is then no
        // longer the place to patch it.
        if (e->panel_ == this) changed.push_back(e);
    }
    s.repaint.clear();
    DrawListBuilder builder(*this, s);
    // Worked out before the flag and the scale are updated below, as both would then look
    // unchanged.
    const bool changedSomething = drawStructureDirty_ || !changed.empty() || s.list.scale != scale_;
    // Patch runs only while the structure and scale still match the list. With no changed elements
    // it returns true at once and the list stays as it is.
    if (drawStructureDirty_ || s.list.scale != scale_ || !builder.Patch(changed)) builder.Full();
    drawStructureDirty_ = false;
    s.list.scale = scale_;
    // Unique across panels: a backend that keys its copy by panel and revision never takes a
    // new panel for an old one at the same address.
    static std::atomic<std::uint64_t> revisions{0};
    // An unchanged list keeps its revision, so a backend can skip copying it. Zero means never
    // numbered, so the first list gets a number even when it is empty.
    if (changedSomething || s.list.revision == 0) s.list.revision = ++revisions;
    // Checked after building, because laying out text is what appends glyph lines through the
    // atlas. The upload has to happen before the list is drawn.
    if (s.atlas->Dirty()) {
        backend.UpdateTexture(s.atlasTexture, s.atlas->Pixels().data());
        s.atlas->ClearDirty();
    }
    return s.list;
}

}  // namespace UI
