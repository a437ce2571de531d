#pragma once
// A row of step dots, one of which is "selected": the pages of the variant carousel.
#include <string_view>

#include "Engine/Event.h"
#include "UI/Element.h"

namespace Talvex::UIControls {

class Steps : public ::UI::Element {
public:
    static constexpr std::string_view TemplateName = "Talvex_Steps";
    static constexpr std::string_view StepTemplateName = "Talvex_Step";
    static constexpr std::string_view StyleSheetName = "Talvex_Steps_Styles";
    static constexpr std::string_view ListClass = "steps-list";
    static constexpr std::string_view FirstChildClass = "first-child";
    static constexpr std::string_view LastChildClass = "last-child";
    static constexpr std::string_view SelectedClass = "selected";

    Steps();
    ~Steps() override;
    std::string_view TypeName() const override { return "Steps"; }

    // (old value, new value) whenever the value changes.
    Engine::Event<int, int> ValueChanged;
    int Count = 0;

    int Value() const { return _value; }
    // Moves "selected" to the step at `value` and raises ValueChanged when it changed.
    void SetValue(int value);
    // Sets the value without building or notifying: for documents, before the steps exist.
    void SetValueWithoutNotify(int value) { _value = value; }
    void SetSteps(int count);
    // Rebuilds the steps: Count instances of the step template.
    void CreateChildren();

    // Loads the indicator's template and style sheet and builds the steps; the element
    // factory calls it, code that creates the element directly may too.
    void Build();

private:
    void OnValueChanged(int oldValue, int newValue);

    int _value = 0;
};

}  // namespace Talvex::UIControls
