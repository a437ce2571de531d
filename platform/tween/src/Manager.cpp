/*
 * Owns the running tweens and offers the handles that configure and control them. The manager's
 * list holds strong references while handles hold weak ones, so a handle to an ended tween simply
 * does nothing. Update and the bulk calls walk the list by index with iterating_ raised; whatever
 * ends or moves into a sequence meanwhile only marks the list dirty, and Compact removes it once
 * no walk is running. A tween added to a sequence leaves the list and is then owned and driven by
 * that sequence.
 */
#include "Tween/Manager.h"

#include <algorithm>

#include "Core.h"

namespace Tween {

using Detail::Core;
using Detail::SequenceCore;
using Detail::Tweener;

// ---- Core's link back to its manager ----

void Detail::Core::Released() {
    // A child is not in the manager's care, so its end leaves the list alone. During a walk only
    // the mark is set, since removing entries would shift the indexes in use.
    if (!parent && manager) {
        manager->dirty_ = true;
        if (manager->iterating_ == 0) manager->Compact();
    }
}

// ---- handles ----

template <class Self>
std::shared_ptr<Core> HandleBase<Self>::Lock() const {
    // The strong reference returned keeps the core alive for the rest of the caller's work, even
    // if a callback ends it.
    auto core = core_.lock();
    return core && !core->killed && core->LinkAlive() ? core : nullptr;
}

// On a dead handle the body is skipped and the handle still comes back, so chains keep working.
// The body is a single macro argument: a comma in it must stand inside parentheses.
#define TWEEN_SETTER(body)                     \
    if (auto c = Lock()) {                     \
        body;                                  \
    }                                          \
    return static_cast<Self&>(*this)

template <class Self>
Self& HandleBase<Self>::SetDelay(float seconds) {
    // Once time has been spent the delay is fixed, because elapsed includes it. Negative and NaN
    // delays become 0.
    TWEEN_SETTER(if (!c->started && c->elapsed == 0.0) c->delay = seconds > 0.0f ? seconds : 0.0);
}

template <class Self>
Self& HandleBase<Self>::SetLoops(int loops, LoopType type) {
    TWEEN_SETTER(c->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops); c->loopType = type);
}

template <class Self>
Self& HandleBase<Self>::SetEase(Ease ease) {
    // The curve must go, as EasedFraction prefers it to the named ease whenever one is set.
    TWEEN_SETTER(c->ease = ease; c->curve.reset());
}

template <class Self>
Self& HandleBase<Self>::SetEase(AnimationCurve curve) {
    TWEEN_SETTER(c->curve = std::make_shared<const AnimationCurve>(std::move(curve)));
}

template <class Self>
Self& HandleBase<Self>::SetUpdate(bool realTime) {
    TWEEN_SETTER(c->realTime = realTime);
}

template <class Self>
Self& HandleBase<Self>::SetId(std::string id) {
    TWEEN_SETTER(c->id = std::move(id));
}

template <class Self>
Self& HandleBase<Self>::SetTarget(const void* target) {
    TWEEN_SETTER(c->target = target);
}

template <class Self>
Self& HandleBase<Self>::SetLink(const Engine::Object* object) {
    // The link also becomes the target, so bulk calls by target find the tween; a later SetTarget
    // can change that without undoing the link. A null object changes nothing.
    TWEEN_SETTER(if (object) {
        c->link = object->Life();
        c->target = object;
    });
}

template <class Self>
Self& HandleBase<Self>::OnStart(Callback callback) {
    TWEEN_SETTER(c->onStart = std::move(callback));
}
template <class Self>
Self& HandleBase<Self>::OnUpdate(Callback callback) {
    TWEEN_SETTER(c->onUpdate = std::move(callback));
}
template <class Self>
Self& HandleBase<Self>::OnStepComplete(Callback callback) {
    TWEEN_SETTER(c->onStepComplete = std::move(callback));
}
template <class Self>
Self& HandleBase<Self>::OnComplete(Callback callback) {
    TWEEN_SETTER(c->onComplete = std::move(callback));
}
template <class Self>
Self& HandleBase<Self>::OnKill(Callback callback) {
    TWEEN_SETTER(c->onKill = std::move(callback));
}

