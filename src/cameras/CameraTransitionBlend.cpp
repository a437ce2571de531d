/*
 * Times and shapes the rig's blends from shared tuning properties. Awake picks the properties,
 * repairs them, derives the two speed factors, publishes them in a static slot and only then
 * installs the hook, which reads that slot for each blend it is asked about. The hook needs a
 * TalvexCamera above both virtual cameras; otherwise the rig's own blend passes through. OnDestroy
 * takes the hook out again but leaves the slot filled.
 */
#include "cameras/CameraTransitionBlend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "CamRig/PanTiltStage.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Statics.h"
#include "cameras/CameraSO.h"
#include "cameras/TalvexCamera.h"
#include "core/TalvexConstants.h"

namespace Talvex::Cameras {

namespace {
struct PropertiesState {
    Engine::Handle<CamerasTransitionProperties> current;
    // The properties' own defaults, for settings that leave them out.
    std::unique_ptr<CamerasTransitionProperties> fallback;
};
PropertiesState& State() {
    static PropertiesState state;
    static bool registered = (Engine::Statics::Register([] {
                                  // The handle goes first because it may point at the fallback
                                  // that the next line destroys.
                                  state.current.Reset();
                                  state.fallback.reset();
                              }),
                              true);
    (void)registered;
    return state;
}
Engine::Handle<CamerasTransitionProperties>& PropertiesSlot() { return State().current; }

// Built on first use and kept in the shared state, since the published handle refers to it after
// Awake has returned.
CamerasTransitionProperties* Fallback() {
    auto& fallback = State().fallback;
    if (!fallback) {
        fallback = std::make_unique<CamerasTransitionProperties>();
        fallback->SetName("default CamerasTransitionProperties");
    }
    return fallback.get();
}

bool Contains(const std::vector<Engine::Handle<CameraSO>>& list, const CameraSO* camera) {
    return camera && std::any_of(list.begin(), list.end(), [camera](const auto& h) { return h.Get() == camera; });
}

// How the camera looks: its pan and tilt when it aims by them, else its object's rotation.
glm::quat OrientationOf(const CamRig::VirtualCamera& camera) {
    // A camera aiming by pan and tilt is measured by that stage's orientation, so its object's
    // rotation plays no part in the blend time.
    if (auto* panTilt = camera.PanTilt()) return panTilt->Orientation();
    return camera.GetTransform().Rotation();
}

void Complain(const CamerasTransitionProperties& p, const char* field, float value, const char* need, float used) {
    std::ostringstream line;
    line << "CamerasTransitionProperties '" << (p.Path().empty() ? p.Name() : p.Path()) << "': " << field << " is "
         << value << ", " << need << "; using " << used;
    Engine::Log::Error(line.str());
}
}  // namespace

CamerasTransitionProperties* CameraTransitionBlend::Properties() { return PropertiesSlot().Get(); }

void CameraTransitionBlend::RecomputeFactors(CamerasTransitionProperties& p) {
    // The checks are written as negated comparisons so that NaN, which fails every comparison, is
    // repaired as well.
    if (!(p.minDuration >= 0.0f)) {
        Complain(p, "minDuration", p.minDuration, "which is shorter than no time", 0.0f);
        p.minDuration = 0.0f;
    }
    // Runs after minDuration is repaired, since it is compared with that value and may be set to
    // it. The spread below can then not be negative.
    if (!(p.maxDuration >= p.minDuration)) {
        Complain(p, "maxDuration", p.maxDuration, "which is shorter than minDuration", p.minDuration);
        p.maxDuration = p.minDuration;
    }
    if (!(p.DefaultBlendDuration >= 0.0f)) {
        Complain(p, "DefaultBlendDuration", p.DefaultBlendDuration, "which is shorter than no time", 0.0f);
        p.DefaultBlendDuration = 0.0f;
    }
    const float spread = p.maxDuration - p.minDuration;
    // A zero, negative or NaN distance would spoil the division. With a factor of 0 only the turn
    // lengthens a blend.
    if (p.maxDistance > 0.0f) {
        p.distanceToSpeedFactor = spread / p.maxDistance;
    } else {
        Complain(p, "maxDistance", p.maxDistance, "which leaves no distance to scale blend times by", 0.0f);
        p.distanceToSpeedFactor = 0.0f;
    }
    // Seconds per degree, with a half turn as the largest angle between two orientations.
    // Durations of 0.5 and 2 give 1.5 / 180, about 0.0083.
    p.angleToSpeedFactor = spread / 180.0f;
}

float CameraTransitionBlend::BlendTime(const CamerasTransitionProperties& p, const CamRig::VirtualCamera& from,
                                       const CamRig::VirtualCamera& to) {
    // An incoming camera that inherits the position gets the shortest blend, whatever the two
    // poses are.
    if (to.InheritPosition) return p.minDuration;
    const float distance = glm::distance(from.GetTransform().Position(), to.GetTransform().Position());
    // A quaternion and its negative are the same rotation, so the sign is dropped to measure the
    // shorter turn.
    const float dot = std::abs(glm::dot(OrientationOf(from), OrientationOf(to)));
    // A dot of 0.7071 gives 90 degrees. Above 0.999999, a turn of less than about 0.16 degrees,
    // the angle counts as none, and the min keeps rounding from pushing acos out of its range.
    const float angle = dot > 0.999999f ? 0.0f : glm::degrees(2.0f * std::acos(std::min(dot, 1.0f)));
    // The slower of travel and turn decides; they are not added. With durations 0.5 to 2 and
    // maxDistance 10, moving 4 units asks for 1.1 s and turning 90 degrees for 1.25 s, so the
    // blend takes 1.25 s.
    return std::max(p.minDuration + distance * p.distanceToSpeedFactor, p.minDuration + angle * p.angleToSpeedFactor);
}

CamRig::BlendDefinition CameraTransitionBlend::GetBlendOverrideDelegate(CamRig::VirtualCamera* from,
                                                                        CamRig::VirtualCamera* to,
                                                                        const CamRig::BlendDefinition& blend,
                                                                        const CamRig::Brain&) {
    const CamerasTransitionProperties* p = Properties();
    const TalvexCamera* outgoing = TalvexCamera::Of(from);
    const TalvexCamera* incoming = TalvexCamera::Of(to);
    // Of returns null for a null camera, so from and to can be dereferenced below this line. Only
    // the outgoing camera is looked up in the ignored list: a blend into an ignored camera is
    // still timed here.
    if (!p || !outgoing || !incoming || Contains(p->ignoredCamerasForTiming, outgoing->CameraSO.Get())) return blend;

    const bool spherical = Contains(p->camerasWithSphericalBlendHints, outgoing->CameraSO.Get()) ||
                           Contains(p->camerasWithSphericalBlendHints, incoming->CameraSO.Get());
    const auto hint = spherical ? CamRig::BlendHint::SphericalPosition : CamRig::BlendHint::CylindricalPosition;
    // The hint is stored on the cameras, not in the returned blend, and stays there until the next
    // blend handled here overwrites it.
    from->Hint = hint;
    to->Hint = hint;

    CamRig::BlendDefinition result = blend;
    const float time = BlendTime(*p, *from, *to);
    // Poses that are not finite can yield a NaN or infinite time; the rig's own time is then kept.
    if (std::isfinite(time)) result.Time = time;
    return result;
}

void CameraTransitionBlend::Awake() {
    auto* constants = TalvexConstants::Constants();
    auto* properties = constants ? constants->Camera.CamerasTransitionProperties.Get() : nullptr;
    if (!properties) {
        // Like every group of the settings, a left-out asset means its defaults.
        Engine::Log::Info("CameraTransitionBlend: the settings' Camera group names no CamerasTransitionProperties; "
                          "camera blends use the default tuning");
        properties = Fallback();
    }
    RecomputeFactors(*properties);
    PropertiesSlot() = properties;
    CamRig::SetBlendOverride(&CameraTransitionBlend::GetBlendOverrideDelegate);

    CamRig::Brain* brain = nullptr;
    // Keeps the first brain unless it is disabled and a later one is enabled: disabled, enabled,
    // enabled picks the second, and all disabled picks the first.
    for (CamRig::Brain* b : CamRig::Brain::AllBrains())
        if (!brain || (b->IsActiveAndEnabled() && !brain->IsActiveAndEnabled())) brain = b;
    if (!brain) {
        Engine::Log::Error("CameraTransitionBlend: there is no camera brain to give the default blend time");
        return;
    }
    brain->DefaultBlend.Time = properties->DefaultBlendDuration;
    // A custom blend of 0.5 s takes the default duration, while one of 0.1 s or 0 stays as
    // authored.
    for (auto& custom : brain->CustomBlends)
        if (custom.Blend.Time > NearCutTime) custom.Blend.Time = properties->DefaultBlendDuration;
}

void CameraTransitionBlend::OnDestroy() {
    // Only our own hook: another component may have replaced it since.
    const auto& hook = CamRig::GetBlendOverride();
    using Hook = CamRig::BlendDefinition (*)(CamRig::VirtualCamera*, CamRig::VirtualCamera*, const CamRig::BlendDefinition&,
                                             const CamRig::Brain&);
    // target gives null when the hook is empty or holds another kind of callable, so the Hook
    // alias must match the delegate's signature exactly.
    if (const Hook* installed = hook.target<Hook>(); installed && *installed == &CameraTransitionBlend::GetBlendOverrideDelegate)
        CamRig::SetBlendOverride({});
}

}  // namespace Talvex::Cameras
