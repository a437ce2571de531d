#pragma once
// What the configuration manager asks of the subsystems built on top of it. The manager that
// implements one provides it on the runtime's typed services (Engine/Services.h) when it is
// created. Without the rules every feature counts as available; without the view manager no
// step is marked visited.
#include <functional>
#include <string>

#include "Engine/Event.h"
#include "configuration/FeatureAvailability.h"

namespace Talvex::Views {
class TalvexViewSO;
}

namespace Talvex::Configuration {

// The rules manager: the current availability of a feature.
class IFeatureAvailabilitySource {
public:
    virtual ~IFeatureAvailabilitySource() = default;
    // (AVAILABLE, no reason) for an id the source does not know.
    virtual const Rules::FeatureAvailability& GetFeatureAvailability(const std::string& featureId) const = 0;
    Rules::FeatureAvailability::Status GetFeatureAvailabilityStatus(const std::string& featureId) const {
        return GetFeatureAvailability(featureId).status;
    }
    // Every availability again for the configuration as it stands, after a change that raised no
    // event (the configuration emptied before a restore). Sources that do not follow the
    // configuration need nothing.
    virtual void RecomputeAvailabilities() {}
};

// The view manager's view-change-started event.
class IViewChangeEvents {
public:
    using Handler = std::function<void(const Views::TalvexViewSO* oldView, const Views::TalvexViewSO* newView)>;
    virtual ~IViewChangeEvents() = default;
    virtual void SubscribeViewChangeStarted(const Engine::EventKey& key, Handler handler) = 0;
    virtual void UnsubscribeViewChangeStarted(const Engine::EventKey& key) = 0;
};

}  // namespace Talvex::Configuration
