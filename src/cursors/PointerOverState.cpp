/*
 * Builds a readable list of the pointer flags that are set.
 */
#include "cursors/PointerOverState.h"

namespace Talvex::Cursors::TalvexExtensions {

std::string Stringify(PointerOverState state) {
    std::string text;
    if (Any(state & PointerOverState::OverCarLayer)) text += "Over car, ";
    if (Any(state & PointerOverState::OverEnvironment)) text += "Over environment, ";
    if (Any(state & PointerOverState::OverUI)) text += "Over UI, ";
    if (Any(state & PointerOverState::OverCloseLayer)) text += "Over Close, ";
    // Cuts the last ", "; the test keeps size() - 2 from wrapping around on empty text.
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

}  // namespace Talvex::Cursors::TalvexExtensions
