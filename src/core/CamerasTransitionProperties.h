#pragma once
// Camera blend tuning, referred to by the settings asset's Camera group. It lives beside the
// settings so that their reader sees it whole; the cameras read it, and register its reader,
// where camera identities are complete.
#include <vector>

#include "Engine/Asset.h"
#include "Engine/Object.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Cameras {

class CameraSO;

class CamerasTransitionProperties : public Engine::Asset {
public:
    float DefaultBlendDuration = 1.0f;  // the rig's default, and every custom blend longer than a near cut
    float minDuration = 0.5f;
    float maxDuration = 2.0f;           // reached at maxDistance or at a half turn
    float maxDistance = 10.0f;          // world units
    float RecenteringPOVDuration = 1.0f;
    float distanceToSpeedFactor = 0.15f;  // seconds per unit
    float angleToSpeedFactor = 1.5f / 180.0f;  // seconds per degree
    // The screen's radial-blur settings; nothing starts the transition blur yet.
    Engine::Handle<Engine::Asset> BlurSettings;
    float TransitionBlurDuration = 0.3f;
    std::vector<Engine::Handle<CameraSO>> camerasWithSphericalBlendHints;
    std::vector<Engine::Handle<CameraSO>> ignoredCamerasForTiming;
    std::vector<Engine::Handle<Views::TalvexViewSO>> ignoredViewsForBlur;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("DefaultBlendDuration", DefaultBlendDuration);
        v("minDuration", minDuration);
        v("maxDuration", maxDuration);
        v("maxDistance", maxDistance);
        v("RecenteringPOVDuration", RecenteringPOVDuration);
        v("distanceToSpeedFactor", distanceToSpeedFactor);
        v("angleToSpeedFactor", angleToSpeedFactor);
        v("BlurSettings", BlurSettings);
        v("TransitionBlurDuration", TransitionBlurDuration);
        v("camerasWithSphericalBlendHints", camerasWithSphericalBlendHints);
        v("ignoredCamerasForTiming", ignoredCamerasForTiming);
        v("ignoredViewsForBlur", ignoredViewsForBlur);
    }
};

}  // namespace Talvex::Cameras
