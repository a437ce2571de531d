/*
 * Picks the camera to show each frame, blends from the previous one and writes the resulting pose
 * to the brain's own object. LateUpdate passes the frame time to UpdateRig, which asks for the
 * winning camera, calls SwitchTo when it differs from active_, and hands that camera's state or an
 * interpolated one to Emit. The data in blend_ counts only while blending_ is set. output_ holds
 * the last pose Emit accepted and is the starting point when a running blend is interrupted.
 */
#include "CamRig/Brain.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "CamRig/VirtualCamera.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "Engine/Time.h"
#include "Registry.h"

namespace CamRig {

const std::vector<std::pair<std::string_view, BlendStyle>>& EnumEntries(BlendStyle) {
    static const std::vector<std::pair<std::string_view, BlendStyle>> entries = {
        {"Cut", BlendStyle::Cut},       {"EaseInOut", BlendStyle::EaseInOut}, {"EaseIn", BlendStyle::EaseIn},
        {"EaseOut", BlendStyle::EaseOut}, {"HardIn", BlendStyle::HardIn},     {"HardOut", BlendStyle::HardOut},
        {"Linear", BlendStyle::Linear}, {"Custom", BlendStyle::Custom},
    };
    return entries;
}

// At t = 0.5 EaseIn gives 0.375, EaseOut 0.625, HardIn 0.125 and HardOut 0.875. A t that is not
// finite counts as finished.
float BlendDefinition::Evaluate(float t) const {
    if (!std::isfinite(t)) t = 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    switch (Style) {
        case BlendStyle::Cut: return 1.0f;
        case BlendStyle::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn: return t * t * (2.0f - t);          // flat start, straight finish
        case BlendStyle::EaseOut: return t * (1.0f + t - t * t);     // straight start, flat finish
        case BlendStyle::HardIn: return t * t * t;
        case BlendStyle::HardOut: { float u = 1.0f - t; return 1.0f - u * u * u; }
        case BlendStyle::Linear: return t;
        case BlendStyle::Custom: {
            if (CustomCurve.Length() == 0) return t;
            // The curve may leave 0..1 here; Interpolate clamps its weight, so an overshoot does
            // not reach the pose.
            float w = CustomCurve.Evaluate(t);
            return std::isfinite(w) ? w : t;
        }
    }
    return t;
}

namespace {
std::string NameOf(const VirtualCamera* c) {
    return c && c->GetGameObject() ? c->GetGameObject()->Name() : std::string("(none)");
}
}  // namespace

const std::vector<Brain*>& Brain::AllBrains() { return Detail::Rig().brains; }

// Gives the first active brain in Awake order, whichever camera is asked about; with none active
// the first registered brain, or null when there is none.
Brain* Brain::FindBrainFor(const VirtualCamera&) {
    const auto& brains = Detail::Rig().brains;
    for (Brain* b : brains)
        if (b->IsActiveAndEnabled()) return b;
    return brains.empty() ? nullptr : brains.front();
}

void Brain::Awake() { Detail::Rig().brains.push_back(this); }
void Brain::OnDestroy() { std::erase(Detail::Rig().brains, this); }

void Brain::OnEnable() {
    // A brain coming back shows its camera at once rather than blending from a stale pose.
    active_.Reset();
    showing_ = false;
    blending_ = false;
}

void Brain::OnDisable() {
    blending_ = false;
    blend_ = Blend{};
}

void Brain::LateUpdate() {
    UpdateRig(IgnoreTimeScale ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime());
}

bool Brain::IsLive(const VirtualCamera* camera) const {
    if (!camera || !IsActiveAndEnabled()) return false;
    return active_.Get() == camera || (blending_ && blend_.from.Get() == camera);
}

float Brain::BlendProgress() const {
    if (!blending_) return 1.0f;
    return std::clamp(blend_.elapsed / blend_.definition.Time, 0.0f, 1.0f);
}

float Brain::BlendWeight() const { return blending_ ? blend_.definition.Evaluate(BlendProgress()) : 1.0f; }

// Object names decide the match, so cameras on equally named objects share their entries. `from`
// is null when the pose on screen has no camera behind it, and then matches as "(none)".
BlendDefinition Brain::ChooseBlend(VirtualCamera* from, VirtualCamera* to) {
    const std::string fromName = NameOf(from), toName = NameOf(to);
    // Exact pair first, then "any to this", then "this to any".
    const CustomBlend* best = nullptr;
    int bestRank = 0;
    for (const auto& c : CustomBlends) {
        int rank = 0;
        if (c.From == fromName && c.To == toName) rank = 3;
        else if (c.From == AnyCamera && c.To == toName) rank = 2;
        else if (c.From == fromName && c.To == AnyCamera) rank = 1;
        // The strict comparison lets the earliest of equally ranked entries win, while an exact
        // pair beats a wildcard wherever it stands in the list.
        if (rank > bestRank) best = &c, bestRank = rank;
    }
    BlendDefinition def = best ? best->Blend : DefaultBlend;
    // The hook runs before the time check, so that a time it returns is checked as well.
    if (const auto& hook = Detail::Rig().blendOverride) def = hook(from, to, def, *this);
    if (!std::isfinite(def.Time) || def.Time < 0.0f) {
        std::ostringstream line;
        line << "CamRig: blend from '" << fromName << "' to '" << toName << "' has the time " << def.Time
             << "; cutting instead";
        Engine::Log::Warning(line.str());
        def.Style = BlendStyle::Cut;
        def.Time = 0.0f;
    }
    return def;
}

void Brain::SwitchTo(VirtualCamera* incoming) {
    VirtualCamera* outgoing = active_.Get();
    const bool wasBlending = blending_;
    // Place the incoming camera first, so that the blend is chosen on where it really is.
    if (incoming) {
        incoming->OnTransitionFrom(outgoing, output_);
        incoming->UpdateCameraState(-1.0f);
    }
    BlendDefinition def;
    def.Style = BlendStyle::Cut;
    def.Time = 0.0f;
    // Until Emit has accepted a pose since OnEnable there is nothing to blend from, so the cut
    // above stands. After a spell with no camera showing_ is still set, and the next camera blends
    // from the last pose.
    if (showing_ && incoming) def = ChooseBlend(outgoing, incoming);
    if (!incoming || def.IsCut()) {
        blending_ = false;
        blend_ = Blend{};
    } else {
        Blend next;
        // Interrupting a blend freezes what is shown now and blends on from there.
        if (wasBlending || !outgoing) {
            // `from` stays empty here, so UpdateRig has no camera to refresh this state from and
            // it stays frozen.
            next.fromState = output_;
        } else {
            next.from = outgoing;
            next.fromState = outgoing->State();
        }
        next.definition = def;
        blend_ = std::move(next);
        blending_ = true;
    }
    active_ = incoming;
    // Raised last, so that handlers find active_ and the blend already changed.
    CameraActivated.Raise(incoming, outgoing);
}

void Brain::UpdateRig(float deltaTime) {
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    VirtualCamera* live = HighestPriorityCamera();
    bool switched = live != active_.Get();
    if (switched) {
        // SwitchTo has already updated the incoming camera, so it must not be advanced again this
        // frame.
        SwitchTo(live);
    } else if (live) {
        live->UpdateCameraState(deltaTime);
    }
    VirtualCamera* incoming = active_.Get();
    if (!incoming) return;  // nothing to show: the last pose stays

    if (!blending_) {
        Emit(incoming->State());
        return;
    }
    // The switch frame leaves elapsed at 0, so the blend starts at its beginning. With Time 0.5
    // and frames of 0.1 s the next frame has progress 0.2, which EaseInOut turns into a weight of
    // 0.104.
    if (!switched) blend_.elapsed += deltaTime;
    // Frame times summed in floats fall a hair short of round totals; that must not cost a frame.
    constexpr float kTimeTolerance = 1e-4f;
    if (blend_.elapsed >= blend_.definition.Time - kTimeTolerance) {
        blending_ = false;
        blend_ = Blend{};
        Emit(incoming->State());
        BlendFinished.Raise(incoming);
        return;
    }
    VirtualCamera* from = blend_.from.Get();
    if (from && from != incoming) {
        // The outgoing camera keeps moving while it blends out.
        from->UpdateCameraState(deltaTime);
        blend_.fromState = from->State();
    }
    const CameraState& to = incoming->State();
    // The cameras' own hints, read now: the blend override may have just set them.
    BlendHint fromHint = from ? from->Hint : blend_.fromState.Hint;
    BlendHint hint = incoming->Hint != BlendHint::None ? incoming->Hint : fromHint;
    Emit(Interpolate(blend_.fromState, to, BlendWeight(), hint));
}

// A rejected pose leaves output_ and the transform as they were. The warning comes once, and again
// only after a good pose has been shown in between.
void Brain::Emit(const CameraState& next) {
    if (!IsFinite(next)) {
        if (!warnedNotFinite_)
            Engine::Log::Warning("CamRig: brain '" + GetGameObject()->Name() + "' got a pose that is not a number from '" +
                                 NameOf(active_.Get()) + "'; keeping the last pose");
        warnedNotFinite_ = true;
        return;
    }
    warnedNotFinite_ = false;
    output_ = next;
    showing_ = true;
    GetTransform().SetPosition(output_.Pose.Position);
    GetTransform().SetRotation(output_.Pose.Rotation);
}

}  // namespace CamRig
