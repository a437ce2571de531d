#pragma once
// What a view asks of the components on its object. The view components themselves (camera,
// commands, cursors, hotspots, interaction, UI) build on these.
#include <functional>

#include "Engine/Routine.h"

namespace Talvex::Views {

class TalvexView;

// A component that assembles part of a view; the view runs each one's Init, in the order they
// stand on the view object, and each subscribes its own handlers to the view's events there.
class IViewComponent {
public:
    virtual ~IViewComponent() = default;
    virtual Engine::Routine Init(TalvexView& view) = 0;
};

// The view's camera component: switches to the view's camera and calls back once the camera
// transition is over. A view becomes active only then.
class IViewCamera {
public:
    virtual ~IViewCamera() = default;
    virtual void Activate(std::function<void()> onComplete) = 0;
};

}  // namespace Talvex::Views
