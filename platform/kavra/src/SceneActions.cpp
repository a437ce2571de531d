/*
 * Carries out scene actions on a product's objects. Apply resolves each target path below the root
 * and hands the object to the virtual ApplyTo; material actions go one step further and call Set
 * for each matching slot. Content that matches nothing is logged with the product and variant
 * names, and the remaining targets are still handled.
 */
#include "Kavra/SceneActions.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "Kavra/MaterialSlot.h"

namespace Kavra {

namespace {
// Null when the path finds no object; Apply turns that into a log line.
Engine::GameObject* Resolve(Engine::GameObject& root, const std::string& path) {
    if (path.empty() || path == ".") return &root;
    return root.Find(path);
}

std::string Where(const SceneActionContext& c) {
    return "product '" + std::string(c.product) + "', variant '" + std::string(c.variant) + "'";
}
}  // namespace

void SceneAction::Apply(const SceneActionContext& context) const {
    for (const std::string& path : Targets) {
        Engine::GameObject* target = Resolve(context.root, path);
        if (!target) {
            Engine::Log::Warning("Kavra: " + Where(context) + ": no object '" + path + "' in the product");
            continue;
        }
        ApplyTo(*target, context);
    }
}

void SetObjectsActive::ApplyTo(Engine::GameObject& target, const SceneActionContext&) const {
    target.SetActive(Active);
}

void MaterialAction::ApplyTo(Engine::GameObject& target, const SceneActionContext& context) const {
    bool any = false;
    for (MaterialSlot* slot : target.GetComponents<MaterialSlot>()) {
        // An empty Material matches every slot, otherwise the name must be equal.
        if (!Material.empty() && slot->Material != Material) continue;
        Set(*slot);
        any = true;
    }
    // Logged once per target, not per slot. With Material "Paint" and Property "_BaseColor" on
    // Body, the line ends in: object 'Body' has no material 'Paint' for '_BaseColor'.
    if (!any)
        Engine::Log::Warning("Kavra: " + Where(context) + ": object '" + target.Name() + "' has no material" +
                             (Material.empty() ? std::string() : " '" + Material + "'") + " for '" + Property + "'");
}

void SetMaterialFloat::Set(MaterialSlot& slot) const { slot.SetFloat(Property, Value); }
void SetMaterialColor::Set(MaterialSlot& slot) const { slot.SetColor(Property, Value); }
// Passes on the content path as text; no image is read here.
void SetMaterialTexture::Set(MaterialSlot& slot) const { slot.SetTexture(Property, Value); }

}  // namespace Kavra

// Registered here, beside code every product reaches, so that a static link
// never drops them; MaterialSlot comes along because material actions need it.
