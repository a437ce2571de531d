#pragma once
// Whether the user may pick a feature now, and what the pick brings along. Every way a user
// picks (the configurator panels, the simulator's `select`, the desktop preview) asks this one
// question, so that they all refuse the same features for the same reason.
//
// A feature the rules make unavailable or hidden is refused with its status and reason. One that
// needs features not yet selected (a roof box needs the cross bars) is not refused: the pick
// selects what it needs with it, as long as each of those may be picked itself; otherwise the
// pick is refused naming the dependency that stands in the way.
#include <string>
#include <vector>

#include "configuration/FeatureAvailability.h"
#include "configuration/FeatureInfos.h"

namespace Talvex::Configuration {

struct FeaturePick {
    enum class Verdict {
        Allowed,
        UnknownFeature,  // no loaded feature has the id
        Refused,         // the feature's own availability forbids it (see `availability`)
        NeedsRefused,    // a dependency it needs cannot be picked (see `blocking`)
    };

    Verdict verdict = Verdict::UnknownFeature;
    FeatureInfos feature;
    // The feature's own availability; (AVAILABLE, none) without rules.
    Rules::FeatureAvailability availability;
    // Dependencies not selected yet, which the pick selects with the feature, deepest first.
    std::vector<FeatureInfos> brings;
    // The dependency that stands in the way, and its availability.
    FeatureInfos blocking;
    Rules::FeatureAvailability blockingAvailability;

    bool Allowed() const { return verdict == Verdict::Allowed; }
    // Why not, as one line for a log or a tool; empty when allowed.
    std::string Why() const;
};

// The status as the code names it ("NOT_AVAILABLE"), which is what host tools print.
const char* StatusCodeName(Rules::FeatureAvailability::Status status);

}  // namespace Talvex::Configuration
