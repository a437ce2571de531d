/*
 * Registers the rule asset and the rules manager with the engine, each under its base type.
 */
#include "rules/RulesRegistration.h"

#include "Engine/Serialization.h"
#include "rules/TalvexRule.h"
#include "rules/TalvexRulesManager.h"

namespace Talvex::Rules {

void RegisterRules() {
    using Engine::Types::Register;
    Register<TalvexRule, Engine::Asset>();
    Register<TalvexRulesManager, Engine::Component>();
}

}  // namespace Talvex::Rules
