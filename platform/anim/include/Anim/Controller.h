#pragma once
// The state machine an animator runs: parameters, and layers of states that
// play clips, with transitions on parameter conditions that cross-fade over
// a blend time.
//
// Content form:
//   {"$type": "AnimatorController",
//    "parameters": [{"name": "DoorOpen", "type": "Bool"}],
//    "layers": [{"name": "Doors", "defaultState": "Closed",
//      "states": [{"name": "Closed", "clip": {"$ref": "Anim/DoorClose"}},
//                 {"name": "Open", "clip": {"$ref": "Anim/DoorOpen"},
//                  "behaviours": [{"$type": "SomeStateBehaviour", ...}]}],
//      "transitions": [{"from": "Closed", "to": "Open", "duration": 0.2,
//                       "conditions": [{"parameter": "DoorOpen", "mode": "If"}]}]}]}
// A transition whose "from" is empty or "*" leaves any state but its target.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Anim/Clip.h"
#include "Engine/Asset.h"
#include "Engine/Object.h"
#include "Engine/Types.h"

namespace Anim {

class Animator;

enum class ParameterType { Bool, Float, Int, Trigger };
// If / IfNot test a bool or trigger; the others compare a number with the threshold.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

const std::vector<std::pair<std::string_view, ParameterType>>& EnumEntries(ParameterType);
const std::vector<std::pair<std::string_view, ConditionMode>>& EnumEntries(ConditionMode);

// What a layer reports about a state it plays.
struct StateInfo {
    std::string_view name;
    std::int32_t nameHash = 0;
    // Played length / clip length: 1 at the end of the first pass, rising past 1 while the
    // state stays (a looping clip wraps its pose, not this number).
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one pass at the state's speed
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Code attached to a state: called when a layer enters it, on each update while the layer
// plays it (also while cross-fading into or out of it), and when the layer leaves it.
// Behaviours read from content are copied for each animator, so they may keep state.
class StateBehaviour : public Engine::Serializable {
public:
    virtual void OnStateEnter(Animator&, const StateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const StateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const StateInfo&, int /*layer*/) {}
    template <class V>
    void Visit(V&) {}
};

struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool defaultBool = false;
    float defaultFloat = 0.0f;
    int defaultInt = 0;

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("type", type);
        v("defaultBool", defaultBool);
        v("defaultFloat", defaultFloat);
        v("defaultInt", defaultInt);
    }
};

struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;

    template <class V>
    void Visit(V& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};

struct Transition {
    std::string from;  // empty or "*": any state
    std::string to;
    float duration = 0.25f;  // seconds of cross-fade; 0 switches at once
    // With an exit time the transition also waits until the source state's normalised
    // time reaches it (conditions may then be empty; with neither, it never fires).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    std::vector<Condition> conditions;

    template <class V>
    void Visit(V& v) {
        v("from", from);
        v("to", to);
        v("duration", duration);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("conditions", conditions);
    }
};

struct State {
    std::string name;
    Engine::Handle<AnimationClip> clip;  // none: the state holds the rest pose
    float speed = 1.0f;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours;

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
        v("behaviours", behaviours);
    }
};

struct Layer {
    std::string name;
    // Later layers blend over earlier ones by their weight, on the channels they animate.
    float weight = 1.0f;
    std::string defaultState;  // empty: the first state
    std::vector<State> states;
    std::vector<Transition> transitions;

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("weight", weight);
        v("defaultState", defaultState);
        v("states", states);
        v("transitions", transitions);
    }
};

class AnimatorController : public Engine::Asset {
public:
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("parameters", parameters);
        v("layers", layers);
    }
};

// Registers the module's content types with the engine (idempotent).
void RegisterTypes();

}  // namespace Anim