template <class Self>
Self& HandleBase<Self>::Pause() {
    // A child follows its sequence's pause state, so its own flag is left alone.
    TWEEN_SETTER(if (!c->parent) c->paused = true);
}

template <class Self>
Self& HandleBase<Self>::Play() {
    TWEEN_SETTER(if (!c->parent) c->paused = false);
}

#undef TWEEN_SETTER

template <class Self>
void HandleBase<Self>::Kill(bool complete) {
    auto c = Lock();
    if (!c || c->parent) return;
    // Complete does nothing for infinite loops, so the kill below still has to end those; after a
    // finite run it finds the tween already killed. The link is checked again because callbacks
    // may have destroyed the object.
    if (complete) c->Complete();
    if (!c->LinkAlive()) c->Drop();
    else c->Kill(true);
}

template <class Self>
void HandleBase<Self>::Complete() {
    if (auto c = Lock()) c->Complete();
}

template <class Self>
bool HandleBase<Self>::IsActive() const {
    return Lock() != nullptr;
}

template <class Self>
bool HandleBase<Self>::IsPlaying() const {
    auto c = Lock();
    return c && c->Playing();
}

template <class Self>
float HandleBase<Self>::Elapsed() const {
    auto c = Lock();
    if (!c || !c->started) return 0.0f;
    // The delay is not counted: loop 2 of 1.5 s each with local = 0.5 gives 3.5.
    return static_cast<float>(c->loop * c->LoopDuration() + c->local);
}

template <class Self>
float HandleBase<Self>::Duration(bool includeLoops) const {
    auto c = Lock();
    if (!c) return 0.0f;
    const double d = c->LoopDuration();
    const int n = c->EffectiveLoops();
    if (!includeLoops) return static_cast<float>(d);
    return static_cast<float>(n < 0 ? Detail::Infinity : d * n);
}

// The member templates are defined in this source file, so both handle types are instantiated here
// for other files to link against.
template class HandleBase<Handle>;
template class HandleBase<Sequence>;

// ---- sequence building ----

namespace {
// The cast is unchecked: the core must really be a sequence.
SequenceCore* AsSequence(const std::shared_ptr<Core>& core) { return static_cast<SequenceCore*>(core.get()); }
}  // namespace

Sequence& Sequence::Insert(float atTime, const Handle& tween) {
    auto self = Lock();
    auto child = tween.Lock();
    if (!self || !child || !AsSequence(self)->CanAdd(*child)) return *this;
    // A sequence may not end up inside itself.
    for (Core* up = self.get(); up; up = up->parent) {
        if (up == child.get()) return *this;
    }
    // Add comes before the compaction below, which tells by parent that the child is no longer
    // top-level. By then the sequence's item holds its own reference.
    AsSequence(self)->Add(atTime, child);
    if (Manager* m = child->manager) {  // now owned by the sequence, no longer top-level
        m->dirty_ = true;
        if (m->iterating_ == 0) m->Compact();
    }
    return *this;
}

Sequence& Sequence::Append(const Handle& tween) {
    if (auto self = Lock()) Insert(static_cast<float>(AsSequence(self)->End()), tween);
    return *this;
}

Sequence& Sequence::Join(const Handle& tween) {
    if (auto self = Lock()) Insert(static_cast<float>(AsSequence(self)->lastAt), tween);
    return *this;
}

