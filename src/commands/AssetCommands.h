#pragma once
// The commands that are settings assets, shared by every view setup that lists them; what one
// keeps at run time (a playing flag, its wait) is shared too, until Reset.
#include <optional>

#include "Engine/Object.h"
#include "commands/TalvexCommandSO.h"
#include "core/VariableBaseSO.h"

namespace Talvex::Commands {

// Plays its playable the first time, stops it every time after (until Reset).
class PlayableCommandSO : public TalvexCommandSO {
public:
    Engine::Handle<VariableBaseSO> _playable;
    bool _isPlaying = false;

    Engine::Routine ExecuteRoutine() override;
    void Reset() override;

    template <class V>
    void Visit(V& v) {
        TalvexCommandSO::Visit(v);
        v("_playable", _playable);
    }

protected:
    Engine::Routine DoInit() override;
};

// Switches the object its variable holds (or the object a held component is on) on or off.
class ToggleSceneObjectCommandSO : public TalvexCommandSO {
public:
    Engine::Handle<VariableBaseSO> _variable;
    bool _isActive = false;

    Engine::Routine ExecuteRoutine() override;

    template <class V>
    void Visit(V& v) {
        TalvexCommandSO::Visit(v);
        v("_variable", _variable);
        v("_isActive", _isActive);
    }

protected:
    Engine::Routine DoInit() override;
};

// Waits `_delay` seconds of real time once prepared, one frame before.
class WaitCommandSO : public TalvexCommandSO {
public:
    float _delay = 0.0f;
    std::optional<Engine::WaitForSecondsRealtime> _yieldInstruction;

    Engine::Routine ExecuteRoutine() override;
    void Reset() override;

    template <class V>
    void Visit(V& v) {
        TalvexCommandSO::Visit(v);
        v("_delay", _delay);
    }

protected:
    Engine::Routine DoInit() override;
};

}  // namespace Talvex::Commands
