#pragma once
#include "core/TalvexConstantsData.h"

namespace Talvex {

// Hands out the settings asset, loading it on first read.
class TalvexConstants {
public:
    // The loaded asset, or null when "Data/Constants" is missing, broken or of another type (one
    // error line, on the first read; later reads do not load again until Init).
    static TalvexConstantsData* Constants();
    static void Init();
    static bool IsInit();
};

}  // namespace Talvex
