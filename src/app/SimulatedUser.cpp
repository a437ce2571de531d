#include "app/SimulatedUser.h"

#include <algorithm>

#include "CamRig/Brain.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Runtime.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "cursors/TalvexInputManager.h"
#include "Input/Input.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"

namespace Talvex::App {

namespace {

constexpr float kFrame = 1.0f / 60;

struct Target {
    ::UI::Element* element = nullptr;
    ::UI::Panel* panel = nullptr;
    glm::vec2 centre{0.0f};
};

// The element of that name on screen and the centre of its box, or why a user could not reach it.
std::string Reach(const std::string& element, Target& target) {
    if (element.empty()) return "no element named";
    for (const auto& shared : ::UI::UIDocument::SharedPanels()) {
        shared->ValidateLayout();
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
    frames = std::max(frames, 1);
    Input::BeginTouch(kFinger, start);
    runtime.Step(kFrame);
    for (int i = 1; i <= frames; ++i) {
        Input::MoveTouch(kFinger, start + glm::vec2(dx * scale * static_cast<float>(i) / static_cast<float>(frames), 0.0f));
        runtime.Step(kFrame);
    }
    Input::EndTouch(kFinger);
    runtime.Step(kFrame);
    return {};
}

Cameras::TalvexOrbitalCamera* LiveOrbitalCamera(std::string& why) {
    Engine::GameObject* engineCamera = Cameras::TalvexCameraManager::ActiveCamera();
    auto* brain = engineCamera ? engineCamera->GetComponent<CamRig::Brain>() : nullptr;
    CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
    auto* orbit = live ? live->GetGameObject()->GetComponent<Cameras::TalvexOrbitalCamera>() : nullptr;
    if (!brain) why = "there is no camera rig";
    else if (!orbit) why = "the live camera is not an orbital camera";
    return orbit;
}


std::string OrbitCamera(Engine::Runtime& runtime, float dx, float dy, int frames) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return "the drag is not a number";
    if (frames < 1 || frames > 600) return "the drag takes 1 to 600 frames";
    std::string why;
    auto* orbit = LiveOrbitalCamera(why);
    if (!orbit) return why;
    // A view change switches the user's input off and restores the camera locks after it: a drag
    // now would be undone, so say so rather than report a turn that did not happen.
    if (auto* input = Cursors::TalvexInputManager::Instance(); input && !input->UserInputsActive)
        return "input is off while the view changes";
    const Engine::Handle<Cameras::TalvexOrbitalCamera> held(orbit);
    const glm::vec2 start = Input::MousePresent() ? Input::MousePosition() : glm::vec2(400.0f, 300.0f);
    Input::SetMousePosition(start);
    runtime.Step(1.0f / 60);  // the pointer is over the car before it moves
    if (held) held->SetIsLocked(false);
    for (int i = 1; i <= frames && held; ++i) {
        Input::SetMousePosition(start + glm::vec2(dx, dy) * (static_cast<float>(i) / static_cast<float>(frames)));
        runtime.Step(1.0f / 60);
    }
    if (held) held->SetIsLocked(true);
    return {};
}

std::string ZoomCamera(Engine::Runtime& runtime, float notches) {
    if (!std::isfinite(notches)) return "the zoom is not a number";
    std::string why;
    auto* orbit = LiveOrbitalCamera(why);
    if (!orbit) return why;
    Input::AddScroll(glm::vec2(0.0f, notches));
    orbit->HandleZoom();  // as the cursor does in the frame the wheel turns
    runtime.Step(1.0f / 60);
    return {};
}

std::string PointerInput(Engine::Runtime& runtime, const std::string& kind, float a, float b, float c) {
    constexpr float FrameTime = 1.0f / 60;
    if (kind == "pointer") {
        Input::SetMousePosition({a, b});
    } else if (kind == "press") {
        Input::SetMouseButton(0, true);
    } else if (kind == "release") {
        Input::SetMouseButton(0, false);
    } else if (kind == "wheel") {
        if (!std::isfinite(a)) return "the wheel turn is not a number";
        Input::AddScroll(glm::vec2(0.0f, a));
    } else if (kind == "drag") {
        if (!std::isfinite(a) || !std::isfinite(b)) return "the drag is not a number";
        if (!(c >= 1.0f && c <= 600.0f)) return "the drag takes 1 to 600 frames";
        const int frames = static_cast<int>(c);
        const glm::vec2 start = Input::MousePresent() ? Input::MousePosition() : glm::vec2(0.0f);
        Input::SetMousePosition(start);
        Input::SetMouseButton(0, true);
        runtime.Step(FrameTime);
        for (int i = 1; i <= frames; ++i) {
            Input::SetMousePosition(start + glm::vec2(a, b) * (static_cast<float>(i) / static_cast<float>(frames)));
            runtime.Step(FrameTime);
        }
        Input::SetMouseButton(0, false);
    } else if (kind.rfind("touch-", 0) == 0) {
        if (!std::isfinite(a) || a != std::floor(a) || std::abs(a) > 1.0e6f) return "a finger id is a whole number";
        const int id = static_cast<int>(a);
        const std::string phase = kind.substr(6);
        if (phase == "began") Input::BeginTouch(id, {b, c});
        else if (phase == "moved") Input::MoveTouch(id, {b, c});
        else if (phase == "ended") Input::EndTouch(id);
        else if (phase == "canceled") Input::CancelTouch(id);
        else return "a touch phase is began, moved, ended or canceled";
    } else {
        return "no pointer input named '" + kind + "'";
    }
    runtime.Step(FrameTime);
    return {};
}

}  // namespace Talvex::App
