#pragma once
// A row of step dots, one of which is "selected": the pages of the variant carousel.
#include <memory>
#include <string_view>

#include "Engine/Event.h"
#include "UI/Document.h"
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
    // The element of the indicator's template that holds the steps; without one they go into
    // the indicator itself.
    static constexpr std::string_view ItemsElementName = "steps-items";

    Steps();
    ~Steps() override;
    std::string_view TypeName() const override { return "Steps"; }
    ::UI::Element& ContentContainer() override { return _items ? *_items : *this; }

    // (old value, new value) whenever the value changes.
    Engine::Event<int, int> ValueChanged;
    int Count = 0;

    int Value() const { return _value; }
    // Raises ValueChanged when the value changes; the indicator moves "selected" to the new step.
    void SetValue(int value);
    void SetSteps(int count);
    // Rebuilds the steps: Count instances of the step template.
    void CreateChildren();

    // What the element factory does: the indicator's template and style sheet, the list class,
    // then the steps. Code that makes the element itself calls it too.
    void Build();
    // The factory for UI documents ("count" and "value" attributes).
    static std::unique_ptr<::UI::Element> Create(const ::UI::AttributeBag& attributes);

private:
    void OnValueChanged(int oldValue, int newValue);

    int _value = 0;
    ::UI::Element* _items = nullptr;
};

}  // namespace Talvex::UIControls
