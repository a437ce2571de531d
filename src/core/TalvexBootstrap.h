#pragma once
// The start-up driver: one routine that waits for the settings, the product
// framework and the host's data document, initialises every manager in
// descending init priority, loads the default configuration, waits for the
// loaders, announces readiness and shows the first view.
#include <functional>
#include <string>
#include <vector>

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"

namespace Talvex {

class ITalvexManager;
class TalvexLoader;

// What the start-up needs from subsystems built on top of the core. Each
// subsystem fills its entries when it is linked in (from a static initialiser),
// so the core never reaches up into them. An entry left empty makes its wait
// never end and its step do nothing.
struct TalvexStartupServices {
    std::function<bool()> ConfiguratorExists;            // step 3
    std::function<bool()> ProductExists;                 // step 4
    std::function<ITalvexManager*()> DataManager;        // step 6
    std::function<ITalvexManager*()> Bridge;             // step 7
    std::function<bool()> DataIsLoaded;                  // step 8
    std::function<Engine::Routine()> KavraInit;          // step 9
    std::function<void()> LoadDefaultConfiguration;      // step 12
    std::function<Engine::Routine()> ShowFirstView;      // step 16
};

class TalvexBootstrap {
public:
    static Engine::StaticEvent<> Start;
    static Engine::StaticEvent<> Ready;
    static Engine::StaticEvent<> KavraLoaded;
    static Engine::StaticEvent<> DataLoaded;

    // Runs once after the application's first scene has loaded; also by Reload.
    static void RuntimeInit();
    // Runs the action now when start-up has completed, otherwise at its end.
    static void PostInit(std::function<void()> postInitAction);
    static void RegisterLoader(TalvexLoader* loader);
    // Drops every subscription and deferred action, then runs the start-up again.
    static void Reload();

    static void SetQualitySettings();
    static void LoadTemplates();

    static bool InitCompleted();
    static TalvexStartupServices& Services();

private:
    static Engine::Routine RuntimeInitRoutine();
};

}  // namespace Talvex
