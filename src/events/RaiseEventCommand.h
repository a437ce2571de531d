#pragma once
// A scene command that makes its bound calls (typically the Raise of an event asset) and ends.
#include "Engine/CallList.h"
#include "commands/TalvexCommand.h"

namespace Talvex::Events {

class RaiseEventCommand : public Commands::TalvexCommand {
public:
    Engine::CallList _event;

    Engine::Routine ExecuteRoutine() override;

    template <class V>
    void Visit(V& v) {
        Commands::TalvexCommand::Visit(v);
        v("_event", _event);
    }
};

}  // namespace Talvex::Events
