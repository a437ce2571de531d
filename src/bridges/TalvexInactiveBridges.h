#pragma once
// The transports of the hosts this build does not serve (native iOS, web page,
// authoring editor). Each removes itself when created, without becoming the
// bridge instance, so a scene may carry every transport and the Android one wins.
#include "bridges/TalvexBridge.h"

namespace Talvex::Bridges {

class TalvexInactiveBridge : public TalvexBridge {
public:
    void Awake() override;
    void Deliver(const TalvexOutboundCall&) override {}
    bool ReportsMobilePlatform() const override { return false; }
};

class TalvexIOSBridge : public TalvexInactiveBridge {};
class TalvexReactBridge : public TalvexInactiveBridge {};
class TalvexEditorBridge : public TalvexInactiveBridge {};

}  // namespace Talvex::Bridges
