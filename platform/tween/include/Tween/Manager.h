#pragma once
// Value tweens and sequences, advanced once per frame by their manager.
//
// A tween reads its start value when it starts (after its delay), moves to its end
// value over its duration along an easing curve or an AnimationCurve, and may loop.
// Tweens are referred to by handles: a handle never dangles, and once its tween is
// killed (by Kill, by completing, or by its manager going away) every call on it
// does nothing and every query reports an inactive tween.
//
// Tweens added to a sequence belong to it: the sequence decides their time, so
// Kill, Complete, Pause, Play and SetUpdate on their own handles are ignored.
// Infinite loops inside a sequence play once.
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "Tween/AnimationCurve.h"
#include "Tween/Ease.h"

namespace Engine {
class Object;
struct Liveness;
}  // namespace Engine

namespace Tween {

class Manager;
class Sequence;
namespace Detail {
class Core;
}

enum class LoopType {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // odd loops run backwards
    Incremental,  // every loop continues from where the last ended (plain restart for sequences)
};

// Colours are tweened as glm::vec4 (r, g, b, a).
template <class T>
concept Value = std::same_as<T, float> || std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> ||
                std::same_as<T, glm::vec4>;

using Callback = std::function<void()>;

template <class Self>
class HandleBase {
public:
    HandleBase() = default;

    // Settings; call before the tween starts (a sequence's children: before the sequence starts).
    Self& SetDelay(float seconds);
    // loops < 0 repeats without end; 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    Self& SetEase(Ease ease);
    Self& SetEase(AnimationCurve curve);
    // True: advance with unscaled (real) time, unaffected by the game's time scale.
    Self& SetUpdate(bool realTime);
    Self& SetId(std::string id);
    // Groups the tween under a pointer for Manager::Kill(target); never dereferenced.
    Self& SetTarget(const void* target);
    // An engine object as target is also linked (see SetLink).
    Self& SetTarget(const Engine::Object* object) { return SetLink(object); }
    // Ties the tween to an object's life: once the object is destroyed the tween is
    // dropped without calling any of its callbacks (they may refer to the object),
    // and its setter is never called again. Also makes the object the target.
    Self& SetLink(const Engine::Object* object);

    Self& OnStart(Callback callback);         // once, when the delay is over
    Self& OnUpdate(Callback callback);        // after every step that applied a value
    Self& OnStepComplete(Callback callback);  // at the end of every loop
    Self& OnComplete(Callback callback);      // at the end of the last loop
    Self& OnKill(Callback callback);          // when killed, also after completing

    Self& Pause();
    Self& Play();
    // Kill(true) first completes the tween (no effect on completion with infinite loops).
    void Kill(bool complete = false);
    // Jumps to the end of the last loop, firing the callbacks on the way, then kills.
    // No effect with infinite loops.
    void Complete();

    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused (also while waiting for the delay)
    // Time played, delay excluded, loops included; the one-loop duration (or all loops).
    float Elapsed() const;
    float Duration(bool includeLoops = true) const;

    explicit operator bool() const { return IsActive(); }
    void Reset() { core_.reset(); }

protected:
    friend class Manager;
    friend class Sequence;
    template <class>
    friend class HandleBase;
    explicit HandleBase(std::weak_ptr<Detail::Core> core) : core_(std::move(core)) {}
    std::shared_ptr<Detail::Core> Lock() const;
    std::weak_ptr<Detail::Core> core_;
};

class Handle : public HandleBase<Handle> {
public:
    Handle() = default;

private:
    friend class Manager;
    friend class Sequence;
    using HandleBase<Handle>::HandleBase;
};

class Sequence : public HandleBase<Sequence> {
public:
    Sequence() = default;
    operator Handle() const { return Handle(core_); }

    // Building; ignored once the sequence has started, and for tweens that are
    // inactive, already started, already in a sequence, or the sequence itself.
    Sequence& Append(const Handle& tween);
    // At the start time of the item added last (tween or callback).
    Sequence& Join(const Handle& tween);
    Sequence& Insert(float atTime, const Handle& tween);
    Sequence& Prepend(const Handle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atTime, Callback callback);

private:
    friend class Manager;
    using HandleBase<Sequence>::HandleBase;
};

class Manager {
public:
    Manager();
    ~Manager();  // drops every tween without calling back
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Tweens from the getter's value (read when the tween starts) to `end`.
    template <Value T>
    Handle To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end, float duration);
    // Tweens from `from` to `to`; no getter needed.
    template <Value T>
    Handle FromTo(std::function<void(T)> setter, T from, std::type_identity_t<T> to, float duration);
    Sequence NewSequence();
    // A tween that only waits: its callbacks fire after `seconds`.
    Handle DelayedCall(float seconds, Callback callback, bool realTime = false);

    // Advances every playing tween once: by the unscaled delta when it runs on real
    // time, by the game delta otherwise. Negative deltas count as 0. Tweens created
    // during the update (by callbacks) start advancing on the next one.
    void Update(float gameDelta, float unscaledDelta);

    // Each returns how many top-level tweens it acted on.
    std::size_t Kill(const void* target, bool complete = false);
    std::size_t KillById(std::string_view id, bool complete = false);
    std::size_t KillAll(bool complete = false);
    std::size_t Complete(const void* target);
    std::size_t CompleteById(std::string_view id);
    std::size_t Pause(const void* target);
    std::size_t Play(const void* target);
    bool IsTweening(const void* target) const;
    // Drops every tween without calling back (what an unload wants).
    void Clear();

    // Top-level tweens and sequences that are still active.
    std::size_t ActiveCount() const;

    // The ease of tweens that are not given one. Sequences default to Linear.
    Ease DefaultEase = Ease::OutQuad;

private:
    friend class Detail::Core;
    friend class Sequence;
    Handle Register(std::shared_ptr<Detail::Core> core);
    template <class F>
    std::size_t ForEachTop(F&& f);
    void Compact();

    std::vector<std::shared_ptr<Detail::Core>> tweens_;
    int iterating_ = 0;
    bool dirty_ = false;
};

}  // namespace Tween
