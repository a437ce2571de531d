#pragma once
// Works out every frame what the pointer is over (PointerOverState) and which custom cursor is
// the current one. The pointer ray goes through the camera manager's engine camera against the
// car and close layers; the UI's answer comes from the UI documents' panels.
//
// Off mobile platforms, cursors' requests are honoured in one arbitration per frame after the
// over-state: a pending deactivation first, then a pending activation if no cursor is current
// (a later request replaces an earlier one); with no current cursor the system cursor shows the
// pointer hand over UI and the arrow elsewhere.
#include <array>

#include <glm/vec2.hpp>

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "Physics/Layers.h"
#include "Physics/Physics.h"
#include "core/TalvexManager.h"
#include "cursors/PointerOverState.h"

namespace Talvex::Cursors {

class TalvexCursor;

class TalvexCursorManager : public TalvexManager<TalvexCursorManager> {
public:
    static constexpr std::size_t HitBufferSize = 10;

    Engine::Handle<TalvexCursor> currentCursor;
    PointerOverState OverState = PointerOverState::Nothing;
    Engine::Event<PointerOverState, PointerOverState> OverStateChanged;  // old, new
    int carLayer = -1;
    int closeLayer = -1;
    Physics::LayerMask mask = 0;
    Engine::Handle<TalvexCursor> pendingCursorForActivation;
    Engine::Handle<TalvexCursor> pendingCursorForDeactivation;

    // Requests the next arbitration honours.
    void ActivateCursor(TalvexCursor* cursor) { pendingCursorForActivation = cursor; }
    void DeactivateCursor(TalvexCursor* cursor) { pendingCursorForDeactivation = cursor; }

    // The state for a pointer at `screen` pixels; public for hosts and benchmarks.
    PointerOverState ComputeOverState(glm::vec2 screen);
    // Where the pointer is: the mouse, else the first touch; false when neither was reported.
    static bool PointerPosition(glm::vec2& screen);

    void Update() override;

    template <class V>
    void Visit(V& v) {
        TalvexManager::Visit(v);
    }

protected:
    Engine::Routine Init() override;

private:
    void SetOverState(PointerOverState state);
    void Arbitrate();
    std::array<Physics::RaycastHit, HitBufferSize> hitBuffer{};
};

}  // namespace Talvex::Cursors
