/*
 * Builds a row of step elements from templates and keeps the "selected" class on the one at the
 * current value. Build prepares the container and style, and CreateChildren fills it from Count
 * and the value. Later changes go through SetValue, whose event the control handles itself to move
 * the class between existing children.
 */
#include "ui/controls/Steps.h"

#include "ui/controls/ControlResources.h"

namespace Talvex::UIControls {

Steps::Steps() { ValueChanged.Add(this, &Steps::OnValueChanged); }

Steps::~Steps() = default;

std::unique_ptr<::UI::Element> Steps::Create(const ::UI::AttributeBag& attributes) {
    auto steps = std::make_unique<Steps>();
    steps->Count = attributes.GetInt("count", 0);
    // Written directly, without the event: there are no steps yet, and CreateChildren marks the
    // right one.
    steps->_value = attributes.GetInt("value", 0);
    steps->Build();
    return steps;
}

void Steps::Build() {
    if (auto indicator = LoadControlDocument(TemplateName)) {
        indicator->CloneTree(*this);
        _items = Q(ItemsElementName);
        if (_items == this) _items = nullptr;
    }
    AddStyleSheet(LoadControlStyleSheet(StyleSheetName));
    AddToClassList(ListClass);
    CreateChildren();
}

void Steps::SetSteps(int count) {
    Count = count;
    CreateChildren();
}

void Steps::CreateChildren() {
    Clear();
    auto step = LoadControlDocument(StepTemplateName);
    for (int i = 0; i < Count; ++i) {
        ::UI::Element& child = step ? Add(step->Instantiate()) : Add<::UI::Element>();
        // A single step gets both the first and the last class. A value outside the row, such as 5
        // with 3 steps, selects none.
        if (i == 0) child.AddToClassList(FirstChildClass);
        if (i == Count - 1) child.AddToClassList(LastChildClass);
        if (i == _value) child.AddToClassList(SelectedClass);
    }
}

void Steps::SetValue(int value) {
    if (value == _value) return;
    const int old = _value;
    // Stored before the event, so handlers that call Value() already read the new one.
    _value = value;
    ValueChanged.Raise(old, value);
}

void Steps::OnValueChanged(int oldValue, int newValue) {
    // A negative value means no step; cast to size_t it would become a huge index.
    if (oldValue >= 0)
        if (::UI::Element* old = ChildAt(static_cast<std::size_t>(oldValue))) old->RemoveFromClassList(SelectedClass);
    if (newValue >= 0)
        if (::UI::Element* now = ChildAt(static_cast<std::size_t>(newValue))) now->AddToClassList(SelectedClass);
    MarkDirtyRepaint();
}

}  // namespace Talvex::UIControls
