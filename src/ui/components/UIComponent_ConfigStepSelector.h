#pragma once
// Previous and next buttons around the current step's name. The current step is taken from the
// view on every activation, so it is right whichever control changed the view; the buttons move
// one step from it, next from the last step into the summary, previous from the summary back to
// the view before it. In the order flow the trim step is never reached from here.
#include <optional>
#include <string>
#include <vector>

#include "views/VariableSO.h"
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_ConfigStepSelector : public UIComponent {
public:
    std::string _previousStepButton = "previous-step-button";
    std::string _nextStepButton = "next-step-button";
    std::string _currentStepLabel = "step-label";
    // The document that holds the side navigation, whose button of the current step is marked.
    Engine::Handle<Views::VariableUIDocumentSO> _uiDocument;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    int CurrentStep() const { return _currentConfiguratorStep; }
    void Previous();
    void Next();

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_previousStepButton", _previousStepButton);
        v("_nextStepButton", _nextStepButton);
        v("_currentStepLabel", _currentStepLabel);
        v("_uiDocument", _uiDocument);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    // The label of a view: a step's feature set name, the summary's title, or nothing.
    void UpdateLabel(const TalvexViewSO* view);
    void ChangeToStep(int step);

    int _currentConfiguratorStep = 0;
    int _prevConfiguratorStep = 0;
    ElementRef _previousButton;
    ElementRef _nextButton;
    ElementRef _stepLabel;
    // None when the side navigation's document has no "side-nav".
    std::optional<std::vector<ElementRef>> _SideNavBtnList;
};

}  // namespace Talvex::UIComponents
