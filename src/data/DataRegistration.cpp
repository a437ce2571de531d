/*
 * Registers the data manager as a component and the providers as assets, with the base provider
 * ahead of the two types derived from it.
 */
#include "data/DataRegistration.h"

#include "Engine/Serialization.h"
#include "data/TalvexDataManager.h"
#include "data/TalvexDataProvider.h"

namespace Talvex::Data {

void RegisterData() {
    using Engine::Types::Register;
    Register<TalvexDataManager, Engine::Component>();
    Register<TalvexDataProvider, Engine::Asset>();
    Register<TalvexMockDataProvider, TalvexDataProvider>();
    Register<TalvexReactDataProvider, TalvexDataProvider>();
}

}  // namespace Talvex::Data
