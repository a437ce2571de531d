/*
 * Gives the engine's type macro TalvexViewSO with Engine::Asset as base.
 */
#include "views/TalvexViewSO.h"

ENGINE_TYPE(Talvex::Views::TalvexViewSO, Engine::Asset);
