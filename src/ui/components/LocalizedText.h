#pragma once
// A text element's text from the data document's string of `key`; without one (or without the
// element) the document's text stays. True when the text was set.
#include <string>
#include <string_view>

#include "UI/Element.h"
#include "data/TalvexDataManager.h"

namespace Talvex::UIComponents {

inline bool SetLocalizedText(::UI::Element* element, std::string_view key) {
    const auto* data = Data::TalvexDataManager::Instance();
    std::string text;
    if (!element || !data || !data->TryGetLocalizedString(key, text)) return false;
    element->SetText(std::move(text));
    return true;
}

}  // namespace Talvex::UIComponents
