#pragma once
// The brain sits on the engine camera's object. Every frame, in late update, it
// picks the live virtual camera (highest priority, ties to the most recent), and
// when that changes it blends from what it showed to the new camera. It writes the
// result to its own object's transform and keeps the lens for the renderer.
//
// A blend's definition comes from the custom-blend list (camera object names, "*"
// for any camera), else the default blend, and then passes through the global
// blend override when one is set. A cut, a time of 0 or less, or no camera before
// switches at once. A change during a blend starts the new blend from the pose
// being shown at that moment.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CamRig/CameraState.h"
#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Tween/AnimationCurve.h"

namespace CamRig {

class VirtualCamera;
class Brain;

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };
const std::vector<std::pair<std::string_view, BlendStyle>>& EnumEntries(BlendStyle);

struct BlendDefinition {
    BlendStyle Style = BlendStyle::EaseInOut;
    float Time = 2.0f;                 // seconds
    Tween::AnimationCurve CustomCurve;  // weight over normalised time, for Custom

    // The blend weight at normalised time t (clamped to [0, 1]).
    float Evaluate(float t) const;
    bool IsCut() const { return Style == BlendStyle::Cut || !(Time > 0.0f); }

    template <class V>
    void Visit(V& v) {
        v("Style", Style);
        v("Time", Time);
        v("CustomCurve", CustomCurve);
    }
};

inline constexpr std::string_view AnyCamera = "*";

struct CustomBlend {
    std::string From;  // a camera object's name, or "*"
    std::string To;
    BlendDefinition Blend;

    template <class V>
    void Visit(V& v) {
        v("From", From);
        v("To", To);
        v("Blend", Blend);
    }
};

// Decides each blend: given the outgoing camera (null when it is gone), the incoming
// one and the brain's own choice, returns the definition to use. It may also set
// the cameras' blend hints; the blend it decides already follows them.
using BlendOverride = std::function<BlendDefinition(VirtualCamera* from, VirtualCamera* to,
                                                    const BlendDefinition& blend, const Brain& brain)>;
// One hook for the whole rig; cleared with the runtime. An empty function removes it.
void SetBlendOverride(BlendOverride hook);
const BlendOverride& GetBlendOverride();

class Brain : public Engine::Component {
public:
    BlendDefinition DefaultBlend;
    std::vector<CustomBlend> CustomBlends;
    bool IgnoreTimeScale = false;  // blend and update cameras in real time

    template <class V>
    void Visit(V& v) {
        v("DefaultBlend", DefaultBlend);
        v("CustomBlends", CustomBlends);
        v("IgnoreTimeScale", IgnoreTimeScale);
    }

    // Raised when the live camera changes (incoming, outgoing; either may be null).
    Engine::Event<VirtualCamera*, VirtualCamera*> CameraActivated;
    // Raised when a blend reaches its end (the camera blended in).
    Engine::Event<VirtualCamera*> BlendFinished;

    VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
    // The active camera, or the camera still blending out.
    bool IsLive(const VirtualCamera* camera) const;
    bool IsBlending() const { return blending_; }
    // Fraction of the blend's time gone (1 when not blending) and the eased weight.
    float BlendProgress() const;
    float BlendWeight() const;
    // The definition of the running blend (meaningful while blending).
    const BlendDefinition& ActiveBlend() const { return blend_.definition; }

    // What the engine camera shows: pose and lens.
    const CameraState& Output() const { return output_; }
    const LensSettings& Lens() const { return output_.Lens; }

    // The brain that shows `camera`: the first enabled brain, else the first brain. Null when none.
    static Brain* FindBrainFor(const VirtualCamera& camera);
    static const std::vector<Brain*>& AllBrains();

    // One frame of the rig (late update calls it with the engine's delta).
    void UpdateRig(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Blend {
        Engine::Handle<VirtualCamera> from;  // null when blending from a frozen pose
        CameraState fromState;
        BlendDefinition definition;
        float elapsed = 0.0f;
    };
    BlendDefinition ChooseBlend(VirtualCamera* from, VirtualCamera* to);
    void SwitchTo(VirtualCamera* incoming);
    void Emit(const CameraState& next);

    Engine::Handle<VirtualCamera> active_;
    Blend blend_;
    bool blending_ = false;
    bool showing_ = false;
    CameraState output_;
    bool warnedNotFinite_ = false;
};

}  // namespace CamRig
