/*
 * Stands in for the host by installing itself as the transport override on construction and
 * storing the calls it receives; destruction puts back the override it found, so recorders can be
 * nested.
 */
#include "bridges/TalvexRecordingTransport.h"

#include <algorithm>

namespace Talvex::Bridges {

TalvexRecordingTransport::TalvexRecordingTransport(bool mobile)
    : _mobile(mobile), _previous(TalvexBridge::TransportOverride()) {
    TalvexBridge::SetTransportOverride(this);
}

TalvexRecordingTransport::~TalvexRecordingTransport() {
    // Skipped when another transport has been installed since, which then stays in place.
    if (TalvexBridge::TransportOverride() == this) TalvexBridge::SetTransportOverride(_previous);
}

std::vector<TalvexOutbound> TalvexRecordingTransport::Operations() const {
    std::vector<TalvexOutbound> out;
    out.reserve(_calls.size());
    for (const auto& c : _calls) out.push_back(c.operation);
    return out;
}

std::size_t TalvexRecordingTransport::Count(TalvexOutbound operation) const {
    return static_cast<std::size_t>(
        std::count_if(_calls.begin(), _calls.end(), [operation](const auto& c) { return c.operation == operation; }));
}

}  // namespace Talvex::Bridges
