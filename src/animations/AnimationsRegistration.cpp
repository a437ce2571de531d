/*
 * Makes the module's types known to the engine: each is registered under a base, either a scene
 * component, an asset or a behaviour of a controller state. The controller library's own types go
 * first, and the last step binds a call name to the method that takes an asset path.
 */
#include "animations/AnimationsRegistration.h"

#include "Anim/Controller.h"
#include "Engine/Messages.h"
#include "Engine/Serialization.h"
#include "animations/LocalizedTextLabel.h"
#include "animations/PlayAnimationCommand.h"
#include "animations/TalvexAnimation.h"
#include "animations/TalvexAnimatorBehaviour.h"
#include "animations/TalvexAnimationManager.h"
#include "animations/TalvexAnimationManagerSO.h"
#include "animations/TalvexPlayable.h"
#include "animations/TalvexTextLabel.h"

namespace Talvex::Animations {

void RegisterAnimations() {
    Anim::RegisterTypes();  // the car model's controller and clips are content
    using Engine::Types::Register;
    Register<TalvexAnimation, Engine::Asset>();
    Register<TalvexAnimationManager, Engine::Component>();
    Register<TalvexAnimationManagerSO, Engine::Asset>();
    Register<PlayAnimationCommand, Engine::Component>();
    Register<PlayAnimationCommandSO, Engine::Asset>();
    Register<TalvexTextLabel, Engine::Component>();
    Register<LocalizedTextLabel, Engine::Component>();
    Register<TalvexPlayable, Engine::Component>();
    // Its base is Anim::StateBehaviour, not a component or an asset, because its enter and update
    // calls come from a state of the controller.
    Register<TalvexAnimatorBehaviour, Anim::StateBehaviour>();
    // Bound calls name the animation asset by its path.
    Engine::Messages::Register<TalvexAnimationManagerSO>("PlayAnimation", &TalvexAnimationManagerSO::PlayAnimationByPath);
}

}  // namespace Talvex::Animations
