/*
 * Advances tweens and sequences through delay, start, loops and completion, running their
 * callbacks on the way. Forward spends a time step piece by piece. SeekTo places a child at the
 * time its sequence asks for: it uses Forward when that time lies ahead and recomputes loop and
 * local time when it lies behind. A sequence renders by easing its loop time into a position,
 * cutting the move at item boundaries and seeking the items slice by slice.
 */
#include "Core.h"

#include <algorithm>
#include <cmath>

#include "Engine/Log.h"

namespace Tween::Detail {

void ReportNonFinite(const std::string& id, bool from, bool to) {
    std::string which = from && to ? "start and end values are" : (from ? "start value is" : "end value is");
    Engine::Log::Warning("Tween" + (id.empty() ? std::string() : " '" + id + "'") + ": " + which +
                         " not a number; " + (from && to ? "nothing is set" : "it holds the other end"));
}

double Core::EasedFraction(double f) const {
    if (curve) {
        // An authored curve spans [0, last key time]; the tween runs across all of it.
        const auto& keys = curve->Keys();
        const double span = keys.empty() ? 0.0 : static_cast<double>(keys.back().time);
        // With a last key at 2 s, f = 0.25 reads the curve at 0.5. Without keys, or with the last
        // one at time 0, f goes in unscaled.
        const double at = span > 0.0 ? f * span : f;
        return curve->Evaluate(static_cast<float>(at));
    }
    return Evaluate(ease, f);
}

bool Core::Fire(const Callback& callback) {
    if (!LinkAlive()) {
        Drop();
        return false;
    }
    if (callback) {
        // A copy: the callback may replace itself through its handle while it runs.
        Callback call = callback;
        call();
    }
    return !Halted();
}

// With delay 0.2, two loops of 1 s and dt = 1.5, 1.3 is left after the delay; the first loop takes
// 1.0 and the second stops at local = 0.3.
void Core::Forward(double dt) {
    if (Halted()) return;
    if (!LinkAlive()) {
        Drop();
        return;
    }
    // No keep-alive reference here: every way in (a handle, the manager's update or
    // bulk calls, the owning sequence) holds one or defers releasing until it is done.
    double rest = dt > 0.0 ? dt : 0.0;
    if (elapsed < delay) {
        const double wait = delay - elapsed;
        if (rest < wait - Epsilon) {
            elapsed += rest;
            return;
        }
        rest = std::max(0.0, rest - wait);
        elapsed = delay;
    }
    if (!started) {
        started = true;
        Startup();
        if (!Fire(onStart)) return;
    }
    const double d = LoopDuration();
    const int loops = EffectiveLoops();
    // The negated test also catches a NaN length. The loop count plays no part here, so
    // onStepComplete fires once.
    if (!(d > Epsilon)) {
        // Nothing to spread over time: one step straight to the end.
        local = d > 0.0 ? d : 0.0;
        Render();
        if (!Fire(onUpdate) || !Fire(onStepComplete)) return;
        Finish();
        return;
    }
    while (true) {
        if (loopPending) {
            // A frame that lands exactly on a loop's end keeps showing the end value until a later
            // step brings time to spend.
            if (!(rest > 0.0)) return;
            loopPending = false;
            ++loop;
            local = 0.0;
            BeginLoop();
            if (Halted()) return;
        }
        const double room = d - local;
        if (rest < room - Epsilon) {
            local += rest;
            elapsed += rest;
            Render();
            Fire(onUpdate);
            return;
        }
        rest = std::max(0.0, rest - room);
        elapsed += room;
        local = d;
        Render();
        if (!Fire(onUpdate) || !Fire(onStepComplete)) return;
        if (loops >= 0 && loop + 1 >= loops) {
            Finish();
            return;
        }
        loopPending = true;
    }
}

void Core::SeekTo(double time) {
    if (killed) return;
    if (!LinkAlive()) {
        Drop();
        return;
    }
    if (time >= elapsed) {
        // Equal time still goes on to Forward for a child that has not started, which lets one
        // without a delay start at time 0.
        if (started && time == elapsed) return;
        Forward(time - elapsed);
        return;
    }
    // Going back lets a completed child run again; started stays set, so start values are not read
    // twice.
    completed = false;
    elapsed = time;
    if (!started) return;
    const double d = LoopDuration();
    const double played = time - delay;
    loopPending = false;
    if (!(played > 0.0) || !(d > Epsilon)) {
        loop = 0;
        local = 0.0;
    } else {
        int k = static_cast<int>(std::floor(played / d));
        double within = played - k * d;
        // An exact boundary counts as the end of the loop before it: d = 2 and played = 4 give k =
        // 2, within = 0, which become k = 1, within = 2.
        if (k > 0 && within <= Epsilon) {
            --k;
            within = d;
        }
        const int loops = EffectiveLoops();
        if (loops >= 0 && k > loops - 1) {
            k = loops - 1;
            within = d;
        }
        loop = k;
        local = within;
    }
    Render();
    Fire(onUpdate);
}

void Core::Finish() {
    completed = true;
    Fire(onComplete);
    if (!parent && !killed) Kill(true);
}

// Infinite loops are refused because Forward(Infinity) would never return for them. completed is
// already set when onComplete itself calls this; then only the kill is left.
void Core::Complete() {
    if (killed || parent || EffectiveLoops() < 0) return;
    if (!LinkAlive()) {
        Drop();
        return;
    }
    if (!completed) Forward(Infinity);
    if (!killed) Kill(true);
}

// killed is set before onKill runs, so a nested Kill returns at once. The local reference keeps
// the object alive when Released makes the manager give up its own.
void Core::Kill(bool fire) {
    if (killed) return;
    const auto keep = shared_from_this();
    killed = true;
    if (fire && LinkAlive() && onKill) {
        Callback call = onKill;
        call();
    }
    KillChildren(fire);
    Released();
}

void Core::Drop() {
    if (killed) return;
    killed = true;
    KillChildren(false);
    Released();
}

// ---- sequences ----

double SequenceCore::End() const {
    double end = minEnd;
    for (const auto& item : items_) {
        end = std::max(end, item.at + (item.tween ? item.tween->TotalDuration() : 0.0));
    }
    return end;
}

// elapsed is tested besides started because a tween still in its delay has used time without
// having started.
bool SequenceCore::CanAdd(const Core& child) const {
    if (started || elapsed > 0.0 || killed || parent) return false;
    if (&child == this || child.killed || child.parent || child.started || child.elapsed > 0.0) return false;
    return child.manager == manager;
}

void SequenceCore::Insert(Item item) {
    // upper_bound lands after items with the same time, so those keep the order of adding.
    auto at = std::upper_bound(items_.begin(), items_.end(), item.at,
                               [](double t, const Item& i) { return t < i.at; });
    items_.insert(at, std::move(item));
}

void SequenceCore::Add(double at, std::shared_ptr<Core> child) {
    at = std::max(0.0, at);
    child->parent = this;
    lastAt = at;
    Insert(Item{at, std::move(child), {}});
}

void SequenceCore::AddCallback(double at, Callback callback) {
    at = std::max(0.0, at);
    lastAt = at;
    Insert(Item{at, nullptr, std::move(callback)});
}

void SequenceCore::Shift(double by) {
    for (auto& item : items_) item.at += by;
    if (minEnd > 0.0) minEnd += by;
}

void SequenceCore::Render() {
    const double d = LoopDuration();
    double f = d > 0.0 ? local / d : 1.0;
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) f = 1.0 - f;
    // The clamp holds back eases that overshoot. In loop 1 of a yoyo with d = 4 and linear ease,
    // local = 1 gives f = 0.75 and now = 3.
    const double now = std::clamp(EasedFraction(f) * d, 0.0, d);
    const double before = prev_;
    prev_ = now;
    Traverse(before, now);
}

