/*
 * Builds the scene tree: each object owns its children and components through unique_ptr, while
 * links to the parent and the scene are plain pointers that own nothing. Placement is stored per
 * object as local values in an embedded Transform, which points back to its object. Component
 * lookups match by dynamic_cast, so a base class or interface finds its derived components; the
 * searches over children run through Walk, the one over parents follows the parent links.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Component.h"
#include "Engine/Object.h"

namespace Engine {

class Scene;
class GameObject;

// Position, rotation and scale relative to the parent object.
class Transform {
public:
    glm::vec3 localPosition{0.0f};
    // glm::quat takes w first, so this is the identity rotation, not a turn about x.
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    GameObject& GetGameObject() const { return *owner_; }
    Transform* Parent() const;
    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    // The axes are +Z forward, +X right and +Y up: with a Rotation() of 90 degrees about Y,
    // Forward() gives (1, 0, 0) and Right() gives (0, 0, -1).
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

private:
    friend class GameObject;
    explicit Transform(GameObject* owner) : owner_(owner) {}
    GameObject* owner_;
};

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }

    GameObject* Parent() const { return parent_; }
    GameObject* Root();
    std::size_t ChildCount() const { return children_.size(); }
    // No range check: i must be below ChildCount(). The pointer is borrowed, as the child stays
    // owned by this object.
    GameObject* Child(std::size_t i) const { return children_[i].get(); }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    // Creates a child object (active, in this object's scene).
    GameObject* CreateChild(std::string name);
    // Takes a tree built outside any scene as the last child of this object.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child);
    // Moves this object under `parent`, or to the roots of its scene when null.
    void SetParent(GameObject* parent);
    // Index among its siblings (or among its scene's roots).
    std::size_t SiblingIndex() const;
    // Finds a descendant by a slash-separated path of names ("Panel/Button").
    GameObject* Find(std::string_view path) const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        // T cannot be deduced from the argument, so this call picks the unique_ptr overload below
        // instead of recursing. The static_cast relies on that overload returning the component it
        // was given.
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object and its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        // Returning false at the first match ends the whole walk, so a parent's component wins
        // over a child's. With includeInactive false, an inactive starting object yields null.
        Walk(includeInactive, [&](const GameObject& g) {
            if (!found) found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object itself and ignores active state.
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    // Pre-order walk of this subtree; `visit` returns false to stop. Inactive
    // subtrees are skipped unless includeInactive.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const {
        // Returns true because a skipped subtree must not stop its siblings; false means the
        // visitor ended the walk, and every level passes it up. The visitor must not add or remove
        // children of an object being walked, since that would invalidate the loop over children_.
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (auto& c : children_)
            if (!c->Walk(includeInactive, visit)) return false;
        return true;
    }

protected:
    void DestroyNow() override;

private:
    friend class Scene;
    friend class Component;
    friend struct RuntimeAccess;
    void AttachTo(Scene* scene, GameObject* parent);
    void UpdateHierarchyActive(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    // Ownership passes to the caller: dropping the result destroys the subtree.
    std::unique_ptr<GameObject> Detach();
    void DestroyComponent(Component* c);
    void TearDown();

    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    // Walk trusts this flag without climbing the parents, so it must be refreshed throughout the
    // subtree when an ancestor's state changes.
    bool activeInHierarchy_ = true;
    Transform transform_{this};
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    // Members are destroyed in reverse order, so components still held after the destructor body
    // go before the children.
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Engine