Sequence& Sequence::Prepend(const Handle& tween) {
    auto self = Lock();
    auto child = tween.Lock();
    if (!self || !child || !AsSequence(self)->CanAdd(*child)) return *this;
    // CanAdd is asked first so that a refused tween shifts nothing. The shift precedes the insert,
    // or the new child would move too: prepending 2 s moves items at 0 and 1 to 2 and 3.
    AsSequence(self)->Shift(child->TotalDuration());
    Insert(0.0f, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto self = Lock();
    if (!self || self->started || self->parent || !(seconds > 0.0f)) return *this;
    auto* seq = AsSequence(self);
    // An interval is no item, only a raised minimum end: with End() = 3 and 2 seconds, the next
    // append goes to 5.
    seq->minEnd = seq->End() + seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto self = Lock();
    if (!self || self->started || self->parent || !(seconds > 0.0f)) return *this;
    auto* seq = AsSequence(self);
    // The end is read before the shift, which moves minEnd only if it was set. Items ending at 3
    // with 2 seconds prepended give 5, and an empty sequence gets a length of 2.
    const double end = seq->End();
    seq->Shift(seconds);
    seq->minEnd = end + seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    auto self = Lock();
    if (!self || self->started || self->parent) return *this;
    // A callback has no length, so several in a row share one time and fire in the order added.
    AsSequence(self)->AddCallback(AsSequence(self)->End(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, Callback callback) {
    auto self = Lock();
    if (!self || self->started || self->parent) return *this;
    AsSequence(self)->AddCallback(atTime, std::move(callback));
    return *this;
}

// ---- manager ----

Manager::Manager() = default;

Manager::~Manager() {
    auto dropped = std::move(tweens_);
    tweens_.clear();
    for (auto& core : dropped) {
        // Without a manager, Released does not reach back into the object being destroyed. Drop
        // then ends the tweens without running onKill.
        core->manager = nullptr;
        core->Drop();
    }
}

Handle Manager::Register(std::shared_ptr<Core> core) {
    Handle handle{std::weak_ptr<Core>(core)};
    tweens_.push_back(std::move(core));
    return handle;
}

template <Value T>
Handle Manager::To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end,
                   float duration) {
    // The getter is only stored here; it is called when the delay is over, so the tween starts
    // from the value of that moment.
    auto core = std::make_shared<Tweener<T>>(this);
    core->ease = DefaultEase;
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->to = end;
    core->duration = duration > 0.0f ? duration : 0.0;
    return Register(std::move(core));
}

template <Value T>
Handle Manager::FromTo(std::function<void(T)> setter, T from, std::type_identity_t<T> to, float duration) {
    auto core = std::make_shared<Tweener<T>>(this);
    core->ease = DefaultEase;
    core->setter = std::move(setter);
    core->from = from;
    core->hasFrom = true;
    core->to = to;
    core->duration = duration > 0.0f ? duration : 0.0;
    return Register(std::move(core));
}

// Other value types need their own line here, as the template bodies are not visible to callers.
#define TWEEN_INSTANTIATE(T)                                                                                  \
    template Handle Manager::To<T>(std::function<T()>, std::function<void(T)>, std::type_identity_t<T>, float); \
    template Handle Manager::FromTo<T>(std::function<void(T)>, T, std::type_identity_t<T>, float);
TWEEN_INSTANTIATE(float)
TWEEN_INSTANTIATE(glm::vec2)
TWEEN_INSTANTIATE(glm::vec3)
TWEEN_INSTANTIATE(glm::vec4)
#undef TWEEN_INSTANTIATE

Sequence Manager::NewSequence() {
    // DefaultEase is not applied: a sequence keeps the linear ease from its constructor.
    auto core = std::make_shared<SequenceCore>(this);
    Sequence handle{std::weak_ptr<Core>(core)};
    tweens_.push_back(std::move(core));
    return handle;
}

Handle Manager::DelayedCall(float seconds, Callback callback, bool realTime) {
    Sequence s = NewSequence();
    // An empty sequence whose interval is its whole length. Zero or negative seconds add no
    // interval, and the callback then fires on the next update. As it sits in OnComplete, setting
    // another one on the returned handle replaces it.
    s.AppendInterval(seconds).SetUpdate(realTime).OnComplete(std::move(callback));
    return s;
}

void Manager::Update(float gameDelta, float unscaledDelta) {
    const double game = gameDelta > 0.0f ? gameDelta : 0.0;
    const double real = unscaledDelta > 0.0f ? unscaledDelta : 0.0;
    ++iterating_;
    const std::size_t count = tweens_.size();  // ones added by callbacks wait for the next update
    for (std::size_t i = 0; i < count; ++i) {
        // The entry is read anew by index because a callback may add tweens and make the vector
        // reallocate. The raw pointer holds, since nothing is removed while iterating_ is raised.
        Core* core = tweens_[i].get();
        if (core->killed || core->parent || core->paused) continue;
        // A delta of 0 still goes through: it starts tweens without a delay and renders running
        // ones.
        core->Forward(core->realTime ? real : game);
    }
    --iterating_;
    if (iterating_ == 0 && dirty_) Compact();
}

// Visits top-level tweens, paused ones included, and counts those for which f returns true. Those
// added by callbacks during the walk are not visited.
template <class F>
std::size_t Manager::ForEachTop(F&& f) {
    std::size_t acted = 0;
    ++iterating_;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Core* core = tweens_[i].get();
        if (core->killed || core->parent) continue;
        if (f(*core)) ++acted;
    }
    --iterating_;
    if (iterating_ == 0 && dirty_) Compact();
    return acted;
}

namespace {
void KillCore(Core& core, bool complete) {
    if (complete) core.Complete();
    if (!core.LinkAlive()) core.Drop();
    else core.Kill(true);
}
}  // namespace

std::size_t Manager::Kill(const void* target, bool complete) {
    return ForEachTop([&](Core& c) {
        // A null target matches the tweens that have none.
        if (c.target != target) return false;
        KillCore(c, complete);
        return true;
    });
}

std::size_t Manager::KillById(std::string_view id, bool complete) {
    return ForEachTop([&](Core& c) {
        if (c.id != id) return false;
        KillCore(c, complete);
        return true;
    });
}

std::size_t Manager::KillAll(bool complete) {
    return ForEachTop([&](Core& c) {
        KillCore(c, complete);
        return true;
    });
}

std::size_t Manager::Complete(const void* target) {
    return ForEachTop([&](Core& c) {
        // Infinite tweens are neither completed nor counted, as Core::Complete would leave them
        // running.
        if (c.target != target || c.EffectiveLoops() < 0) return false;
        c.Complete();
        return true;
    });
}

std::size_t Manager::CompleteById(std::string_view id) {
    return ForEachTop([&](Core& c) {
        if (c.id != id || c.EffectiveLoops() < 0) return false;
        c.Complete();
        return true;
    });
}

std::size_t Manager::Pause(const void* target) {
    return ForEachTop([&](Core& c) {
        if (c.target != target) return false;
        c.paused = true;
        return true;
    });
}

std::size_t Manager::Play(const void* target) {
    return ForEachTop([&](Core& c) {
        if (c.target != target) return false;
        c.paused = false;
        return true;
    });
}

bool Manager::IsTweening(const void* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const std::shared_ptr<Core>& c) {
        // Paused tweens count as well; children of sequences do not, even with this target.
        return !c->killed && !c->parent && c->target == target && c->LinkAlive();
    });
}

