#pragma once
// The product framework's configurator with an empty product: the start-up waits for both, and
// small test scenes that are not about the car need nothing more.
#include <memory>
#include <string>

#include "Engine/GameObject.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Kavra/Configurator.h"
#include "Kavra/Product.h"

namespace Talvex::Testing {

inline Kavra::Configurator* AddProductStandIn(Engine::Scene& scene) {
    static int count = 0;
    auto* asset = static_cast<Kavra::ProductAsset*>(Engine::Resources::Add(
        "Products/TestStandIn" + std::to_string(++count), std::make_unique<Kavra::ProductAsset>()));
    auto* configurator = scene.CreateObject("Configurator")->AddComponent<Kavra::Configurator>();
    configurator->ProductDefinition = asset;
    return configurator;
}

}  // namespace Talvex::Testing
