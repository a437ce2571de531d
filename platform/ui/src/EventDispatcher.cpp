#include "EventDispatcher.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "UI/Element.h"

namespace UI {

void EventDispatcher::Run(EventBase& e) {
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
            if (!e.stoppedImmediate_ && targetAlive()) e.target->InvokeCallbacks(e, TrickleDown::NoTrickleDown);
            e.phase_ = PropagationPhase::None;
            e.currentTarget_ = nullptr;
            if (!e.defaultPrevented_ && targetAlive()) e.target->ExecuteDefaultAction(e);
        }
        return;
    }
    // The path is fixed before any callback runs: changes to the tree during
    // dispatch do not change who receives this event.
    std::vector<std::pair<Element*, std::weak_ptr<const void>>> path;
    for (Element* p = e.target; p; p = p->Parent()) path.emplace_back(p, p->Life());
    std::reverse(path.begin(), path.end());
    auto deliver = [&](Element* el, const std::weak_ptr<const void>& life, TrickleDown phase) {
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
        if (!e.stoppedImmediate_) deliver(e.target, targetLife, TrickleDown::NoTrickleDown);
    }
    if (e.Bubbles()) {
        e.phase_ = PropagationPhase::BubbleUp;
        for (std::size_t i = path.size() - 1; i-- > 0 && !e.stopped_;)
            deliver(path[i].first, path[i].second, TrickleDown::NoTrickleDown);
    }
    e.phase_ = PropagationPhase::None;
    e.currentTarget_ = nullptr;
    if (!e.defaultPrevented_ && targetAlive() && (!input || e.target->EnabledInHierarchy()))
        e.target->ExecuteDefaultAction(e);
}

}  // namespace UI
