#pragma once
#include "core/TalvexConstantsData.h"

namespace Talvex {

// Hands out the settings asset, loading it on first read.
class TalvexConstants {
public:
    // The loaded asset, or null when "Data/Constants" is missing or of another type
    // (then every read retries the load).
    static TalvexConstantsData* Constants();
    static void Init();
    static bool IsInit();
};

}  // namespace Talvex
