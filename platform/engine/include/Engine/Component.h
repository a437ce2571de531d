#pragma once
#include <cstddef>
#include <string>

#include "Engine/Object.h"
#include "Engine/Routine.h"

namespace Engine {

class GameObject;
class Transform;

// A behaviour attached to a scene object. Hooks run only for objects that live
// in a loaded scene (template prototypes held by resources get none):
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes enabled and active
//   Start      once, before the first Update
//   Update / LateUpdate every frame while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when destroyed (only if Awake ran)
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and awake.
    bool IsActiveAndEnabled() const { return live_; }

    // Starts a routine hosted by this component; its first step runs before this returns.
    // A routine stops when the host is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend struct RuntimeAccess;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;        // OnEnable delivered, OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);
};

}  // namespace Engine
