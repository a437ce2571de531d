#pragma once
// Base of the view components: a list of setups, of which start-up keeps those for the current
// device (initialising each), and each activation picks the one for the current screen.
#include <vector>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "configuration/FeatureInfos.h"
#include "views/IViewComponent.h"
#include "views/SetupViewComponentSO.h"
#include "views/TalvexView.h"

namespace Talvex::Views {

// What does not depend on the setup type: the view, the subscriptions, the choice.
class ViewComponentBase : public Engine::Component, public IViewComponent {
public:
    Engine::Routine Init(TalvexView& view) override;

    virtual void OnConfigurationChanged(const Configuration::FeatureInfosSet& selected,
                                        const Configuration::FeatureInfosSet& deselected);
    virtual void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView);
    virtual void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView);

    TalvexView* View() const { return _talvexView.Get(); }
    void OnDestroy() override;

protected:
    virtual std::size_t SetupCount() const = 0;
    virtual SetupViewComponentSO* SetupAt(std::size_t index) const = 0;
    // Keeps only the setups at the given indices, in their order.
    virtual void KeepSetups(const std::vector<std::size_t>& kept) = 0;
    // The index Select chose, or -1; one content line when the list has nothing for this screen.
    int SelectIndex() const;

    Engine::Handle<TalvexView> _talvexView;
};

template <class T>
class ViewComponent : public ViewComponentBase {
public:
    std::vector<Engine::Handle<T>> ViewComponentSetupSOs;

    // The setup that applies now, or null.
    T* Select() const {
        const int index = SelectIndex();
        return index < 0 ? nullptr : ViewComponentSetupSOs[static_cast<std::size_t>(index)].Get();
    }

    template <class V>
    void Visit(V& v) {
        v("ViewComponentSetupSOs", ViewComponentSetupSOs);
    }

protected:
    std::size_t SetupCount() const override { return ViewComponentSetupSOs.size(); }
    SetupViewComponentSO* SetupAt(std::size_t index) const override { return ViewComponentSetupSOs[index].Get(); }
    void KeepSetups(const std::vector<std::size_t>& kept) override {
        std::vector<Engine::Handle<T>> setups;
        for (std::size_t index : kept) setups.push_back(ViewComponentSetupSOs[index]);
        ViewComponentSetupSOs = std::move(setups);
    }
};

}  // namespace Talvex::Views
