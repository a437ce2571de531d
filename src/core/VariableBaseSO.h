#pragma once
// A settings asset that holds one object of the scene, created from a template on first use and
// handed to every setup and command that refers to the asset. Commands reach the held object
// through this base; the typed variables live with the views.
#include "Engine/Asset.h"
#include "Engine/GameObject.h"
#include "Engine/Routine.h"
#include "core/IResettable.h"

namespace Talvex {

class VariableBaseSO : public Engine::Asset, public IResettable {
public:
    // The held object (a scene object or a component on one), or null before Init.
    virtual Engine::Object* GetValue() const = 0;
    // Creates the held object under `container` unless that was done before.
    virtual Engine::Routine Init(Engine::GameObject* container) = 0;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
    }
};

}  // namespace Talvex
