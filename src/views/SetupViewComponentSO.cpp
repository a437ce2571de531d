#include "views/SetupViewComponentSO.h"

#include "screen/TalvexScreenManager.h"

namespace Talvex::Views {

Engine::Routine SetupViewComponentSO::Init(TalvexView&) { co_return; }

SetupKeys CurrentSetupKeys() {
    SetupKeys keys;
    if (const auto* screen = Screen::TalvexScreenManager::Instance()) {
        keys.WidthState = screen->WidthState();
        keys.InteractionMode = screen->InteractionMode();
        keys.AlternateMode = screen->AlternateMode();
    }
    return keys;
}

bool AppliesToInteraction(const SetupViewComponentSO& setup, Views::InteractionMode current) {
    return setup.InteractionMode == Views::InteractionMode::Default || setup.InteractionMode == current;
}

int SelectSetup(const SetupViewComponentSO* const* setups, std::size_t count, const SetupKeys& keys) {
    int chosen = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const SetupViewComponentSO* setup = setups[i];
        if (!setup || setup->WidthState > keys.WidthState) continue;
        if (setup->AlternateMode != Views::AlternateMode::Default && setup->AlternateMode != keys.AlternateMode) continue;
        if (chosen < 0) {
            chosen = static_cast<int>(i);
            continue;
        }
        const SetupViewComponentSO* best = setups[chosen];
        // Not an order by weight: a setup for a specific device or alternate mode also beats a
        // wider one that is for any, so that a device's own setup is not lost to a wide default.
        const bool better = setup->WidthState > best->WidthState || setup->InteractionMode > best->InteractionMode ||
                            setup->AlternateMode > best->AlternateMode;
        if (better) chosen = static_cast<int>(i);
    }
    return chosen;
}

}  // namespace Talvex::Views
