/*
 * Prepares the cursors listed by a setup and passes view activation on to them. Preparation
 * creates, initialises and hides them one after another, in list order. Activation then picks a
 * setup and remembers it, so that leaving the view switches off the cursors of that same setup.
 */
#include "cursors/ViewCursor.h"

#include "views/TalvexViewManager.h"

namespace Talvex::Cursors {

Engine::Routine SetupCursorSO::Init(Views::TalvexView&) {
    // Copied: a cursor's preparation may wait, and content may change the list meanwhile.
    const std::vector<Engine::Handle<VariableCursorSO>> variables = TalvexCursorVariables;
    for (const auto& handle : variables) {
        VariableCursorSO* variable = handle.Get();
        if (!variable) continue;
        auto* manager = Views::TalvexViewManager::Instance();
        co_await variable->Init(manager ? manager->GetCanvasContainer("Cursors") : nullptr);
        Engine::Handle<TalvexCursor> cursor(variable->Get());
        if (!cursor) continue;
        co_await cursor->Init();
        // Checked again because the cursor may have been destroyed while its Init was waiting.
        if (cursor) cursor->DeactivateInView();
    }
}

void ViewCursor::OnViewActivated(const Views::TalvexViewSO*, const Views::TalvexViewSO*) {
    selectedSetup = Select();
    SetupCursorSO* setup = selectedSetup.Get();
    if (!setup) return;
    for (const auto& variable : setup->TalvexCursorVariables)
        if (TalvexCursor* cursor = variable ? variable->Get() : nullptr) cursor->ActivateInView();
}

void ViewCursor::OnViewDeactivated(const Views::TalvexViewSO*, const Views::TalvexViewSO*) {
    // Uses the remembered setup instead of selecting again, since a new selection could name other
    // cursors and leave the active ones on.
    SetupCursorSO* setup = selectedSetup.Get();
    if (!setup) return;
    for (const auto& variable : setup->TalvexCursorVariables)
        if (TalvexCursor* cursor = variable ? variable->Get() : nullptr) cursor->DeactivateInView();
}

}  // namespace Talvex::Cursors
