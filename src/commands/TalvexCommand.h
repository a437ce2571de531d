#pragma once
// Base of the commands that are components on scene objects (on a camera, on the animation
// manager, inside another command's nested list).
#include "Engine/Component.h"
#include "commands/ITalvexCommand.h"

namespace Talvex::Commands {

class TalvexCommand : public Engine::Component, public ITalvexCommand {
public:
    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool active) override { _isActive = active; }
    CommandExecutionMode ExecutionMode() const override { return _executionMode; }
    void SetExecutionMode(CommandExecutionMode mode) override { _executionMode = mode; }

    template <class V>
    void Visit(V& v) {
        v("IsActive", _isActive);
        v("ExecutionMode", _executionMode);
    }

private:
    bool _isActive = true;
    CommandExecutionMode _executionMode = CommandExecutionMode::SEQUENCE;
};

}  // namespace Talvex::Commands
