/*
 * Supplies the name tables for parameter types and condition modes, and registers the animation
 * types with the engine.
 */
#include "Anim/Controller.h"

#include "Anim/Animator.h"
#include "Engine/Serialization.h"

namespace Anim {

// The unnamed argument only selects the overload by its enum type. The table is built on the first
// call and shared after that, so the returned reference stays valid.
const std::vector<std::pair<std::string_view, ParameterType>>& EnumEntries(ParameterType) {
    static const std::vector<std::pair<std::string_view, ParameterType>> entries = {
        {"Bool", ParameterType::Bool}, {"Float", ParameterType::Float}, {"Int", ParameterType::Int},
        {"Trigger", ParameterType::Trigger}};
    return entries;
}

const std::vector<std::pair<std::string_view, ConditionMode>>& EnumEntries(ConditionMode) {
    static const std::vector<std::pair<std::string_view, ConditionMode>> entries = {
        {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot}, {"Greater", ConditionMode::Greater},
        {"Less", ConditionMode::Less},       {"Equals", ConditionMode::Equals},
        {"NotEqual", ConditionMode::NotEqual}};
    return entries;
}

void RegisterTypes() {
    // The initialiser of a local static runs once, even with concurrent callers, so repeated calls
    // do not register the types again.
    static const bool done = [] {
        Engine::Types::Register<AnimationClip, Engine::Asset>("AnimationClip");
        Engine::Types::Register<AnimatorController, Engine::Asset>("AnimatorController");
        Engine::Types::Register<StateBehaviour, Engine::Serializable>("StateBehaviour");
        Engine::Types::Register<Animator, Engine::Component>("Animator");
        return true;
    }();
    (void)done;
}

}  // namespace Anim
