#pragma once
// The system cursor as the module wants it: visible or not, and which image,
// named by an id that the host maps to a real cursor, with its click point.
// An empty image id is the system's own arrow. Hosts read it each frame, or
// compare Revision() to apply only changes.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace Input {

struct CursorImage {
    std::string imageId;     // empty: the system's default cursor
    glm::vec2 hotspot{0.0f};  // click point in the image's pixels, from its top-left corner
    friend bool operator==(const CursorImage&, const CursorImage&) = default;
};

void SetCursorVisible(bool visible);
bool CursorVisible();
// A non-finite or negative hotspot becomes (0, 0), with one log line.
void SetCursorImage(std::string imageId, glm::vec2 hotspot = glm::vec2(0.0f));
// Back to the system's own image.
void SetDefaultCursor();
const CursorImage& CurrentCursorImage();
// Grows by one at every change of image or visibility.
std::uint64_t CursorRevision();

}  // namespace Input