void SequenceCore::Traverse(double from, double to) {
    // A long frame is cut at every start, end and callback time it crosses, so that
    // events fire in time order even when several fall into one frame.
    const bool forward = to >= from;
    double at = from;
    while (!Halted()) {
        // Going from 0.5 to 2.5 over an item that spans 1 to 2 gives the slices 0.5 to 1, 1 to 2
        // and 2 to 2.5.
        double next = to;
        for (const Item& item : items_) {
            const double end = item.tween ? item.at + item.tween->TotalDuration() : item.at;
            for (double t : {item.at, end}) {
                if (forward ? (t > at && t < next) : (t < at && t > next)) next = t;
            }
        }
        Pass(at, next);
        if (next == to) break;
        at = next;
    }
}

void SequenceCore::Pass(double from, double to) {
    if (to >= from) {
        // Forward: items in time order; a callback fires when its time is passed.
        for (std::size_t i = 0; i < items_.size() && !Halted(); ++i) {
            const Item& item = items_[i];
            if (item.at > to) break;
            if (!item.tween) {
                // Leaving out from makes a callback on a slice border fire once. A fresh pass
                // starts at -Infinity, so a callback at time 0 fires too.
                if (from < item.at && item.at <= to && !Fire(item.callback)) return;
                continue;
            }
            const double span = item.tween->TotalDuration();
            if (item.at + span < from) continue;  // finished earlier in this pass
            item.tween->SeekTo(std::clamp(to - item.at, 0.0, span));
        }
    } else {
        // Backward (the odd loops of a yoyo): reverse order, so that the earliest
        // item's values are the ones left standing.
        for (std::size_t i = items_.size(); i-- > 0 && !Halted();) {
            const Item& item = items_[i];
            if (item.at > from) continue;
            if (!item.tween) {
                // The open end is again from: a callback at the turning point has fired going
                // forward and is skipped, while one at time 0 fires on arrival.
                if (to <= item.at && item.at < from && !Fire(item.callback)) return;
                continue;
            }
            const double span = item.tween->TotalDuration();
            if (item.at + span < to) continue;
            item.tween->SeekTo(std::clamp(to - item.at, 0.0, span));
        }
    }
}

void SequenceCore::BeginLoop() {
    if (loopType == LoopType::Yoyo) return;  // the pass turns round where it stands
    // Reverse order leaves the earliest item's start values standing when several items drive the
    // same value.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween) it->tween->Rewind();
    }
    prev_ = -Infinity;
}

// started is left set, so the frozen length is kept and onStart does not fire again.
void SequenceCore::Rewind() {
    ResetTime();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween) it->tween->Rewind();
    }
    prev_ = -Infinity;
}

void SequenceCore::KillChildren(bool fire) {
    for (auto& item : items_) {
        if (!item.tween) continue;
        if (fire) item.tween->Kill(true);
        else item.tween->Drop();
    }
}

}  // namespace Tween::Detail
