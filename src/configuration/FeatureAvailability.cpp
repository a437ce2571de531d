/*
 * Combines two availabilities by returning a reference to one of the arguments, never a new
 * object, so a caller passing temporaries must copy the result at once.
 */
#include "configuration/FeatureAvailability.h"

namespace Talvex::Rules {

const FeatureAvailability& And(const FeatureAvailability& me, const FeatureAvailability& other) {
    using S = FeatureAvailability::Status;
    if (me.status == S::HIDDEN) return me;
    if (me.status == S::AVAILABLE || other.status == S::HIDDEN) return other;
    if (me.status == S::ALWAYS_SELECTED) return me;
    return other.status == S::ALWAYS_SELECTED ? other : me;
}

std::string_view ToString(FeatureAvailability::Status status) { return Engine::EnumName(status); }

}  // namespace Talvex::Rules
