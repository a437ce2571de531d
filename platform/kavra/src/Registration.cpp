/*
 * Registers the configurator's components, assets, scene actions and staging types with the
 * engine, each together with its base type.
 */
#include "Kavra/Registration.h"

#include "Kavra/Configurator.h"
#include "Kavra/MaterialSlot.h"
#include "Kavra/Product.h"
#include "Kavra/SceneActions.h"
#include "Kavra/Staging.h"
#include "Engine/Serialization.h"

namespace Kavra {

void RegisterTypes() {
    // The work sits in the initializer of a function-local static, so it runs on the first call
    // and later calls do nothing.
    static const bool done = [] {
        using Engine::Types::Register;
        Register<Kavra::Configurator, Engine::Component>();
        Register<Kavra::ProductAsset, Engine::Asset>();
        Register<Kavra::MaterialSlot, Engine::Component>();
        // SceneAction and MaterialAction are abstract and serve as bases of the entries that
        // follow them; keep a base ahead of its derived types when adding one.
        Register<Kavra::SceneAction, Engine::Serializable>();
        Register<Kavra::SetObjectsActive, Kavra::SceneAction>();
        Register<Kavra::MaterialAction, Kavra::SceneAction>();
        Register<Kavra::SetMaterialFloat, Kavra::MaterialAction>();
        Register<Kavra::SetMaterialColor, Kavra::MaterialAction>();
        Register<Kavra::SetMaterialTexture, Kavra::MaterialAction>();
        Register<Kavra::StagingCommand, Engine::Serializable>();
        Register<Kavra::StagingItem, Engine::Asset>();
        Register<Kavra::GlobalStagingSettings, Engine::Asset>();
        Register<Kavra::StagingManager, Engine::Component>();
        return true;
    }();
    (void)done;
}

}  // namespace Kavra
