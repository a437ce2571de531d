/*
 * Passes a view change asked for by an asset on to the view manager, or logs a warning when none
 * exists.
 */
#include "views/TalvexViewManagerSO.h"

#include "Engine/Log.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Views {

void TalvexViewManagerSO::ChangeView(TalvexViewSO* view) {
    if (auto* manager = TalvexViewManager::Instance()) manager->ChangeView(view);
    else Engine::Log::Warning("TalvexViewManagerSO: no view manager to show '" + (view ? view->Name() : std::string("none")) + "'");
}

}  // namespace Talvex::Views
