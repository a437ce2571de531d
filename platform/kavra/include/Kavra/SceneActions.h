#pragma once
// What showing or hiding a variant does to the product's scene objects.
// Every action names its objects by slash-separated paths below the product's
// root object ("Wheels/W4"); "" or "." is the root itself; "@paint" is the
// product's target group "paint" (Product.h), resolved when the product is read.
// Content:
//
//   {"$type": "SetObjectsActive", "targets": ["Wheels/W4"], "active": true}
//   {"$type": "SetMaterialFloat", "targets": ["Body"], "property": "_Metallic", "value": 0.8}
//   {"$type": "SetMaterialColor", "targets": ["Body"], "property": "_BaseColor", "value": "#1a3c6e"}
//   {"$type": "SetMaterialTexture", "targets": ["Body"], "property": "_BaseMap", "value": "Images/Paint/c04.png"}
//
// Material actions change every MaterialSlot on each target object, or only
// the slots whose "material" matches when the action names one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Types.h"

namespace Engine {
class GameObject;
}

namespace Kavra {

class MaterialSlot;

// Where an action runs; the names go into log lines about broken content.
struct SceneActionContext {
    Engine::GameObject& root;
    std::string_view product;
    std::string_view variant;
};

class SceneAction : public Engine::Serializable {
public:
    std::vector<std::string> Targets;

    // Applies to every target; a path that names no object is one log line and is skipped.
    void Apply(const SceneActionContext& context) const;

    template <class V>
    void Visit(V& v) {
        v("targets", Targets);
    }

protected:
    virtual void ApplyTo(Engine::GameObject& target, const SceneActionContext& context) const = 0;
};

class SetObjectsActive : public SceneAction {
public:
    bool Active = true;
    template <class V>
    void Visit(V& v) {
        SceneAction::Visit(v);
        v("active", Active);
    }

protected:
    void ApplyTo(Engine::GameObject& target, const SceneActionContext& context) const override;
};

// Base of the actions that set one material property.
class MaterialAction : public SceneAction {
public:
    std::string Material;  // empty: every slot of the target
    std::string Property;
    template <class V>
    void Visit(V& v) {
        SceneAction::Visit(v);
        v("material", Material);
        v("property", Property);
    }

protected:
    void ApplyTo(Engine::GameObject& target, const SceneActionContext& context) const override;
    virtual void Set(MaterialSlot& slot) const = 0;
};

class SetMaterialFloat : public MaterialAction {
public:
    float Value = 0.0f;
    template <class V>
    void Visit(V& v) {
        MaterialAction::Visit(v);
        v("value", Value);
    }

protected:
    void Set(MaterialSlot& slot) const override;
};

class SetMaterialColor : public MaterialAction {
public:
    glm::vec4 Value{1.0f};
    template <class V>
    void Visit(V& v) {
        MaterialAction::Visit(v);
        v("value", Value);
    }

protected:
    void Set(MaterialSlot& slot) const override;
};

class SetMaterialTexture : public MaterialAction {
public:
    std::string Value;  // content path of the image
    template <class V>
    void Visit(V& v) {
        MaterialAction::Visit(v);
        v("value", Value);
    }

protected:
    void Set(MaterialSlot& slot) const override;
};

}  // namespace Kavra
