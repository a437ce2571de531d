/*
 * Carries a component's enabled flag, routines and destruction through to the current runtime,
 * which does the activating and runs the routines. Destruction ends by giving the component up to
 * its game object, which owns it. Without a runtime flags still change, but starting a routine
 * fails with an empty handle.
 */
#include "Engine/Component.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "RuntimeImpl.h"

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    auto* rt = CurrentImpl();
    // Outside a loaded scene or an active hierarchy only the flag is stored.
    if (!rt || !gameObject_ || !gameObject_->GetScene() || !gameObject_->GetScene()->IsLoaded()) return;
    if (!gameObject_->ActiveInHierarchy()) return;
    if (enabled) rt->ActivateComponent(*this);
    else rt->DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    auto* rt = CurrentImpl();
    if (!rt) {
        Log::Error("StartRoutine on '" + Name() + "' without a runtime");
        return {};
    }
    if (!IsAlive() || destroying_ || !gameObject_ || !gameObject_->ActiveInHierarchy()) {
        Log::Warning("Routine not started: the host of '" + (gameObject_ ? gameObject_->Name() : Name()) +
                     "' is inactive or destroyed");
        return {};
    }
    return rt->routines.Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (auto* rt = CurrentImpl(); rt && handle.IsRunning()) rt->routines.StopId(handle.Id());
}

void Component::StopAllRoutines() {
    if (auto* rt = CurrentImpl()) rt->routines.StopHost(this);
}

void Component::DestroyNow() {
    if (!IsAlive()) return;
    auto* rt = CurrentImpl();
    // Set before any hook runs, so StartRoutine refuses routines started from OnDestroy.
    destroying_ = true;
    if (rt && live_) rt->DeactivateComponent(*this);
    if (rt) rt->routines.StopHost(this);
    if (awoken_) Guarded(*this, "OnDestroy", [this] { OnDestroy(); });
    MarkDestroyed();
    // Must stay last: without a runtime this frees the component at once.
    if (gameObject_) gameObject_->DestroyComponent(this);
}

}  // namespace Engine
