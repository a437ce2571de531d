/*
 * Turns a release of pointer button 0 on either control into a view change. The summary button
 * takes its target from the shared constants, so its callback needs no handle to the component,
 * while the package link takes it from its own field. The link also replaces the base's activation
 * methods with plain visibility switches.
 */
#include "ui/components/UIComponent_SummaryButton.h"

#include "animations/TalvexExtensions.h"
#include "core/TalvexConstants.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent_SummaryButton::SetupAdditional() {
    ::UI::Element* main = MainElement();
    if (!main) return;
    main->RegisterCallback<::UI::PointerUpEvent>([](::UI::PointerUpEvent& e) {
        if (e.button != 0) return;
        const auto* c = TalvexConstants::Constants();
        auto* views = Views::TalvexViewManager::Instance();
        if (views && c && c->Views.Summary) views->ChangeView(c->Views.Summary.Get());
    });
}

glm::vec3 UIComponent_PackageLink::PositionAnimationDirection() const {
    // The base's set-up asks for this once, so the side is fixed by whether the component is
    // mobile at that moment.
    return IsMobile() ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(-1.0f, 0.0f, 0.0f);
}

void UIComponent_PackageLink::SetupAdditional() {
    ::UI::Element* main = MainElement();
    if (!main) return;
    Engine::Handle<UIComponent_PackageLink> self(this);
    main->RegisterCallback<::UI::PointerUpEvent>([self](::UI::PointerUpEvent& e) {
        if (e.button != 0 || !self) return;
        auto* views = Views::TalvexViewManager::Instance();
        // The field is read at the release, so a view assigned after set-up is still followed.
        if (views && self->_packageContentView) views->ChangeView(self->_packageContentView.Get());
    });
}

void UIComponent_PackageLink::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    TalvexExtensions::ToggleVisibility(MainElement(), true);
}

// The base is not called, so the link also disappears on mobile and between steps, where the base
// would leave it in place.
void UIComponent_PackageLink::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    TalvexExtensions::ToggleVisibility(MainElement(), false);
}

}  // namespace Talvex::UIComponents
