/*
 * Applies a colour theme by id: tells the host, swaps the shared panel's style sheet, records the
 * current and previous ids, and passes the colours to the hotspot and cursor services if they are
 * present. Init takes the starting id from the data manager, runs it through the same ApplyTheme
 * path and then tints the studio if that is the current one. Themes are looked up by id in the
 * manager's own list.
 */
#include "theme/TalvexThemeManager.h"

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "UI/Document.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"
#include "bridges/TalvexBridge.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"
#include "theme/ThemeServices.h"

namespace Talvex::Theme {

bool TalvexThemeManager::TryGetThemeFromId(const std::string& id, Theme& theme) const {
    for (const Theme& t : themes) {
        // With duplicate ids the first entry wins.
        if (t.id == id) {
            theme = t;
            return true;
        }
    }
    // A miss resets the output, so no values of an earlier theme remain in it.
    theme = Theme{};
    return false;
}

void TalvexThemeManager::ApplyTheme(const std::string& themeId) {
    // The host hears of every request, known theme or not.
    Bridges::TalvexBridge::ChangeHostTheme(themeId);
    Theme theme;
    if (!TryGetThemeFromId(themeId, theme)) {
        Engine::Log::Warning("TalvexThemeManager: no theme '" + themeId + "'; the style sheet and colours stay as they are");
        return;
    }
    auto sheet = UI::UIResources::LoadStyleSheet(theme.stylesheet);
    if (!sheet) Engine::Log::Error("TalvexThemeManager: the style sheet '" + theme.stylesheet + "' of '" + themeId + "' does not load");
    UI::UIDocument::SharedPanel(panel)->SetThemeStyleSheet(sheet);
    // The old id must be saved before it is overwritten. An unknown theme returns earlier and
    // leaves both ids alone.
    previousThemeId = currentThemeId;
    currentThemeId = themeId;

    ThemeColors colors{theme.mainColor, theme.contrastColor};
    // Without the constants, orange and white keep the defaults of ThemeColors.
    if (const auto* c = TalvexConstants::Constants()) {
        colors.orange = c->UI.TalvexOrange;
        colors.white = c->UI.TalvexWhite;
    }
    // Hotspots first, cursors second: the order the markers were always recoloured in.
    if (auto* hotspots = Engine::Services::Find<IHotspotThemeTarget>()) hotspots->ApplyThemeColors(colors);
    if (auto* cursors = Engine::Services::Find<ICursorThemeTarget>()) cursors->ApplyThemeColors(colors);
}

Engine::Routine TalvexThemeManager::Init() {
    const auto* data = Data::TalvexDataManager::Instance();
    currentThemeId = data ? data->GetThemeId() : std::string();
    ApplyTheme(currentThemeId);
    if (auto* studio = Engine::Services::Find<IStudioTint>(); studio && studio->IsStudioCurrent()) {
        Theme theme;
        // Looked up again because ApplyTheme keeps its copy to itself; an unknown id leaves the
        // studio untinted.
        if (TryGetThemeFromId(currentThemeId, theme)) studio->TintStudio(theme.studioColor, StudioTintDuration);
    }
    isLoaded = true;
    co_return;
}

}  // namespace Talvex::Theme
