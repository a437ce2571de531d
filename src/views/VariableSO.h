#pragma once
// Variable assets: each holds an object template and creates its one instance, under a container
// of the view manager, the first time a setup or command initialises it; later callers get the
// same instance. The view manager resets every initialised variable when it goes away, which
// forgets the instance without destroying it.
#include <string>
#include <type_traits>

#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "UI/UIDocument.h"
#include "core/VariableBaseSO.h"

namespace Talvex::Views {

namespace Detail {
// Copies the template under the container, keeping the template's name; null without a template.
Engine::GameObject* CreateFromTemplate(const Engine::GameObject* objectTemplate, Engine::GameObject* container);
// Registers a variable for the teardown reset; one line when there is no view manager.
void RegisterVariable(IResettable& variable, const std::string& name);
}  // namespace Detail

// T is the held type: a plain scene object, or the component the template carries.
template <class T>
class VariableSO : public VariableBaseSO {
public:
    Engine::Handle<T> Value;
    bool IsInit = false;

    Engine::Object* GetValue() const override { return Value.Get(); }
    T* Get() const { return Value.Get(); }

    Engine::Routine Init(Engine::GameObject* container) override {
        InitVariable(container);
        co_return;
    }
    void Reset() override {
        IsInit = false;
        Value.Reset();
    }
    const Engine::GameObject* Template() const { return _template.Get(); }
    void SetTemplate(Engine::GameObject* objectTemplate) { _template = objectTemplate; }

    template <class V>
    void Visit(V& v) {
        VariableBaseSO::Visit(v);
        v("_template", _template);
    }

protected:
    // The synchronous part of Init, for the variables that extend it.
    void InitVariable(Engine::GameObject* container) {
        if (IsInit || !_template) return;
        Engine::GameObject* copy = Detail::CreateFromTemplate(_template.Get(), container);
        if (!copy) return;
        if constexpr (std::is_same_v<T, Engine::GameObject>) Value = copy;
        else Value = copy->GetComponentInChildren<T>(true);
        Adopt();
    }
    // Marks the variable set and registers it for the teardown reset.
    void Adopt() {
        IsInit = true;
        Detail::RegisterVariable(*this, Name());
    }

    Engine::Handle<Engine::GameObject> _template;
};

// A plain scene object (a marker, a prop) that commands switch on and off.
class VariableSceneObjectSO : public VariableSO<Engine::GameObject> {
public:
    template <class V>
    void Visit(V& v) {
        VariableSO<Engine::GameObject>::Visit(v);
    }
};

// The camera of a view. Its object carries the configurator's camera; the camera side works
// with it through IViewCameraActivator.
class VariableCameraSO : public VariableSO<Engine::GameObject> {
public:
    template <class V>
    void Visit(V& v) {
        VariableSO<Engine::GameObject>::Visit(v);
    }
};

// A UI document. One already in the scene under the template's name is adopted instead of
// copied; either way the layout of the other kind of device is taken out of it.
class VariableUIDocumentSO : public VariableSO<UI::UIDocument> {
public:
    Engine::Routine Init(Engine::GameObject* container) override;

    template <class V>
    void Visit(V& v) {
        VariableSO<UI::UIDocument>::Visit(v);
    }

private:
    void RemoveOtherLayout();
};

}  // namespace Talvex::Views
