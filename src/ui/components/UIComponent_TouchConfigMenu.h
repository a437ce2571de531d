#pragma once
// The phone's row of step icons and a reset icon. Each icon leads to its step; once the user has
// visited a step, its icon shows the thumbnail of the step's chosen feature and is marked. In
// the order flow the trim icon leads nowhere and counts as visited.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animations/UI_AnimationTransitionObject.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_TouchConfigMenu : public UIComponent {
public:
    Engine::Handle<TalvexViewSO> _configTrimViewSO, _configColorViewSO, _configWheelsViewSO, _configInteriorViewSO,
        _configPackagesViewSO, _configAccessoriesViewSO;
    std::string _trimIconElement = "trim-icon";
    std::string _colorIconElement = "color-icon";
    std::string _wheelsIconElement = "wheels-icon";
    std::string _interiorIconElement = "interior-icon";
    std::string _packagesIconElement = "packages-icon";
    std::string _accessoriesIconElement = "accessories-icon";
    std::string _resetIconElement = "reset-icon";
    std::string _selectedClass = "selected";

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnConfigurationChanged();

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_configTrimViewSO", _configTrimViewSO);
        v("_configColorViewSO", _configColorViewSO);
        v("_configWheelsViewSO", _configWheelsViewSO);
        v("_configInteriorViewSO", _configInteriorViewSO);
        v("_configPackagesViewSO", _configPackagesViewSO);
        v("_configAccessoriesViewSO", _configAccessoriesViewSO);
        v("_trimIconElement", _trimIconElement);
        v("_colorIconElement", _colorIconElement);
        v("_wheelsIconElement", _wheelsIconElement);
        v("_interiorIconElement", _interiorIconElement);
        v("_packagesIconElement", _packagesIconElement);
        v("_accessoriesIconElement", _accessoriesIconElement);
        v("_resetIconElement", _resetIconElement);
        v("_selectedClass", _selectedClass);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    void OnIconReleased(const Engine::Handle<TalvexViewSO>& view, bool isTrim);

    // Feature-set id -> the step's icon.
    std::map<std::string, ElementRef> _configuratorStepIcons;
    std::string _trimSetId;
    std::unique_ptr<Animations::UI_AnimationTransitionObject> _animationGlobalMobile;
    std::vector<std::unique_ptr<Animations::UI_AnimationTransitionObject>> _animationElementsMobile;
};

}  // namespace Talvex::UIComponents
