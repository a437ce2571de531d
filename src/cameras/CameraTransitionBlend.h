#pragma once
// Installs the rule for every blend the rig starts between two configurator cameras: the blend
// takes longer the farther the camera travels and the more it turns, and moves the camera on a
// sphere or a cylinder around its target depending on the pair.
#include "CamRig/Brain.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Component.h"
#include "core/CamerasTransitionProperties.h"

namespace Talvex::Cameras {

class CameraTransitionBlend : public Engine::Component {
public:
    // Blends at or under this time are near cuts; installation leaves them alone.
    static constexpr float NearCutTime = 0.1f;

    // The properties taken from the settings when the component was created; null before.
    static CamerasTransitionProperties* Properties();

    // The rig's blend-override hook.
    static CamRig::BlendDefinition GetBlendOverrideDelegate(CamRig::VirtualCamera* from, CamRig::VirtualCamera* to,
                                                            const CamRig::BlendDefinition& blend, const CamRig::Brain& brain);
    // The time of a blend from `from` to `to` under `properties`.
    static float BlendTime(const CamerasTransitionProperties& properties, const CamRig::VirtualCamera& from,
                           const CamRig::VirtualCamera& to);
    // Checks the authored durations (one line for each that cannot work, with the value used
    // instead) and recomputes the two speed factors from them.
    static void RecomputeFactors(CamerasTransitionProperties& properties);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Talvex::Cameras
