#pragma once
// What the screen manager asks of the view manager, which builds on it: a width change
// re-chooses every view component's setup, an orientation change switches the layout's view.
// The view manager provides it on the runtime's typed services (Engine/Services.h).
namespace Talvex::Views {
class TalvexViewSO;
}

namespace Talvex::Screen {

class IViewRequests {
public:
    virtual ~IViewRequests() = default;
    virtual void RefreshCurrentView() = 0;
    // A change with the view manager's default delay.
    virtual void ChangeView(Views::TalvexViewSO* view) = 0;
};

}  // namespace Talvex::Screen
