#pragma once
// What a view component does in one situation: from which width class on, for which kind of
// device and in which alternate mode. A view component holds several and picks one per activation.
#include "Engine/Asset.h"
#include "Engine/Routine.h"
#include "core/TalvexViewSO.h"
#include "screen/TalvexWidthState.h"

namespace Talvex::Views {

class TalvexView;

class SetupViewComponentSO : public Engine::Asset {
public:
    Screen::TalvexWidthState WidthState = Screen::TalvexWidthState::UNKNOWN;  // smallest class it applies at
    InteractionMode InteractionMode = InteractionMode::Default;              // Default: any device
    AlternateMode AlternateMode = AlternateMode::Default;                    // Default: any mode

    // Prepares what the setup refers to; run once per view component at start-up.
    virtual Engine::Routine Init(TalvexView& view);

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("WidthState", WidthState);
        v("InteractionMode", InteractionMode);
        v("AlternateMode", AlternateMode);
    }
};

// The screen the choice is made for.
struct SetupKeys {
    Screen::TalvexWidthState WidthState = Screen::TalvexWidthState::UNKNOWN;
    Views::InteractionMode InteractionMode = Views::InteractionMode::Default;
    Views::AlternateMode AlternateMode = Views::AlternateMode::Default;
};

// The screen manager's current width state and modes; without a screen manager, an unknown
// width on a device of no particular kind (only setups for every width and mode apply).
SetupKeys CurrentSetupKeys();

// Kept at start-up: a setup for any device, or for the current one.
bool AppliesToInteraction(const SetupViewComponentSO& setup, Views::InteractionMode current);
// The index of the setup that applies at `keys`, or -1. Eligible: not wider than the screen, of
// a matching alternate mode. The first eligible one is taken; a later one replaces it when it is
// for a wider class, or for a greater interaction mode, or for a greater alternate mode.
int SelectSetup(const SetupViewComponentSO* const* setups, std::size_t count, const SetupKeys& keys);

}  // namespace Talvex::Views
