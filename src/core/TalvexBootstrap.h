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

class TalvexLoader;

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

private:
    static Engine::Routine RuntimeInitRoutine();
    static Engine::Routine WaitForSettings();
    static Engine::Routine WaitForProduct();
    static Engine::Routine InitDataAndHost();
    static Engine::Routine InitManagersByPriority();
    static Engine::Routine WaitForLoaders();
    static Engine::Routine ShowFirstView();
    static void RunPostInitActions();
};

}  // namespace Talvex
