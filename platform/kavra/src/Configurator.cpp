/*
 * Spawns a product into the scene and passes variant changes on to it. LoadProduct removes the
 * product already there, builds the new object tree and attaches a Product component, which from
 * then on records the shown variants. Both ChangeConfiguration overloads end in that component;
 * the one taking codes first looks them up in the product's table. A shared handle names the
 * configurator that Instance returns: the first one awake claims it, and OnDestroy gives it up.
 */
#include "Kavra/Configurator.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"
#include "Engine/Statics.h"

namespace Kavra {

namespace {
// The static bool makes the reset callback register once, on the first call, however often the
// handle is asked for.
Engine::Handle<Configurator>& InstanceHandle() {
    static Engine::Handle<Configurator> instance;
    static const bool registered = (Engine::Statics::Register([] { instance.Reset(); }), true);
    (void)registered;
    return instance;
}
}  // namespace

Configurator* Configurator::Instance() {
    // After the registered one is gone, another live configurator takes its place.
    if (!InstanceHandle()) InstanceHandle() = Engine::FindObjectOfType<Configurator>();
    return InstanceHandle().Get();
}

void Configurator::Awake() {
    if (!InstanceHandle()) InstanceHandle() = this;
}

void Configurator::Start() {
    // A product loaded by a call made before Start is kept.
    if (!current_) LoadProduct(ProductDefinition.Get());
}

void Configurator::OnDestroy() {
    if (InstanceHandle().Get() == this) InstanceHandle().Reset();
}

Product* Configurator::LoadProduct(ProductAsset* definition) {
    if (!definition) {
        Engine::Log::Error("Kavra: configurator '" + (GetGameObject() ? GetGameObject()->Name() : Name()) +
                           "' has no product to load");
        // Returning ahead of UnloadProduct means a null definition leaves the current product in
        // place.
        return nullptr;
    }
    UnloadProduct();
    Engine::GameObject* parent = SpawnPoint ? SpawnPoint.Get() : GetGameObject();
    Engine::GameObject* root = nullptr;
    if (Engine::GameObject* model = definition->Model.Get()) {
        root = Engine::Instantiate(*model, parent);
        if (root) root->SetName(model->Name());  // actions name paths below the root, the root keeps its own name
    }
    // Reached when there is no model or no instance came of it: the component still needs a root,
    // so an empty child is made, named "talvex-ev" for that id and "Product" for an empty one.
    if (!root) root = parent->CreateChild(definition->Id.empty() ? "Product" : definition->Id);
    ProductDefinition = definition;
    current_ = root->AddComponent<Product>(*definition);
    return current_.Get();
}

void Configurator::UnloadProduct() {
    Product* product = current_.Get();
    // Cleared before the object is destroyed, so current_ no longer names a product that is going
    // away.
    current_.Reset();
    if (product && product->GetGameObject()) Engine::Destroy(product->GetGameObject());
}

void Configurator::ChangeConfiguration(const std::vector<std::string>& select,
                                       const std::vector<std::string>& deselect) {
    Product* product = CurrentProduct();
    if (!product) {
        Engine::Log::Warning("Kavra: configuration change without a current product ignored");
        return;
    }
    // Unknown codes are dropped with one log line each and the others still apply. Order and
    // repeats are kept, so a code selected twice runs its actions twice.
    auto resolve = [&](const std::vector<std::string>& codes) {
        std::vector<const Feature*> out;
        for (const std::string& code : codes) {
            if (const Feature* f = product->Table().FindFeature(code)) out.push_back(f);
            else Engine::Log::Warning("Kavra: product '" + product->Id() + "' has no variant '" + code + "'; skipped");
        }
        return out;
    };
    auto s = resolve(select);
    auto d = resolve(deselect);
    product->ChangeConfiguration(s, d);
}

// Null entries and features of another product need no check here; Product::ChangeConfiguration
// passes over them.
void Configurator::ChangeConfiguration(const std::vector<const Feature*>& select,
                                       const std::vector<const Feature*>& deselect) {
    if (Product* product = CurrentProduct()) product->ChangeConfiguration(select, deselect);
    else Engine::Log::Warning("Kavra: configuration change without a current product ignored");
}

}  // namespace Kavra

