#pragma once
// Flexbox layout of an element tree. Sizes are border-box. Results are cached
// per element and reused while nothing in its subtree changed, so a frame with
// no changes does no work and a change re-lays out only the path that needs it.
#include <deque>
#include <utility>
#include <vector>

#include "UI/Panel.h"

namespace UI {

class LayoutEngine {
public:
    LayoutEngine(Panel::Stats& stats, std::vector<std::pair<Element*, Rect>>& changes) : stats_(stats), changes_(changes) {}
    void Run(Element& root, glm::vec2 size);
    // Refreshes the element's resolved box lengths after its style changed.
    static void CacheBox(Element& e);
    static void Prefetch(const Element& e);

private:
    struct Item {
        Element* e;
        float basis, main, cross;
        float mMainStart, mMainEnd, mCrossStart, mCrossEnd;
        float minMain, maxMain, minCross, maxCross;
        Align align;
        bool stretch;
    };
    glm::vec2 Compute(Element& n, float ownerW, float ownerH, float fixedW, float fixedH, float availW, bool layout);
    void SetRect(Element& n, const Rect& r);
    std::vector<Item>& Items(int depth);

    Panel::Stats& stats_;
    std::vector<std::pair<Element*, Rect>>& changes_;
    std::deque<std::vector<Item>> pool_;  // deque: deeper levels must not move shallower ones
    std::deque<std::vector<Element*>> absPool_;
    std::deque<std::vector<std::pair<std::size_t, std::size_t>>> linePool_;
    std::deque<std::vector<float>> lineCrossPool_;
    int depth_ = 0;
};

}  // namespace UI
