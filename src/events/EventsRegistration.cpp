/*
 * Registers the event assets and the command that raises them, then binds the name "Raise" for
 * each asset type. A bound call arrives with an untyped argument, which is converted to what that
 * type's Raise takes before the listeners run.
 */
#include "events/EventsRegistration.h"

#include <string>

#include "Engine/Messages.h"
#include "Engine/Serialization.h"
#include "events/RaiseEventCommand.h"
#include "events/TalvexEvents.h"

namespace Talvex::Events {

namespace {
// Raise is const and takes its value by type; bound calls name it like any other method.
template <class E, class Raise>
void RegisterRaise(Raise raise) {
    Engine::Messages::RegisterInvoker("Raise", [raise](Engine::Object& target, const Engine::MessageArg& arg) {
        // All four invokers share the name "Raise", so each one checks the target's type and
        // returns false for a target that is not its own.
        auto* event = dynamic_cast<E*>(&target);
        if (!event) return false;
        raise(*event, arg);
        return true;
    });
}
}  // namespace

void RegisterEvents() {
    using Engine::Types::Register;
    Register<TalvexEvent, Engine::Asset>();
    Register<TalvexEventString, Engine::Asset>();
    Register<TalvexEventDouble, Engine::Asset>();
    Register<TalvexEventFeature, Engine::Asset>();
    Register<RaiseEventCommand, Engine::Component>();
    using Engine::MessageArg;
    using Engine::Messages::ConvertArgument;
    RegisterRaise<TalvexEvent>([](const TalvexEvent& e, const MessageArg&) { e.Raise(); });
    RegisterRaise<TalvexEventString>([](const TalvexEventString& e, const MessageArg& a) { e.Raise(ConvertArgument<std::string>(a, "Raise")); });
    RegisterRaise<TalvexEventDouble>([](const TalvexEventDouble& e, const MessageArg& a) { e.Raise(ConvertArgument<float>(a, "Raise")); });
    // The text is a feature id; Raise wraps it in a feature record for the listeners.
    RegisterRaise<TalvexEventFeature>([](const TalvexEventFeature& e, const MessageArg& a) { e.Raise(ConvertArgument<std::string>(a, "Raise")); });
}

}  // namespace Talvex::Events
