#pragma once
#include <optional>
#include <string>

#include "Engine/Event.h"
#include "core/TalvexManager.h"

namespace Talvex {

// Facts about the hosting platform, and three notification hooks shared by the scene and the panels.
class TalvexStateManager : public TalvexManager<TalvexStateManager> {
public:
    // A handheld device, or Debug.ForceMobile; evaluated on every read.
    bool IsMobilePlatform() const;
    bool IsMobileWebgl = false;
    std::optional<std::string> CDNURL;  // none until the host sets it

    Engine::Event<bool> HotspotsVisible;
    Engine::Event<> ShowSolidBg;
    Engine::Event<> HideSolidBg;

    template <class V>
    void Visit(V& v) {
        TalvexManager::Visit(v);
    }

protected:
    void SpawnInit() override;
    Engine::Routine Init() override;
};

}  // namespace Talvex
