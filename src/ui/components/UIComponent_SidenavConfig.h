/*
 * Holds the ids, class names and target views as public fields that a visitor can reach by name,
 * and keeps the elements found through them private. The inherited set-up calls SetupAdditional,
 * which turns the fields into the step list and the icon map. The two public handlers work from
 * those stores afterwards, so they depend on set-up having run.
 */
#pragma once
// The desktop side navigation: one entry per configurator step that leads to its view, named
// after the step's feature set in the data's language, and marked once the user has visited the
// step (the configuration's modified flags). In the order flow the trim entry is always marked
// and leads nowhere.
#include <map>
#include <string>
#include <vector>

#include "ui/components/UIComponent_Side.h"

namespace Talvex::UIComponents {

class UIComponent_SidenavConfig : public UIComponent_Side {
public:
    // One target per step. Set-up copies each handle into its entry's callback, so a view assigned
    // later does not reach callbacks already registered.
    Engine::Handle<TalvexViewSO> _configTrimViewSO, _configColorViewSO, _configWheelsViewSO, _configInteriorViewSO,
        _configPackagesViewSO, _configAccessoriesViewSO;
    // These ids are looked up under the main element during set-up; an id with no match leaves
    // that step without navigation, label update or mark.
    std::string _trimStepElementId = "trim-step";
    std::string _colorStepElementId = "color-step";
    std::string _wheelsStepElementId = "wheels-step";
    std::string _interiorStepElementId = "interior-step";
    std::string _packagesStepElementId = "packages-step";
    std::string _accessoriesStepElementId = "accessories-step";
    // Copied into the step list at set-up and searched within the step's own element, not the
    // whole navigation.
    std::string _LabeltrimElementId = "label-config-trim";
    std::string _LabelcolorElementId = "label-config-color";
    std::string _LabelwheelsElementId = "label-config-wheels";
    std::string _LabelinteriorElementId = "label-config-interior";
    std::string _LabelpackagesElementId = "label-config-packages";
    std::string _LabelaccessoriesElementId = "label-config-accessories";
    // Finds the image inside a step. A step without such an image still leads to its view but gets
    // no mark.
    std::string _stepIconClass = "step-icon";
    std::string _selectedClass = "selected";

    void OnModificationStatesChanged();
    void OnConfigurationChanged();

    template <class V>
    void Visit(V& v) {
        // The base's fields go first, then those declared here; a new field stays out of a
        // visitor's reach until it is listed too.
        UIComponent_Side::Visit(v);
        v("_configTrimViewSO", _configTrimViewSO);
        v("_configColorViewSO", _configColorViewSO);
        v("_configWheelsViewSO", _configWheelsViewSO);
        v("_configInteriorViewSO", _configInteriorViewSO);
        v("_configPackagesViewSO", _configPackagesViewSO);
        v("_configAccessoriesViewSO", _configAccessoriesViewSO);
        v("_trimStepElementId", _trimStepElementId);
        v("_colorStepElementId", _colorStepElementId);
        v("_wheelsStepElementId", _wheelsStepElementId);
        v("_interiorStepElementId", _interiorStepElementId);
        v("_packagesStepElementId", _packagesStepElementId);
        v("_accessoriesStepElementId", _accessoriesStepElementId);
        v("_LabeltrimElementId", _LabeltrimElementId);
        v("_LabelcolorElementId", _LabelcolorElementId);
        v("_LabelwheelsElementId", _LabelwheelsElementId);
        v("_LabelinteriorElementId", _LabelinteriorElementId);
        v("_LabelpackagesElementId", _LabelpackagesElementId);
        v("_LabelaccessoriesElementId", _LabelaccessoriesElementId);
        v("_stepIconClass", _stepIconClass);
        v("_selectedClass", _selectedClass);
    }

protected:
    // Moves the slide from the base's vertical axis to the horizontal one.
    glm::vec3 PositionAnimationDirection() const override { return {1.0f, 0.0f, 0.0f}; }
    void SetupAdditional() override;

private:
    // What a label update needs, gathered at set-up. The element may be null and the feature-set
    // id empty; either one makes the update pass over the step.
    struct Step {
        ElementRef element;
        std::string labelId;
        std::string featureSetId;
    };
    void OnStepReleased(const Engine::Handle<TalvexViewSO>& view, bool isTrim);

    ElementRef _trimElement, _colorElement, _wheelsElement, _interiorElement, _packagesElement, _accessoriesElement;
    // Feature-set id -> the step's icon.
    std::map<std::string, ElementRef> _configuratorStepIcons;
    // Keeps an entry for each step in table order, trim first, including steps that have no icon
    // and so are absent from the map.
    std::vector<Step> _steps;
};

}  // namespace Talvex::UIComponents
