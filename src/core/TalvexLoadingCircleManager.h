#pragma once
// The loading indicator: shows its animation and tints its text with the
// current theme's main colour until the application announces readiness.
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "UI/UIDocument.h"

namespace Talvex {

// A text element of a UI document, by name.
struct UIElementRef {
    Engine::Handle<UI::UIDocument> document;
    std::string element;
    UI::Element* Resolve() const;
    template <class V>
    void Visit(V& v) {
        v("document", document);
        v("element", element);
    }
};

class TalvexLoadingCircleManager : public Engine::Component {
public:
    bool ShowAnimation = true;
    std::string CurrentTheme = "dark-theme";
    UIElementRef TextObj;
    Engine::Handle<Engine::GameObject> DarkAnimationOBJ;

    // A theme's main colour by theme id; the theme manager provides it. While it is
    // empty, or the theme is unknown, the text keeps its colour.
    static std::function<std::optional<glm::vec4>(const std::string& themeId)>& ThemeMainColor();

    void Start() override;
    void OnDestroy() override;
    void UpdateLook();

    template <class V>
    void Visit(V& v) {
        v("ShowAnimation", ShowAnimation);
        v("CurrentTheme", CurrentTheme);
        v("TextObj", TextObj);
        v("DarkAnimationOBJ", DarkAnimationOBJ);
    }

private:
    void OnReady();
};

}  // namespace Talvex
