#pragma once
// What the bridge passes on to the subsystems built on top of it. The manager that implements
// one provides it on the runtime's typed services (Engine/Services.h) when it is created; an
// inbound call that finds no provider logs one warning and changes nothing.
#include <functional>
#include <string>
#include <string_view>

#include "Engine/Event.h"

namespace Talvex::Bridges {

// The save manager: restores a configuration the host saved.
class IConfigurationRestorer {
public:
    virtual ~IConfigurationRestorer() = default;
    virtual void LoadConfiguration(std::string_view json) = 0;
};

// The pricing manager: the monthly price the host computed.
class IMonthlyPriceReceiver {
public:
    virtual ~IMonthlyPriceReceiver() = default;
    virtual void SetMonthlyPrice(double monthlyPrice) = 0;
};

// The screen manager: the host's device pixel ratio.
class IPixelRatioReceiver {
public:
    virtual ~IPixelRatioReceiver() = default;
    virtual void SetDevicePixelRatio(float ratio) = 0;
};

// The scene loader: unloading the configurator for the host and loading it again.
class IAppLoader {
public:
    virtual ~IAppLoader() = default;
    virtual void LoadApp() = 0;
    virtual void UnloadApp() = 0;
};

// The tutorial manager's tutorial-done event; the connection takes the handler out again.
class ITutorialEvents {
public:
    virtual ~ITutorialEvents() = default;
    [[nodiscard]] virtual Engine::Connection SubscribeTutorialDone(const Engine::EventKey& key, std::function<void()> handler) = 0;
};

}  // namespace Talvex::Bridges
