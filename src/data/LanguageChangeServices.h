#pragma once
// What the data manager asks of the subsystems built on top of it: the configuration-changed
// event it must hear first, and the steps of a language change. The manager that implements
// one provides it on the runtime's typed services (Engine/Services.h) when it is created.
#include <functional>

#include "Engine/Event.h"

namespace Talvex::Views {
class TalvexViewSO;
}

namespace Talvex::Data {

// The configuration manager's configuration-changed event, without its arguments; the
// connection takes the handler out again.
class IConfigurationEvents {
public:
    virtual ~IConfigurationEvents() = default;
    [[nodiscard]] virtual Engine::Connection SubscribeConfigurationChanged(const Engine::EventKey& key,
                                                                           std::function<void()> handler) = 0;
};

// The configuration manager: features and the default configuration read again from the new document.
class IConfigurationReload {
public:
    virtual ~IConfigurationReload() = default;
    virtual void LoadFeatureSets() = 0;
    virtual void LoadFeatures() = 0;
    virtual void LoadDependencies() = 0;
    virtual void LoadDefaultConfiguration() = 0;
};

// The pricing manager: prices cached from the old document are dropped.
class IPriceReset {
public:
    virtual ~IPriceReset() = default;
    virtual void ResetPrices() = 0;
};

// The view manager: leaves the summary or a content page and returns to the main view.
class IViewNavigation {
public:
    virtual ~IViewNavigation() = default;
    virtual const Views::TalvexViewSO* CurrentView() const = 0;
    virtual void GoToPreviousView() = 0;
    virtual void ChangeView(Views::TalvexViewSO* view) = 0;
};

// The screen manager.
class IScreenOrientation {
public:
    virtual ~IScreenOrientation() = default;
    virtual bool IsLandscape() const = 0;
};

// The bridge: asks the host to send the user's configuration again.
class IConfigurationRequester {
public:
    virtual ~IConfigurationRequester() = default;
    virtual void RequestConfiguration() = 0;
};

}  // namespace Talvex::Data
