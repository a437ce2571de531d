/*
 * Defines the asset that marks a view as a page or a modal, and the view enums with the names used
 * to serialize them.
 */
#pragma once
// View identity. The asset's name is significant: parts of the system compare
// it with literal view names.
#include "Engine/Asset.h"
#include "Engine/Serialization.h"

namespace Talvex::Views {

enum class TalvexViewType : int { PAGE = 0, MODAL = 1 };
// Names are paired with enumerators by hand, so a new enumerator needs its entry here too.
ENGINE_ENUM_NAMES(TalvexViewType, {"PAGE", TalvexViewType::PAGE}, {"MODAL", TalvexViewType::MODAL})

enum class InteractionMode : int { Default = 0, Touch = 1, Desktop = 2 };
ENGINE_ENUM_NAMES(InteractionMode, {"Default", InteractionMode::Default}, {"Touch", InteractionMode::Touch},
                  {"Desktop", InteractionMode::Desktop})

enum class AlternateMode : int { Default = 0, Landscape = 1, AR = 2, LandscapeAR = 3 };
ENGINE_ENUM_NAMES(AlternateMode, {"Default", AlternateMode::Default}, {"Landscape", AlternateMode::Landscape},
                  {"AR", AlternateMode::AR}, {"LandscapeAR", AlternateMode::LandscapeAR})

class TalvexViewSO : public Engine::Asset {
public:
    TalvexViewType ViewType = TalvexViewType::PAGE;

    template <class V>
    void Visit(V& v) {
        // The base's fields go first; a field added to this class must be visited here as well.
        Engine::Asset::Visit(v);
        v("ViewType", ViewType);
    }
};

}  // namespace Talvex::Views
