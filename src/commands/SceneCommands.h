#pragma once
// The commands that are components on scene objects: in camera lists, in the animation manager's
// list and in the nested lists of the transition checks. Each routine reads its fields when it
// runs.
#include <string>
#include <vector>

#include "Engine/CallList.h"
#include "Engine/Object.h"
#include "Kavra/Staging.h"
#include "commands/ITalvexCommand.h"
#include "commands/TalvexCommand.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Commands {

// Makes its bound calls and ends.
class CallMethodCommand : public TalvexCommand {
public:
    Engine::CallList _method;
    Engine::Routine ExecuteRoutine() override;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_method", _method);
    }
};

// Kept for content that names it; the theme follows views and environments instead.
class ChangeApplicationThemeCommand : public TalvexCommand {
public:
    std::string _themeId;
    bool _back = false;
    bool _studio = false;
    Engine::Routine ExecuteRoutine() override;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_themeId", _themeId);
        v("_back", _back);
        v("_studio", _studio);
    }
};

// Asks for a change to `_view` with the default delay and ends; the change goes on by itself.
class ChangeApplicationViewCommand : public TalvexCommand {
public:
    Engine::Handle<Views::TalvexViewSO> _view;
    Engine::Routine ExecuteRoutine() override;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_view", _view);
    }
};

// The same, for content pages.
class SetContentCommand : public ChangeApplicationViewCommand {
public:
    template <class V>
    void Visit(V& v) {
        ChangeApplicationViewCommand::Visit(v);
    }
};

// Asks the environment manager for an environment, or for the previous one.
class ChangeEnvironmentCommand : public TalvexCommand {
public:
    Engine::Handle<Views::TalvexViewSO> _newView;
    Engine::Handle<Kavra::StagingItem> _newEnv;
    bool _loadPreviousEnvInstead = false;
    Engine::Routine ExecuteRoutine() override;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_newView", _newView);
        v("_newEnv", _newEnv);
        v("_loadPreviousEnvInstead", _loadPreviousEnvInstead);
    }
};

// Runs a nested list or not, by the transition under way. With `skip` true the lists name the
// transitions that skip the nested commands; with false, the only ones that run them.
class TransitionCheckCommand : public TalvexCommand {
public:
    CommandList _commands;
    bool IsFinished = false;
    Engine::Routine ExecuteRoutine() override;

protected:
    virtual bool Skip() const = 0;
    virtual bool Matches() const = 0;
};

class CheckCameraTransitionCommand : public TransitionCheckCommand {
public:
    bool _skipForTheseCameras = true;
    std::vector<Engine::Handle<Engine::Object>> _previousVariableCameraSOs, _nextVariableCameraSOs;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_skipForTheseCameras", _skipForTheseCameras);
        v("_previousVariableCameraSOs", _previousVariableCameraSOs);
        v("_nextVariableCameraSOs", _nextVariableCameraSOs);
        v("_commands", _commands);
    }

protected:
    bool Skip() const override { return _skipForTheseCameras; }
    bool Matches() const override;
};

class CheckViewTransitionCommand : public TransitionCheckCommand {
public:
    bool _skipForTheseViews = true;
    std::vector<Engine::Handle<Views::TalvexViewSO>> _previousViewsSOs, _nextViewsSOs;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_skipForTheseViews", _skipForTheseViews);
        v("_previousViewsSOs", _previousViewsSOs);
        v("_nextViewsSOs", _nextViewsSOs);
        v("_commands", _commands);
    }

protected:
    bool Skip() const override { return _skipForTheseViews; }
    bool Matches() const override;
};

// Waits `_delay` seconds of game time; the message is for the author only.
class DebugCommand : public TalvexCommand {
public:
    float _delay = 0.0f;
    std::string _message;
    Engine::Routine ExecuteRoutine() override;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
        v("_delay", _delay);
        v("_message", _message);
    }
};

// Hides a camera cut behind a still of the last drawn frame.
class SnapShotCameraCommand : public TalvexCommand {
public:
    Engine::Routine ExecuteRoutine() override;
    template <class V>
    void Visit(V& v) {
        TalvexCommand::Visit(v);
    }
};


}  // namespace Talvex::Commands
