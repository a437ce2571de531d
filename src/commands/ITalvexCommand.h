#pragma once
// The command contract: transitions are scripted as lists of small commands (switch a camera,
// wait, play an animation, show an object, raise an event...) that an executor runs one after
// another or side by side.
#include <vector>

#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "Engine/Serialization.h"

namespace Talvex::Commands {

enum class CommandExecutionMode : int { SEQUENCE = 0, PARALLEL = 1 };
ENGINE_ENUM_NAMES(CommandExecutionMode, {"SEQUENCE", CommandExecutionMode::SEQUENCE},
                  {"PARALLEL", CommandExecutionMode::PARALLEL})

class ITalvexCommand {
public:
    virtual ~ITalvexCommand() = default;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool active) = 0;
    virtual CommandExecutionMode ExecutionMode() const = 0;
    virtual void SetExecutionMode(CommandExecutionMode mode) = 0;
    // A new routine each call; executing the command is running it to its end.
    virtual Engine::Routine ExecuteRoutine() = 0;
};

// A list as content writes it: scene commands by "$obj", command assets by "$ref".
using CommandList = std::vector<Engine::Handle<Engine::Object>>;

}  // namespace Talvex::Commands
