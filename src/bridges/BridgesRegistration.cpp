/*
 * Makes the bridge classes known to the engine, each with its direct base, attaches the inbound
 * message names to their handlers, and hooks OrbixStart in ahead of the first scene.
 */
#include "bridges/BridgesRegistration.h"

#include "Engine/Runtime.h"
#include "Engine/Serialization.h"
#include "bridges/TalvexAndroidBridge.h"
#include "bridges/TalvexBridge.h"
#include "bridges/TalvexInactiveBridges.h"

namespace Talvex::Bridges {

void RegisterBridges() {
    using Engine::Types::Register;
    // Bases come before the types derived from them, down to the three inactive host transports.
    Register<TalvexBridge, Engine::Component>();
    Register<TalvexAndroidBridge, TalvexBridge>();
    Register<TalvexInactiveBridge, TalvexBridge>();
    Register<TalvexIOSBridge, TalvexInactiveBridge>();
    Register<TalvexReactBridge, TalvexInactiveBridge>();
    Register<TalvexEditorBridge, TalvexInactiveBridge>();
    TalvexBridge::RegisterInboundMessages();
    // The start and ready notifications are subscribed before the first scene loads.
    Engine::Application::AddBeforeFirstSceneHook([] { TalvexBridge::OrbixStart(); });
}

}  // namespace Talvex::Bridges
