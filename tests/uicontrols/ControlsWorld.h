#pragma once
// The custom elements on the small configurator scene of the UI component tests, reading their
// templates and style sheets from the shipped content, with pointer gestures fed to the panel as
// the platform's input would feed them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>

#include "Input/Input.h"
#include "UI/Document.h"
#include "UI/Panel.h"
#include "uicomponents/UIWorld.h"

namespace Talvex::Testing {

class ControlsWorld : public UIWorld {
public:
    ControlsWorld(int screenWidth = 1920, int screenHeight = 1080) {
        rt.Platform().screenWidth = screenWidth;
        rt.Platform().screenHeight = screenHeight;
        ::UI::UIResources::SetRoot(TALVEX_CONTENT_DIR);
    }
    ~ControlsWorld() { ::UI::UIResources::SetRoot(""); }

    ::UI::Panel& Panel() { return *Root().GetPanel(); }
    template <class T>
    T& Get(const std::string& name) {
        T* found = Root().Q<T>(name);
        if (!found) ADD_FAILURE() << "no " << typeid(T).name() << " named " << name;
        return *found;
    }
    // The centre of an element's box on screen.
    static glm::vec2 Centre(const ::UI::Element& e) {
        const ::UI::Rect& r = e.WorldBound();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

// One finger or the mouse pressing, moving and releasing, fed to the platform's input a frame
// at a time (positions in panel units), so the panel turns it into pointer events as it does for
// a user.
struct Gesture {
    ::UI::Panel& panel;
    std::function<void()> frame;
    bool mouse = false;
    glm::vec2 at{0.0f};

    Gesture(ControlsWorld& world, bool useMouse = false)
        : panel(world.Panel()), frame([&world] { world.Frame(); }), mouse(useMouse) {}
    Gesture(::UI::Panel& p, std::function<void()> step) : panel(p), frame(std::move(step)) {}

    glm::vec2 Screen(glm::vec2 p) const { return p * panel.Scale(); }
    Gesture& Down(glm::vec2 p) {
        at = p;
        if (mouse) {
            Input::SetMousePosition(Screen(p));
            frame();
            Input::SetMouseButton(0, true);
        } else {
            Input::BeginTouch(0, Screen(p));
        }
        frame();
        return *this;
    }
    // Moves by `dx` in steps of at most 4, one a frame, as a finger reports it.
    Gesture& MoveBy(float dx) {
        const float target = at.x + dx;
        while (at.x != target) {
            at.x = dx > 0 ? std::min(target, at.x + 4) : std::max(target, at.x - 4);
            if (mouse) Input::SetMousePosition(Screen(at));
            else Input::MoveTouch(0, Screen(at));
            frame();
        }
        return *this;
    }
    Gesture& Up() {
        if (mouse) Input::SetMouseButton(0, false);
        else Input::EndTouch(0);
        frame();
        return *this;
    }
    // The mouse coming to rest over a point.
    static void MouseTo(ControlsWorld& world, glm::vec2 p) {
        Input::SetMousePosition(p * world.Panel().Scale());
        world.Frame();
    }
};

}  // namespace Talvex::Testing
