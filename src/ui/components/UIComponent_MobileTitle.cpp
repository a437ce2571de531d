/*
 * Two components that react to view changes by animating: one fades and slides a title bar whose
 * text is looked up by view name, the other tweens the lens shift of the active virtual camera.
 * The title component builds its transition object once in Setup, and the view callbacks do
 * nothing until that object exists. The lens component keeps no state of its own and looks up the
 * camera on each call.
 */
#include "ui/components/UIComponent_MobileTitle.h"

#include <cstdint>
#include <string>

#include "CamRig/Brain.h"
#include "CamRig/VirtualCamera.h"
#include "Tween/Shared.h"
#include "UI/Controls.h"
#include "animations/TalvexExtensions.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent_MobileTitle::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    const auto& presets = TransitionProperties();
    // The delay goes into both the position and the opacity preset, so the slide and the fade
    // start together.
    _animationTransition = std::make_unique<Animations::UI_AnimationTransitionObject>(
        main, presets.InstantiateGlobalInterfacePosition({0.0f, -1.0f, 0.0f}, 0.0f, _animationInDelay),
        presets.InstantiateGlobalInterfaceOpacity(0.0f, _animationInDelay));
    // Transparent until the first view that lists it fades it in.
    TalvexExtensions::SetOpacity(main, 0.0f);
    _helperText = Find(_helperElementId, main);
}

void UIComponent_MobileTitle::OnViewActivated(const TalvexViewSO*, const TalvexViewSO* newView) {
    if (!_animationTransition || !newView) return;
    std::string title;
    const auto* data = Data::TalvexDataManager::Instance();
    if (data && data->TryGetLocalizedString(newView->Name() + _titleSuffix, title)) {
        if (::UI::Element* text = _helperText.Get()) text->SetText(std::move(title));
    } else {
        TalvexExtensions::ToggleVisibility(_helperText.Get(), false);
    }
    _animationTransition->PlayFadeInOpacity({}, {}, true);
    _animationTransition->PlayFadeInPosition();
}

void UIComponent_MobileTitle::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (!_animationTransition) return;
    _animationTransition->PlayFadeOutOpacity({}, {}, true);
    _animationTransition->PlayFadeOutPosition();
}

// ---- lens shift -----------------------------------------------------------------------------

namespace {
// The first brain with an active camera wins; null when there is none, and ShiftTo then does
// nothing.
CamRig::VirtualCamera* ActiveCamera() {
    for (CamRig::Brain* brain : CamRig::Brain::AllBrains())
        if (brain && brain->ActiveVirtualCamera()) return brain->ActiveVirtualCamera();
    return nullptr;
}
}  // namespace

void UIComponent_LensShift::ShiftTo(float x, float y) const {
    CamRig::VirtualCamera* camera = ActiveCamera();
    if (!camera) return;
    // The tween outlives this call, so its callbacks hold a handle and test it each time instead
    // of keeping the raw pointer.
    Engine::Handle<CamRig::VirtualCamera> target(camera);
    auto tweenAxis = [&](int axis, float to) {
        // Leaving one step and entering the next shifts the same camera back and forth: the newer
        // shift takes over from where the older one got to, rather than both writing each frame.
        const std::string id = "lens-shift-" + std::to_string(axis) + "-" +
                               std::to_string(reinterpret_cast<std::uintptr_t>(camera));
        // The id joins axis and camera address, so x and y tweens run side by side and only an
        // older tween of the same axis on the same camera is stopped.
        Tween::Shared().KillById(id);
        Tween::Shared()
            .To<float>([target, axis] { return target ? target->Lens.LensShift[axis] : 0.0f; },
                       [target, axis](float value) {
                           if (target) target->Lens.LensShift[axis] = value;
                       },
                       to, _duration)
            .SetId(id)
            .SetLink(camera);
    };
    // These tests read the configured shifts, not the targets, so the way back to zero still runs.
    // With _xShift 0.2 and _yShift 0, entering tweens axis 0 to 0.2, leaving tweens it to 0, and
    // axis 1 is never written.
    if (_xShift != 0.0f) tweenAxis(0, x);
    if (_yShift != 0.0f) tweenAxis(1, y);
}

void UIComponent_LensShift::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    const auto* c = TalvexConstants::Constants();
    if (c && c->Views.EnvSelection) ShiftTo(_xShift, _yShift);
}

void UIComponent_LensShift::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    const auto* c = TalvexConstants::Constants();
    if (c && c->Views.EnvSelection) ShiftTo(0.0f, 0.0f);
}

}  // namespace Talvex::UIComponents
