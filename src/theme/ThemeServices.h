#pragma once
// What the theme manager recolours beyond the UI style sheet: the world-space markers that
// hotspots and cursors draw, and the studio dome. The subsystems that own them provide these
// on the runtime's typed services (Engine/Services.h); until they exist nothing is recoloured.
#include <glm/vec4.hpp>

namespace Talvex::Theme {

// The colours of one theme application; every recolouring keeps each graphic's own alpha.
struct ThemeColors {
    glm::vec4 mainColor{1.0f};
    glm::vec4 contrastColor{1.0f};
    glm::vec4 orange{1.0f};  // the settings' UI.TalvexOrange
    glm::vec4 white{1.0f};   // the settings' UI.TalvexWhite
};

// The hotspots: every image in mainColor, "Icon" and "Circle" images and every label in
// contrastColor, "Background" in orange, "CircleInt" and "TextInt" in white.
class IHotspotThemeTarget {
public:
    virtual ~IHotspotThemeTarget() = default;
    virtual void ApplyThemeColors(const ThemeColors& colors) = 0;
};

// The cursors: every image and label in mainColor, "Graphics" images in contrastColor.
class ICursorThemeTarget {
public:
    virtual ~ICursorThemeTarget() = default;
    virtual void ApplyThemeColors(const ThemeColors& colors) = 0;
};

// The environment: tints the studio dome when the studio is the current environment.
class IStudioTint {
public:
    virtual ~IStudioTint() = default;
    virtual bool IsStudioCurrent() const = 0;
    virtual void TintStudio(const glm::vec4& color, float duration) = 0;
};

}  // namespace Talvex::Theme
