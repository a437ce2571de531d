/*
 * Keeps the tree of game objects: where each one sits, who owns it, whether it is active and how
 * it ends. A parent's child list or the scene's root list owns an object, while the parent and
 * scene pointers only point back. Reparenting and switching active settle ownership and the stored
 * flags first, then call the runtime's activation, and only in a loaded scene. Destruction
 * deactivates the tree, tears down children before their parent's components, then detaches it for
 * the runtime to free.
 */
#include "Engine/GameObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "RuntimeImpl.h"

namespace Engine {

// ---- Transform ----
Transform* Transform::Parent() const { return owner_->Parent() ? &owner_->Parent()->GetTransform() : nullptr; }
// The rightmost factor applies first: scale, then rotation, then translation. With scale 2 and
// position (10, 0, 0), the point (1, 0, 0) lands at (12, 0, 0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}
// Recomputed up the whole parent chain on each call, so a moved ancestor shows at once.
glm::mat4 Transform::LocalToWorld() const {
    auto* p = Parent();
    return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}
glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }
glm::quat Transform::Rotation() const {
    auto* p = Parent();
    return p ? p->Rotation() * localRotation : localRotation;
}
void Transform::SetPosition(const glm::vec3& world) {
    auto* p = Parent();
    // The inverse undoes the parent's transform: under an unrotated parent at x 10 with scale 2,
    // world x 12 becomes local x 1.
    localPosition = p ? glm::vec3(glm::inverse(p->LocalToWorld()) * glm::vec4(world, 1.0f)) : world;
}
void Transform::SetRotation(const glm::quat& world) {
    auto* p = Parent();
    localRotation = p ? glm::inverse(p->Rotation()) * world : world;
}

// ---- GameObject ----
GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

GameObject* GameObject::CreateChild(std::string name) {
    auto child = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->scene_ = scene_;
    // No activation here: the child has no components yet, and AddComponent handles each as it
    // arrives.
    raw->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return raw;
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->SetSceneRecursive(scene_);
    raw->UpdateHierarchyActive(activeInHierarchy_);
    children_.push_back(std::move(child));
    auto* rt = CurrentImpl();
    if (rt && scene_ && scene_->IsLoaded() && raw->activeInHierarchy_) rt->ActivateTree(*raw);
    return raw;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

std::unique_ptr<GameObject> GameObject::Detach() {
    // An object with neither parent nor scene gets its own child list, which marks it as having no
    // owner.
    auto& siblings = parent_ ? parent_->children_ : (scene_ ? RuntimeAccess::Roots(*scene_) : children_);
    if (&siblings == &children_) return nullptr;  // a prototype root owned elsewhere
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    if (it == siblings.end()) return nullptr;
    // Taken out before the erase, which would otherwise free this object.
    auto self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too; a cycle
    // would make upward walks endless.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::Error("Cannot parent '" + Name() + "' under its own descendant");
            return;
        }
    Scene* oldScene = scene_;
    // Compared after the move, so going from one active parent to another runs no activation.
    bool wasActive = activeInHierarchy_;
    auto self = Detach();
    if (!self) {
        Log::Error("Cannot reparent '" + Name() + "': it has no owner");
        return;
    }
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        if (parent->scene_ != oldScene) SetSceneRecursive(parent->scene_);
    } else {
        parent_ = nullptr;
        if (scene_) RuntimeAccess::Roots(*scene_).push_back(std::move(self));
    }
    UpdateHierarchyActive(parent ? parent->activeInHierarchy_ : true);
    auto* rt = CurrentImpl();
    if (!rt || !scene_ || !scene_->IsLoaded()) return;
    if (!wasActive && activeInHierarchy_) rt->ActivateTree(*this);
    else if (wasActive && !activeInHierarchy_) rt->DeactivateTree(*this);
}

std::size_t GameObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : (scene_ ? scene_->Roots() : children_);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    // Also the answer for an object in no list, such as a prototype root.
    return 0;
}

// Takes one name per turn: "Arm/Hand" finds Arm, then Hand among its children. The first of equal
// names wins, an empty path gives this object, and a missing step gives null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->Name() == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// Writes flags only; callers run activation once the whole subtree agrees. A child under an
// inactive parent keeps its activeSelf_, so it returns with the parent.
void GameObject::UpdateHierarchyActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->UpdateHierarchyActive(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    UpdateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
    auto* rt = CurrentImpl();
    if (!rt || !scene_ || !scene_->IsLoaded() || was == activeInHierarchy_) return;
    if (activeInHierarchy_) rt->ActivateTree(*this);
    else rt->DeactivateTree(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    auto* rt = CurrentImpl();
    if (rt && scene_ && scene_->IsLoaded() && activeInHierarchy_) rt->ActivateComponent(*raw);
    return raw;
}

void GameObject::DestroyComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    auto owned = std::move(*it);
    components_.erase(it);
    if (auto* rt = CurrentImpl()) rt->Bury(std::move(owned));
}

void GameObject::TearDown() {
    auto* rt = CurrentImpl();
    // Indexes rather than iterators, as OnDestroy may append and move the vector's storage.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->IsAlive()) children_[i]->TearDown();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->IsAlive()) continue;
        c->destroying_ = true;
        if (rt) rt->routines.StopHost(c);
        // The component still counts as alive during OnDestroy; one with awoken_ unset gets no
        // call.
        if (c->awoken_) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
        c->MarkDestroyed();
    }
    MarkDestroyed();
}

void GameObject::DestroyNow() {
    if (!IsAlive()) return;
    auto* rt = CurrentImpl();
    // Comes before TearDown, while the tree is still alive and linked.
    if (rt && scene_ && scene_->IsLoaded() && activeInHierarchy_) rt->DeactivateTree(*this);
    TearDown();
    // The tree is freed at the end of the frame, so callers up the stack stay valid.
    // A prototype root without an owner stays with whoever holds it.
    if (auto self = Detach(); self && rt) rt->Bury(std::move(self));
}

}  // namespace Engine
