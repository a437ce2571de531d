/*
 * Registers the configuration's content types with the engine, naming for each the base it is
 * registered under: Engine::Asset for the data types, Engine::Component for the manager.
 */
#include "configuration/ConfigurationRegistration.h"

#include "Engine/Serialization.h"
#include "configuration/TalvexConfigurationManager.h"
#include "configuration/TalvexFeature.h"
#include "core/TalvexConstants.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Configuration {

void RegisterConfiguration() {
    using Engine::Types::Register;
    Register<TalvexConstantsData, Engine::Asset>();
    Register<TalvexFeatureSet, Engine::Asset>();
    Register<TalvexFeature, Engine::Asset>();
    Register<TalvexConfigurationManager, Engine::Component>();
}

}  // namespace Talvex::Configuration
