#pragma once
// A transport that records every outbound call instead of delivering it. It
// takes over from the bridge component's own transport while it lives, so a
// test can run the real scene and look at what the host would have received.
#include <string>
#include <vector>

#include "bridges/TalvexBridge.h"

namespace Talvex::Bridges {

class TalvexRecordingTransport : public ITalvexBridgeTransport {
public:
    // `mobile` is what the host reports through IsMobilePlatform (a native app says true).
    explicit TalvexRecordingTransport(bool mobile = true);
    ~TalvexRecordingTransport() override;
    TalvexRecordingTransport(const TalvexRecordingTransport&) = delete;
    TalvexRecordingTransport& operator=(const TalvexRecordingTransport&) = delete;

    void Deliver(const TalvexOutboundCall& call) override { _calls.push_back(call); }
    bool ReportsMobilePlatform() const override { return _mobile; }

    const std::vector<TalvexOutboundCall>& Calls() const { return _calls; }
    // The operations in the order they were sent.
    std::vector<TalvexOutbound> Operations() const;
    std::size_t Count(TalvexOutbound operation) const;
    void Clear() { _calls.clear(); }

private:
    bool _mobile;
    ITalvexBridgeTransport* _previous;
    std::vector<TalvexOutboundCall> _calls;
};

}  // namespace Talvex::Bridges
