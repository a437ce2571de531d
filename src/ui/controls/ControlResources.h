#pragma once
// The UI documents and style sheets the custom elements load by name. They live together in one
// folder of the UI resources (content/UI/Controls), so a control names them as the control's own
// ("Talvex_Steps") and a theme or a test can find them all in one place.
#include <memory>
#include <string>
#include <string_view>

#include "UI/Document.h"

namespace Talvex::UIControls {

inline constexpr std::string_view ControlResourcesFolder = "UI/Controls/";

inline std::string ControlResourcePath(std::string_view name) { return std::string(ControlResourcesFolder) + std::string(name); }

// Null (with the resource loader's one log line) when the document is missing or refused.
inline std::shared_ptr<const ::UI::DocumentAsset> LoadControlDocument(std::string_view name) {
    return ::UI::UIResources::LoadDocument(ControlResourcePath(name));
}

inline std::shared_ptr<const ::UI::StyleSheet> LoadControlStyleSheet(std::string_view name) {
    return ::UI::UIResources::LoadStyleSheet(ControlResourcePath(name));
}

}  // namespace Talvex::UIControls
