#pragma once
// The UI's answer to "is the pointer over one of your targets": an element of a UI document's
// panel under the pointer that takes it (picking) and draws something there.
#include <glm/vec2.hpp>

namespace Talvex::Cursors {
bool PointerOverUI(glm::vec2 screen);
}
