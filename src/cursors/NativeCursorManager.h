#pragma once
// The operating system's cursor: hidden, the system's own image, or one of three icons. The host
// maps an icon's image id to a real cursor image (Input/Cursor.h).
#include <string>

#include <glm/vec2.hpp>

#include "Engine/Routine.h"
#include "core/TalvexManager.h"

namespace Talvex::Cursors {

enum class CursorState : int { Hidden = 0, Arrow = 1, Pointer = 2, Grab = 3, Grabbing = 4, Default = 5 };

// A cursor image: the id the host knows it by and its size in pixels (grab icons click at the centre).
struct CursorIcon {
    std::string image;
    glm::vec2 size{32.0f, 32.0f};

    template <class V>
    void Visit(V& v) {
        v("image", image);
        v("size", size);
    }
};

class NativeCursorManager : public TalvexManager<NativeCursorManager> {
public:
    CursorIcon pointerIcon;
    CursorIcon grabIcon;
    CursorIcon grabbingIcon;

    void SetState(CursorState state);
    CursorState State() const { return _state; }

    template <class V>
    void Visit(V& v) {
        TalvexManager::Visit(v);
        v("pointerIcon", pointerIcon);
        v("grabIcon", grabIcon);
        v("grabbingIcon", grabbingIcon);
    }

protected:
    Engine::Routine Init() override;

private:
    CursorState _state = CursorState::Default;
};

// Through the manager when there is one; callers need not check.
void SetNativeCursor(CursorState state);

}  // namespace Talvex::Cursors
