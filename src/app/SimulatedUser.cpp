#include "app/SimulatedUser.h"

#include "Engine/Runtime.h"
#include "Input/Input.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"

namespace Talvex::App {

std::string ClickElement(Engine::Runtime& runtime, const std::string& element) {
    if (element.empty()) return "no element named";
    ::UI::Element* target = nullptr;
    ::UI::Panel* panel = nullptr;
    for (const auto& shared : ::UI::UIDocument::SharedPanels()) {
        shared->ValidateLayout();
        if ((target = shared->Root().Q(element))) {
            panel = shared.get();
            break;
        }
    }
    if (!target) return "no element '" + element + "' in the UI";
    // A hidden element keeps the box of its last layout: its own and its parents' display say.
    for (const ::UI::Element* e = target; e; e = e->Parent())
        if (e->ResolvedStyle().display == ::UI::Display::None || e->ResolvedStyle().visibility == ::UI::Visibility::Hidden)
            return "'" + element + "' is not on screen";
    const ::UI::Rect box = target->WorldBound();
    if (box.width <= 0.0f || box.height <= 0.0f) return "'" + element + "' is not on screen";
    const glm::vec2 centre = box.position() + box.size() * 0.5f;
    ::UI::Element* hit = panel->Pick(centre);
    if (!hit) return "'" + element + "' is not on screen";
    if (hit != target && !target->IsAncestorOf(*hit))
        return "'" + element + "' is covered by '" + (hit->GetName().empty() ? std::string(hit->TypeName()) : hit->GetName()) + "'";
    constexpr float frame = 1.0f / 60;
    Input::SetMousePosition(centre * panel->Scale());
    runtime.Step(frame);
    Input::SetMouseButton(0, true);
    runtime.Step(frame);
    Input::SetMouseButton(0, false);
    runtime.Step(frame);
    return {};
}

}  // namespace Talvex::App
