/*
 * Turns the outcome of a pick into the single line that logs and tools print: the verdict chooses
 * the sentence, and a refused status is spelled as its code name with its reason id, if any.
 */
#include "configuration/FeaturePick.h"

#include "Engine/Log.h"

namespace Talvex::Configuration {

const char* StatusCodeName(Rules::FeatureAvailability::Status status) {
    using Status = Rules::FeatureAvailability::Status;
    switch (status) {
        case Status::AVAILABLE: return "AVAILABLE";
        case Status::NOT_AVAILABLE: return "NOT_AVAILABLE";
        case Status::HIDDEN: return "HIDDEN";
        case Status::SELECTED: return "SELECTED";
        case Status::ALWAYS_SELECTED: return "ALWAYS_SELECTED";
    }
    // Only a value outside the enumerators gets here.
    return "?";
}

namespace {

std::string StatusText(const Rules::FeatureAvailability& a) {
    // A status without a reason id prints alone; NOT_AVAILABLE with the reason r1 gives
    // NOT_AVAILABLE (reason 'r1').
    std::string text = StatusCodeName(a.status);
    if (!a.reasonId.empty()) text += " (reason '" + a.reasonId + "')";
    return text;
}

}  // namespace

std::string FeaturePick::Why() const {
    switch (verdict) {
        case Verdict::Allowed: return {};
        case Verdict::UnknownFeature: return "no feature '" + Engine::Log::HostText(feature.uid) + "' to select";
        case Verdict::Refused: return "'" + feature.uid + "' is " + StatusText(availability);
        case Verdict::NeedsRefused:
            return "'" + feature.uid + "' needs '" + blocking.uid + "', which is " + StatusText(blockingAvailability);
    }
    return {};
}

}  // namespace Talvex::Configuration
