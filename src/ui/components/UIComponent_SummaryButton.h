#pragma once
// Side controls that lead elsewhere: the summary button (into the summary, sliding in from the
// right) and the package link (into its package's content; it only appears and disappears).
#include "ui/components/UIComponent_Side.h"

namespace Talvex::UIComponents {

class UIComponent_SummaryButton : public UIComponent_Side {
public:
    template <class V>
    void Visit(V& v) {
        UIComponent_Side::Visit(v);
    }

protected:
    glm::vec3 PositionAnimationDirection() const override { return {1.0f, 0.0f, 0.0f}; }
    void SetupAdditional() override;
};

class UIComponent_PackageLink : public UIComponent_Side {
public:
    Engine::Handle<TalvexViewSO> _packageContentView;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent_Side::Visit(v);
        v("_packageContentView", _packageContentView);
    }

protected:
    glm::vec3 PositionAnimationDirection() const override;
    void SetupAdditional() override;
};

}  // namespace Talvex::UIComponents
