#pragma once
// Whether the buyer may pick a feature in the current configuration, and the id of the
// label that explains why not.
#include <string>

#include "Engine/Serialization.h"

namespace Talvex::Rules {

struct FeatureAvailability {
    enum class Status : int {
        AVAILABLE = 0,
        NOT_AVAILABLE = 1,
        HIDDEN = 2,
        SELECTED = 3,
        ALWAYS_SELECTED = 4,
    };

    Status status = Status::AVAILABLE;
    // Id of a label in the data document; empty when there is none.
    std::string reasonId;

    template <class V>
    void Visit(V& v) {
        v("status", status);
        v("reasonId", reasonId);
    }

    friend bool operator==(const FeatureAvailability&, const FeatureAvailability&) = default;
};

// Authoring names first (what content writes and what is written back), then the code names,
// which content may use as well.
ENGINE_ENUM_NAMES(FeatureAvailability::Status, {"Available", FeatureAvailability::Status::AVAILABLE},
                  {"Not Available", FeatureAvailability::Status::NOT_AVAILABLE},
                  {"Hidden", FeatureAvailability::Status::HIDDEN},
                  {"Selected", FeatureAvailability::Status::SELECTED},
                  {"Unique Selected", FeatureAvailability::Status::ALWAYS_SELECTED},
                  {"AVAILABLE", FeatureAvailability::Status::AVAILABLE},
                  {"NOT_AVAILABLE", FeatureAvailability::Status::NOT_AVAILABLE},
                  {"HIDDEN", FeatureAvailability::Status::HIDDEN},
                  {"SELECTED", FeatureAvailability::Status::SELECTED},
                  {"ALWAYS_SELECTED", FeatureAvailability::Status::ALWAYS_SELECTED})

// Combines the availability a feature has so far (`me`) with one more applying rule's
// (`other`). HIDDEN beats everything, ALWAYS_SELECTED beats NOT_AVAILABLE and SELECTED,
// between those two the one applied first stays, and AVAILABLE never overrides anything.
// The reason id travels with the status that wins.
const FeatureAvailability& And(const FeatureAvailability& me, const FeatureAvailability& other);

// The status name as content writes it ("Not Available").
std::string_view ToString(FeatureAvailability::Status status);

}  // namespace Talvex::Rules
