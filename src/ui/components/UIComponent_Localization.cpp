#include "ui/components/UIComponent_Localization.h"

#include "UI/Controls.h"
#include "data/TalvexDataManager.h"

namespace Talvex::UIComponents {

namespace {
// The elements that show text of their own: labels, buttons and text fields.
bool IsTextElement(const ::UI::Element& e) {
    const std::string_view type = e.TypeName();
    return type == "Label" || type == "Button" || type == "TextField" || type == "TextElement";
}
}  // namespace

void UIComponent_Localization::Setup(::UI::Element* mainRoot) {
    const auto* data = Data::TalvexDataManager::Instance();
    if (!mainRoot || !data) return;
    mainRoot->Visit([data](::UI::Element& e) {
        if (!e.GetName().empty() && IsTextElement(e)) {
            std::string text;
            if (data->TryGetLocalizedString(e.GetName(), text)) e.SetText(std::move(text));
        }
        return true;
    });
}

}  // namespace Talvex::UIComponents
