#pragma once
// The light and dark colour themes: applying one swaps the UI panel's theme style sheet,
// recolours the world-space markers the style sheet cannot reach, and tells the host.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "core/TalvexManager.h"

namespace UI {
class StyleSheet;
}

namespace Talvex::Theme {

struct Theme {
    std::string stylesheet;  // resource name of the theme style sheet ("UI/Themes/light-theme")
    std::string id;
    glm::vec4 mainColor{0.0f};
    glm::vec4 contrastColor{0.0f};
    glm::vec4 studioColor{0.0f};
    glm::vec4 contrastShadeColor{0.0f};  // carried for the content; nothing applies it

    template <class V>
    void Visit(V& v) {
        v("stylesheet", stylesheet);
        v("id", id);
        v("mainColor", mainColor);
        v("contrastColor", contrastColor);
        v("studioColor", studioColor);
        v("contrastShadeColor", contrastShadeColor);
    }
};

class TalvexThemeManager : public TalvexManager<TalvexThemeManager> {
public:
    static constexpr float StudioTintDuration = 0.1f;

    std::vector<Theme> themes;
    std::string previousThemeId, currentThemeId;
    bool isLoaded = false;

    bool TryGetThemeFromId(const std::string& id, Theme& theme) const;
    void ApplyTheme(const std::string& themeId);

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexThemeManager>::Visit(v);
        v("panel", panel);
        v("themes", themes);
    }

protected:
    Engine::Routine Init() override;

private:
    std::string panel;  // the shared UI panel's name; empty is the default panel
};

}  // namespace Talvex::Theme
