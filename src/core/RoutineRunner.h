#pragma once
#include "core/SingletonBehaviour.h"

namespace Talvex {
// Hosts the routines of static code (start-up, deferred actions, downloads).
class RoutineRunner : public LazySingletonBehaviour<RoutineRunner> {
public:
    bool DoDestroyOnLoad() const override { return true; }
};
}  // namespace Talvex
