#include "cursors/PointerOverUI.h"

#include "UI/UIDocument.h"

namespace Talvex::Cursors {

namespace {
// Layout containers fill the screen without drawing; only what the user sees takes the pointer
// from the scene: a background, a border or text, seen through no fully transparent parent.
bool Draws(const UI::Element& e) {
    for (const UI::Element* p = &e; p; p = p->Parent())
        if (!(p->ResolvedStyle().opacity > 0.0f)) return false;
    const auto& s = e.ResolvedStyle();
    if (s.backgroundColor.a > 0.0f || !s.backgroundImage.empty()) return true;
    if (!e.GetText().empty() && s.color.a > 0.0f) return true;
    const bool border = (s.borderLeftWidth > 0 && s.borderLeftColor.a > 0) || (s.borderTopWidth > 0 && s.borderTopColor.a > 0) ||
                        (s.borderRightWidth > 0 && s.borderRightColor.a > 0) ||
                        (s.borderBottomWidth > 0 && s.borderBottomColor.a > 0);
    return border;
}
}  // namespace

bool PointerOverUI(glm::vec2 screen) {
    for (const auto& panel : UI::UIDocument::SharedPanels()) {
        if (!panel) continue;
        for (UI::Element* picked : panel->PickAll(panel->ScreenToPanel(screen)))
            if (picked && Draws(*picked)) return true;
    }
    return false;
}

}  // namespace Talvex::Cursors
