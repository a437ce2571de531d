// The world pass: each element's transform to panel space, from its laid-out box, its translate,
// scale and rotate, and its scroll shift. Only marked subtrees are walked.
#include "UI/Panel.h"

#include <cmath>

namespace UI {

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

}  // namespace UI
