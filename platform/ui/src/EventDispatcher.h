#pragma once
// Delivers an event along its target's parents: trickle-down from the root, the target
// itself, then bubble-up, and last the target's default action. Works with or without a panel.
#include "UI/Events.h"

namespace UI {

class EventDispatcher {
public:
    static void Run(EventBase& e);
};

}  // namespace UI
