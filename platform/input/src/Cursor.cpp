/*
 * Holds one cursor state for the process and counts its changes. Setters compare first and raise
 * the revision only on a real difference, so repeating a call gives a polling host no work.
 */
#include "Input/Cursor.h"

#include <cmath>

#include "State.h"

namespace Input {
namespace {
struct CursorState {
    bool visible = true;
    CursorImage image;
    std::uint64_t revision = 0;
};
CursorState& C() {
    static CursorState c;
    return c;
}
}  // namespace

void SetCursorVisible(bool visible) {
    if (C().visible == visible) return;
    C().visible = visible;
    ++C().revision;
}
bool CursorVisible() { return C().visible; }

void SetCursorImage(std::string imageId, glm::vec2 hotspot) {
    // The finiteness test is needed beside the sign test: NaN < 0 is false, so NaN would pass, and
    // since NaN never equals itself the comparison below would see a change on every call.
    if (!std::isfinite(hotspot.x) || !std::isfinite(hotspot.y) || hotspot.x < 0.0f || hotspot.y < 0.0f) {
        Detail::Complain(Detail::CursorHotspot, "Input: cursor \"" + imageId + "\" has an unusable click point; (0, 0) used");
        hotspot = glm::vec2(0.0f);
    } else {
        Detail::Clear(Detail::CursorHotspot);
    }
    CursorImage next{std::move(imageId), hotspot};
    if (next == C().image) return;
    C().image = std::move(next);
    ++C().revision;
}

void SetDefaultCursor() { SetCursorImage({}, glm::vec2(0.0f)); }
const CursorImage& CurrentCursorImage() { return C().image; }
std::uint64_t CursorRevision() { return C().revision; }

namespace Detail {
// The revision keeps growing across resets, so a host never mistakes a new state for one it applied.
void ResetCursor() {
    std::uint64_t revision = C().revision;
    C() = CursorState{};
    C().revision = revision + 1;
}
}  // namespace Detail

}  // namespace Input
