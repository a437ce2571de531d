#pragma once
// Fills the document's texts from the data document: every named text element whose name is a
// localised-string key gets that string; the others keep the document's text.
#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_Localization : public UIComponent {
public:
    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;
};

}  // namespace Talvex::UIComponents
