/*
 * Turns a CursorState into calls that show, hide or replace the system's cursor. Other code goes
 * through SetNativeCursor, which does nothing when no manager exists.
 */
#include "cursors/NativeCursorManager.h"

#include "Input/Cursor.h"

namespace Talvex::Cursors {

Engine::Routine NativeCursorManager::Init() {
    // The initial _state of Default touches nothing; this is the first call that reaches the
    // system's cursor.
    SetState(CursorState::Hidden);
    co_return;
}

void NativeCursorManager::SetState(CursorState state) {
    _state = state;
    switch (state) {
        case CursorState::Hidden: Input::SetCursorVisible(false); return;
        case CursorState::Pointer:
            Input::SetCursorVisible(true);
            Input::SetCursorImage(pointerIcon.image, glm::vec2(0.0f));
            return;
        case CursorState::Grab:
            Input::SetCursorVisible(true);
            // Half the size puts the click point at the centre: (16, 16) for a 32 by 32 icon.
            Input::SetCursorImage(grabIcon.image, grabIcon.size * 0.5f);
            return;
        case CursorState::Grabbing:
            Input::SetCursorVisible(true);
            Input::SetCursorImage(grabbingIcon.image, grabbingIcon.size * 0.5f);
            return;
        // Arrow and Default both end here.
        default:
            Input::SetCursorVisible(true);
            Input::SetDefaultCursor();
            return;
    }
}

void SetNativeCursor(CursorState state) {
    if (auto* manager = NativeCursorManager::Instance()) manager->SetState(state);
}

}  // namespace Talvex::Cursors
