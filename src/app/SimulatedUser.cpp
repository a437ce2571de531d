/*
 * Plays a user's click or swipe on a named UI element by feeding the engine's input and stepping
 * the runtime, so the UI reacts through its usual path. Both gestures first ask Reach for the
 * element's panel and centre, and play nothing when it returns a reason. Each change of input gets
 * a frame of its own.
 */
#include "app/SimulatedUser.h"

#include <algorithm>

#include "Engine/Runtime.h"
#include "Input/Input.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"

namespace Talvex::App {

namespace {

constexpr float kFrame = 1.0f / 60;

struct Target {
    ::UI::Element* element = nullptr;
    ::UI::Panel* panel = nullptr;
    // In the panel's layout pixels; callers multiply by the panel's scale before giving it to the
    // input.
    glm::vec2 centre{0.0f};
};

// The element of that name on screen and the centre of its box, or why a user could not reach it.
std::string Reach(const std::string& element, Target& target) {
    if (element.empty()) return "no element named";
    for (const auto& shared : ::UI::UIDocument::SharedPanels()) {
        // The box and the pick below depend on a current layout.
        shared->ValidateLayout();
        // The first panel with a match ends the search, even if that match turns out to be hidden.
        if ((target.element = shared->Root().Q(element))) {
            target.panel = shared.get();
            break;
        }
    }
    if (!target.element) return "no element '" + element + "' in the UI";
    // A hidden element keeps the box of its last layout: its own and its parents' display say.
    for (const ::UI::Element* e = target.element; e; e = e->Parent())
        if (e->ResolvedStyle().display == ::UI::Display::None || e->ResolvedStyle().visibility == ::UI::Visibility::Hidden)
            return "'" + element + "' is not on screen";
    const ::UI::Rect box = target.element->WorldBound();
    if (box.width <= 0.0f || box.height <= 0.0f) return "'" + element + "' is not on screen";
    target.centre = box.position() + box.size() * 0.5f;
    ::UI::Element* hit = target.panel->Pick(target.centre);
    if (!hit) return "'" + element + "' is not on screen";
    // A hit on a descendant counts, as when a button's label lies over its centre.
    if (hit != target.element && !target.element->IsAncestorOf(*hit))
        return "'" + element + "' is covered by '" + (hit->GetName().empty() ? std::string(hit->TypeName()) : hit->GetName()) + "'";
    return {};
}

}  // namespace

std::string ClickElement(Engine::Runtime& runtime, const std::string& element) {
    Target target;
    if (std::string why = Reach(element, target); !why.empty()) return why;
    Input::SetMousePosition(target.centre * target.panel->Scale());
    runtime.Step(kFrame);
    Input::SetMouseButton(0, true);
    runtime.Step(kFrame);
    Input::SetMouseButton(0, false);
    runtime.Step(kFrame);
    return {};
}

std::string SwipeElement(Engine::Runtime& runtime, const std::string& element, float dx, int frames) {
    Target target;
    if (std::string why = Reach(element, target); !why.empty()) return why;
    constexpr int kFinger = 7;
    const float scale = target.panel->Scale();
    const glm::vec2 start = target.centre * scale;
    // Zero or negative counts become one frame, which also keeps the division below valid.
    frames = std::max(frames, 1);
    Input::BeginTouch(kFinger, start);
    runtime.Step(kFrame);
    for (int i = 1; i <= frames; ++i) {
        // Measured from the start, so rounding does not add up: dx 100 at scale 2 over 4 frames
        // gives offsets 50, 100, 150 and 200.
        Input::MoveTouch(kFinger, start + glm::vec2(dx * scale * static_cast<float>(i) / static_cast<float>(frames), 0.0f));
        runtime.Step(kFrame);
    }
    Input::EndTouch(kFinger);
    runtime.Step(kFrame);
    return {};
}

}  // namespace Talvex::App
