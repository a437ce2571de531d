#include "rules/TalvexRule.h"

ENGINE_TYPE(Talvex::Rules::TalvexRule, Engine::Asset);