void Manager::Clear() {
    if (iterating_ > 0) {
        // A walk is under way, so the list keeps its entries; Drop marks it dirty and the
        // outermost walk compacts it. Drop calls no callbacks, so nothing is added during this
        // loop.
        for (auto& core : tweens_) core->Drop();
        return;
    }
    auto dropped = std::move(tweens_);
    tweens_.clear();
    dirty_ = false;
    for (auto& core : dropped) {
        core->manager = nullptr;
        core->Drop();
    }
}

std::size_t Manager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<Core>& c) {
        return !c->killed && !c->parent && c->LinkAlive();
    }));
}

void Manager::Compact() {
    dirty_ = false;
    // Move the dropped ones out first: destroying them may run callback destructors
    // that touch the manager again.
    std::vector<std::shared_ptr<Core>> dropped;
    // The stable partition keeps the order of creation, and with it the order of updates.
    auto keep = std::stable_partition(tweens_.begin(), tweens_.end(),
                                      [](const std::shared_ptr<Core>& c) { return !c->killed && !c->parent; });
    dropped.assign(std::make_move_iterator(keep), std::make_move_iterator(tweens_.end()));
    // The list is whole again before dropped goes out of scope and the destructors run.
    tweens_.erase(keep, tweens_.end());
}

}  // namespace Tween
