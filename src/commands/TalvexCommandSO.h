#pragma once
// Base of the commands that are settings assets, shared by every setup that refers to them: a
// run-time field one keeps (a playing flag, a registration) is shared by every list that runs it.
#include "Engine/Asset.h"
#include "commands/ITalvexCommand.h"
#include "core/IResettable.h"

namespace Talvex::Commands {

class TalvexCommandSO : public Engine::Asset, public ITalvexCommand, public IResettable {
public:
    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool active) override { _isActive = active; }
    CommandExecutionMode ExecutionMode() const override { return _executionMode; }
    void SetExecutionMode(CommandExecutionMode mode) override { _executionMode = mode; }
    bool IsInit() const { return _isInit; }
    void SetIsInit(bool init) { _isInit = init; }

    // Runs DoInit to its end, then marks the command prepared.
    Engine::Routine Init();
    // Starts the command on the shared routine runner when it is active; for bound calls in content.
    void Execute();
    // Back to unprepared; commands that keep run-time fields clear them too.
    void Reset() override { _isInit = false; }

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("IsActive", _isActive);
        v("ExecutionMode", _executionMode);
    }

protected:
    // The command's own preparation, before its first run; none by default.
    virtual Engine::Routine DoInit();

private:
    bool _isActive = true;
    bool _isInit = false;
    CommandExecutionMode _executionMode = CommandExecutionMode::SEQUENCE;
};

}  // namespace Talvex::Commands
