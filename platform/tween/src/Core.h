#pragma once
// The state shared by tweens and sequences, and the two kinds themselves.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Tween/Manager.h"

namespace Tween::Detail {

// Frame deltas summed in floating point may fall short of a boundary by rounding;
// a shortfall below a microsecond still reaches it, so tweens end on their last frame.
inline constexpr double Epsilon = 1e-6;
inline constexpr double Infinity = std::numeric_limits<double>::infinity();

class Core : public std::enable_shared_from_this<Core> {
public:
    explicit Core(Manager* owner) : manager(owner) {}
    virtual ~Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Settings.
    double delay = 0.0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    Ease ease = Ease::OutQuad;
    std::shared_ptr<const AnimationCurve> curve;
    std::string id;
    const void* target = nullptr;
    std::shared_ptr<Engine::Liveness> link;  // set by SetLink; null target = destroyed
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    Manager* manager;
    Core* parent = nullptr;  // the sequence that owns it
    bool killed = false;
    bool paused = false;
    bool completed = false;
    bool started = false;  // the delay is over and start values are read
    double elapsed = 0.0;  // delay included
    int loop = 0;          // current loop
    double local = 0.0;    // time within the current loop
    bool loopPending = false;  // at the end of `loop`; the next loop begins with the next advance

    bool LinkAlive() const { return !link || link->target != nullptr; }
    bool Halted() const { return killed || completed; }
    bool Playing() const { return !killed && (parent ? parent->Playing() : !paused); }
    // Infinite loops play once inside a sequence.
    int EffectiveLoops() const { return loops < 0 && parent ? 1 : (loops == 0 ? 1 : loops); }
    double TotalDuration() const {
        const int n = EffectiveLoops();
        return n < 0 ? Infinity : delay + LoopDuration() * n;
    }
    double EasedFraction(double f) const;

    virtual double LoopDuration() const = 0;

    // Moves forward by dt, firing callbacks and applying values on the way.
    void Forward(double dt);
    // Places at `time` (delay included); used by the owning sequence.
    void SeekTo(double time);
    // Back to the start, start values applied, without callbacks.
    virtual void Rewind() = 0;
    // Kills; with `fire`, OnKill is called (unless the linked object is gone).
    void Kill(bool fire);
    // Kills without any callback: the linked object is gone.
    void Drop();
    // Runs to the end of the last loop (finite loops only), then kills.
    void Complete();

protected:
    virtual void Startup() {}
    virtual void Render() = 0;  // applies the state at (loop, local)
    virtual void BeginLoop() {}
    virtual void KillChildren(bool /*fire*/) {}
    // Calls a callback unless the linked object is gone; false when halted afterwards.
    bool Fire(const Callback& callback);
    void ResetTime() {
        completed = false;
        elapsed = 0.0;
        loop = 0;
        local = 0.0;
        loopPending = false;
    }

private:
    void Finish();
    void Released();
};

inline bool Finite(float v) { return std::isfinite(v); }
template <glm::length_t L, glm::qualifier Q>
bool Finite(const glm::vec<L, float, Q>& v) {
    for (glm::length_t i = 0; i < L; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
// One log line for a tween given values that are not numbers.
void ReportNonFinite(const std::string& id, bool from, bool to);

template <Value T>
class Tweener final : public Core {
public:
    using Core::Core;
    std::function<T()> getter;
    std::function<void(T)> setter;
    T from{};
    T to{};
    bool hasFrom = false;
    bool mute = false;
    double duration = 0.0;

    double LoopDuration() const override { return duration; }
    void Rewind() override {
        ResetTime();
        if (started) Render();
    }

protected:
    void Startup() override {
        if (!hasFrom && getter) from = getter();
        // A value that is not a number never reaches the setter: the tween holds the
        // other end, or sets nothing when both are bad, and still runs its time and callbacks.
        const bool badFrom = !Finite(from), badTo = !Finite(to);
        if (!badFrom && !badTo) return;
        ReportNonFinite(id, badFrom, badTo);
        if (badFrom && badTo) mute = true;
        else if (badFrom) from = to;
        else to = from;
    }
    void Render() override {
        double f = duration > 0.0 ? local / duration : 1.0;
        if (loopType == LoopType::Yoyo && (loop % 2) == 1) f = 1.0 - f;
        float e = static_cast<float>(EasedFraction(f));
        if (!std::isfinite(e)) e = static_cast<float>(f);  // a curve built in code with bad keys
        T a = from;
        T b = to;
        if (loopType == LoopType::Incremental && loop > 0) {
            const T step = (to - from) * static_cast<float>(loop);
            a += step;
            b += step;
        }
        // This form returns exactly `b` at e = 1 and exactly `a` at e = 0.
        if (setter && !mute && LinkAlive()) setter(a * (1.0f - e) + b * e);
    }
};

class SequenceCore final : public Core {
public:
    explicit SequenceCore(Manager* owner) : Core(owner) { ease = Ease::Linear; }

    struct Item {
        double at = 0.0;
        std::shared_ptr<Core> tween;  // or
        Callback callback;
    };

    bool CanAdd(const Core& child) const;
    void Add(double at, std::shared_ptr<Core> child);
    void AddCallback(double at, Callback callback);
    void Shift(double by);  // moves every item later, for prepends
    double End() const;     // where the next append goes
    double lastAt = 0.0;    // start time of the item added last, for Join
    double minEnd = 0.0;    // raised by intervals

    double LoopDuration() const override { return started ? frozen_ : End(); }
    void Rewind() override;

protected:
    void Startup() override { frozen_ = End(); }
    void Render() override;
    void BeginLoop() override;
    void KillChildren(bool fire) override;

private:
    void Insert(Item item);
    void Traverse(double from, double to);
    void Pass(double from, double to);

    std::vector<Item> items_;  // by start time, stable
    double frozen_ = 0.0;
    double prev_ = -Infinity;  // internal time last rendered; -inf before a pass
};

}  // namespace Tween::Detail
