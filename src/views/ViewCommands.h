#pragma once
// The command lists of a view: one run when the view is activated, one when it is left. The view
// does not wait for them.
#include <vector>

#include "commands/TalvexCommandSO.h"
#include "views/ViewComponent.h"

namespace Talvex::Views {

class SetupCommandsSO : public SetupViewComponentSO {
public:
    std::vector<Engine::Handle<Commands::TalvexCommandSO>> ActivationCommands;
    std::vector<Engine::Handle<Commands::TalvexCommandSO>> DeactivationCommands;

    // Prepares each command of the activation list, then of the deactivation list.
    Engine::Routine Init(TalvexView& view) override;

    template <class V>
    void Visit(V& v) {
        SetupViewComponentSO::Visit(v);
        v("ActivationCommands", ActivationCommands);
        v("DeactivationCommands", DeactivationCommands);
    }
};

class ViewCommands : public ViewComponent<SetupCommandsSO> {
public:
    Engine::Handle<SetupCommandsSO> selectedSetup;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    // The selection stays: a refresh re-chooses it on the next activation.
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        ViewComponent<SetupCommandsSO>::Visit(v);
    }

private:
    void Run(const SetupCommandsSO& setup, const std::vector<Engine::Handle<Commands::TalvexCommandSO>>& list,
             const char* which);
};

}  // namespace Talvex::Views
