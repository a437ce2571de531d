#include "rules/TalvexRule.h"

