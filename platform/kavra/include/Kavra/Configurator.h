#pragma once
// The configurator: one per configurator scene, on the object named
// "Configurator". It spawns its product under the spawn point when it starts
// and changes the shown variants on request. Scene content:
//
//   {"name": "Configurator", "components": [
//     {"$type": "Configurator", "product": {"$ref": "Products/talvex-ev"}, "spawnPoint": {"$obj": 12}}]}
//
// Without a spawn point the product is spawned under the configurator's own object.
#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Kavra/Product.h"

namespace Kavra {

class Configurator : public Engine::Component {
public:
    Engine::Handle<ProductAsset> ProductDefinition;
    Engine::Handle<Engine::GameObject> SpawnPoint;

    // The live configurator (the first one awake), or null.
    static Configurator* Instance();

    Product* CurrentProduct() const { return current_.Get(); }
    // Spawns `definition` in place of the current product; null (and one log line) without a definition.
    Product* LoadProduct(ProductAsset* definition);
    // Removes the current product from the scene; CurrentProduct reads null at once.
    void UnloadProduct();

    // Shows and hides variants of the current product by code; an unknown code
    // is skipped with one log line.
    void ChangeConfiguration(const std::vector<std::string>& select, const std::vector<std::string>& deselect);
    void ChangeConfiguration(const std::vector<const Feature*>& select, const std::vector<const Feature*>& deselect);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("product", ProductDefinition);
        v("spawnPoint", SpawnPoint);
    }

private:
    Engine::Handle<Product> current_;
};

}  // namespace Kavra
