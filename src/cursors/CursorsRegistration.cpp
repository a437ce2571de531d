/*
 * Registers the cursor classes with the engine's type registry, each together with its base type.
 * A new cursor class of this kind needs its own line in RegisterCursors.
 */
#include "cursors/CursorsRegistration.h"

#include "Engine/Serialization.h"
#include "cursors/NativeCursorManager.h"
#include "cursors/TalvexCursor.h"
#include "cursors/TalvexCursorManager.h"
#include "cursors/TalvexCursors.h"
#include "cursors/TalvexInputManager.h"
#include "cursors/ViewCursor.h"
#include "views/VariableSO.h"

namespace Talvex::Cursors {

void RegisterCursors() {
    using Engine::Types::Register;
    Register<TalvexInputManager, Engine::Component>();
    Register<TalvexCursorManager, Engine::Component>();
    Register<NativeCursorManager, Engine::Component>();
    Register<TalvexCursor, Engine::Component>();
    // The concrete cursors name TalvexCursor as their base, not Engine::Component, and follow its
    // own registration.
    Register<TalvexCursorBack, TalvexCursor>();
    Register<TalvexCursorEnterEnv, TalvexCursor>();
    Register<TalvexCursorClose, TalvexCursor>();
    Register<TalvexCursorRotateCar, TalvexCursor>();
    Register<TalvexCursorStart, TalvexCursor>();
    Register<TalvexCursorTouchRotateCar, TalvexCursor>();
    // Derives from an asset type, unlike the components above.
    Register<VariableCursorSO, VariableBaseSO>();
    Register<SetupCursorSO, Views::SetupViewComponentSO>();
    Register<ViewCursor, Engine::Component>();
}

}  // namespace Talvex::Cursors
