#pragma once
// The header and footer areas the host's native menus cover: shown, and the host's menus
// switched on, while the main view and the desktop tutorial are on screen.
#include <string>

#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_NativeAppPlaceholders : public UIComponent {
public:
    std::string _bodyElementId = "body";
    std::string _headerElementId = "native-app-header";
    std::string _footerElementId = "native-app-footer";
    std::string _noNativeClass = "no-native";

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_bodyElementId", _bodyElementId);
        v("_headerElementId", _headerElementId);
        v("_footerElementId", _footerElementId);
        v("_noNativeClass", _noNativeClass);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    void Show(bool shown);
    ElementRef _bodyElement, _headerElement, _footerElement;
};

}  // namespace Talvex::UIComponents
