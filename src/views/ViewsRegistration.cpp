#include "views/ViewsRegistration.h"

#include "Engine/Serialization.h"
#include "views/TalvexView.h"
#include "views/TalvexViewManager.h"
#include "views/TalvexViewManagerSO.h"

namespace Talvex::Views {

void RegisterViews() {
    using Engine::Types::Register;
    Register<TalvexView, Engine::Component>();
    Register<TalvexViewManager, Engine::Component>();
    Register<TalvexViewManagerSO, Engine::Asset>();
}

}  // namespace Talvex::Views
