#pragma once
// What the start-up asks of the subsystems built on top of the core. The manager that
// implements one provides it on the runtime's typed services (Engine/Services.h) when it is
// created; the start-up asks for it when it reaches that step.
#include "Engine/Routine.h"

namespace Talvex {

class ITalvexManager;

// The data manager: initialised first, then waited on until the host's document is in.
class IDataDocumentSource {
public:
    virtual ~IDataDocumentSource() = default;
    virtual ITalvexManager& DataManager() = 0;
    virtual bool IsDataLoaded() const = 0;
};

// The bridge: initialised right after the data manager; it asks the host for the document.
class IHostConnection {
public:
    virtual ~IHostConnection() = default;
    virtual ITalvexManager& HostManager() = 0;
};

// The configuration manager: builds the default configuration once every manager is ready.
class IDefaultConfigurationLoader {
public:
    virtual ~IDefaultConfigurationLoader() = default;
    virtual void LoadDefaultConfiguration() = 0;
};

// The view manager: shows the first view after the host has heard that the module is ready.
class IFirstViewProvider {
public:
    virtual ~IFirstViewProvider() = default;
    virtual Engine::Routine ShowFirstView() = 0;
};

}  // namespace Talvex
