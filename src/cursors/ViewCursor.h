#pragma once
// The custom cursors of a view: each setup lists cursor variables, whose cursors are created under
// the view manager's "Cursors" canvas container, initialised and hidden at start-up, switched on
// in view when the view is activated and off when it is left.
#include <vector>

#include "Engine/Object.h"
#include "cursors/TalvexCursor.h"
#include "views/VariableSO.h"
#include "views/ViewComponent.h"

namespace Talvex::Cursors {

class VariableCursorSO : public Views::VariableSO<TalvexCursor> {
public:
    template <class V>
    void Visit(V& v) {
        Views::VariableSO<TalvexCursor>::Visit(v);
    }
};

class SetupCursorSO : public Views::SetupViewComponentSO {
public:
    std::vector<Engine::Handle<VariableCursorSO>> TalvexCursorVariables;

    Engine::Routine Init(Views::TalvexView& view) override;

    template <class V>
    void Visit(V& v) {
        Views::SetupViewComponentSO::Visit(v);
        v("TalvexCursorVariables", TalvexCursorVariables);
    }
};

class ViewCursor : public Views::ViewComponent<SetupCursorSO> {
public:
    Engine::Handle<SetupCursorSO> selectedSetup;

    void OnViewActivated(const Views::TalvexViewSO* oldView, const Views::TalvexViewSO* newView) override;
    // The selection stays: a refresh re-chooses it on the next activation.
    void OnViewDeactivated(const Views::TalvexViewSO* oldView, const Views::TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        Views::ViewComponent<SetupCursorSO>::Visit(v);
    }
};

}  // namespace Talvex::Cursors
