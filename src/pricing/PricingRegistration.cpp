/*
 * Registers the pricing manager as a component type, so scene content can create it by name.
 */
#include "pricing/PricingRegistration.h"

#include "Engine/Serialization.h"
#include "pricing/TalvexPricingManager.h"

namespace Talvex::Pricing {

void RegisterPricing() {
    using Engine::Types::Register;
    Register<TalvexPricingManager, Engine::Component>();
}

}  // namespace Talvex::Pricing
