/*
 * Registers the views' assets and components with the engine's type system, each with the base it
 * is known under. Base assets come before the types that name them.
 */
#include "views/ViewsRegistration.h"

#include "Engine/Serialization.h"
#include "views/SetupViewComponentSO.h"
#include "views/TalvexView.h"
#include "views/TalvexViewManager.h"
#include "views/TalvexViewManagerSO.h"
#include "views/VariableSO.h"
#include "views/ViewCamera.h"
#include "views/ViewCommands.h"

namespace Talvex::Views {

void RegisterViews() {
    using Engine::Types::Register;
    Register<TalvexView, Engine::Component>();
    Register<TalvexViewManager, Engine::Component>();
    Register<TalvexViewManagerSO, Engine::Asset>();
    Register<SetupViewComponentSO, Engine::Asset>();
    Register<SetupCommandsSO, SetupViewComponentSO>();
    Register<SetupCameraSO, SetupViewComponentSO>();
    // The class templates between these components and Engine::Component are not registered, so
    // both name Engine::Component directly.
    Register<ViewCommands, Engine::Component>();
    Register<ViewCamera, Engine::Component>();
    Register<VariableBaseSO, Engine::Asset>();
    Register<VariableSceneObjectSO, VariableBaseSO>();
    Register<VariableCameraSO, VariableBaseSO>();
    Register<VariableUIDocumentSO, VariableBaseSO>();
}

}  // namespace Talvex::Views
