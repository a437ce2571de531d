/*
 * Follows the screen's size, pixel ratio, orientation and width class, and turns them into the UI
 * panel's scale, change events and view requests. Once initialized, Update polls size and ratio on
 * each call through FollowScreenSize; after loading has finished it also polls the orientation,
 * and a flip of IsLandscape rescales the panel, raises an event and asks for another view. Width
 * class and pixel ratio instead arrive through their setters. The blur fades stand apart from this
 * and run on tween handles the caller supplies.
 */
#include "screen/TalvexScreenManager.h"

#include <cmath>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Services.h"
#include "Tween/Shared.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "screen/ScreenServices.h"

namespace Talvex::Screen {

void TalvexScreenManager::SpawnInit() {
    Engine::Services::Provide<Bridges::IPixelRatioReceiver>(*this, *this);
    Engine::Services::Provide<Data::IScreenOrientation>(_orientation, *this);
}

bool TalvexScreenManager::IsMobile() const {
    const auto* state = TalvexStateManager::Instance();
    return state && state->IsMobilePlatform();
}

// The result can be null, so callers fetch it for each use and test it.
UI::Panel* TalvexScreenManager::Panel() const { return UI::UIDocument::SharedPanel(_uitkSettings).get(); }

// ---- width ----------------------------------------------------------------------------------

void TalvexScreenManager::SetWidthState(TalvexWidthState state) {
    const TalvexWidthState old = _widthState;
    _widthState = state;
    // On desktop the class is stored silently: layouts there do not switch setups on resize.
    if (!IsMobile() || old == state) return;
    // The new state is already stored here, so listeners and the refreshed view read it rather
    // than the old one.
    WidthStateChanged.Raise(old, state);
    if (auto* views = Engine::Services::Get<IViewRequests>()) views->RefreshCurrentView();
}

// Zero stands for no runtime; ReadDeviceOrientation answers Unknown for it.
glm::ivec2 TalvexScreenManager::ScreenResolution() const {
    auto* rt = Engine::Runtime::Current();
    return rt ? glm::ivec2(rt->Platform().screenWidth, rt->Platform().screenHeight) : glm::ivec2(0);
}

// The width in logical pixels: 1170 physical pixels at a ratio of 3 give 390.
float TalvexScreenManager::ScreenWidthRatio() const {
    return static_cast<float>(ScreenResolution().x) / DevicePixelRatio();
}

// ---- pixel ratio ----------------------------------------------------------------------------

void TalvexScreenManager::SetDevicePixelRatio(float ratio) {
    if (!std::isfinite(ratio) || ratio <= 0.0f) {
        Engine::Log::Warning("TalvexScreenManager: pixel ratio " + std::to_string(ratio) +
                             " from the host is not a positive number; ignored");
        return;
    }
    // Ratios between 0 and 1 are raised to 1, so 0.75 arriving after 1 changes nothing and raises
    // no event. The event carries these stored values, even while the debug setting forces another
    // ratio on readers.
    const float value = ratio < 1.0f ? 1.0f : ratio;
    const float old = _devicePixelRatio;
    _devicePixelRatio = value;
    if (old != value) DevicePixelRatioChanged.Raise(old, value);
}

float TalvexScreenManager::DevicePixelRatio() const {
    const auto* c = TalvexConstants::Constants();
    // The forced ratio wins over the host's and is returned as configured, without the lower limit
    // of 1.
    if (c && c->Debug.ForceDevicePixelRatio) return c->Screen.DefaultDevicePixelRatio;
    // Unset reads as 1.
    if (std::isnan(_devicePixelRatio) || _devicePixelRatio < 1.0f) return 1.0f;
    return _devicePixelRatio;
}

// ---- modes ----------------------------------------------------------------------------------

Views::InteractionMode TalvexScreenManager::InteractionMode() const {
    return IsMobile() ? Views::InteractionMode::Touch : Views::InteractionMode::Desktop;
}

bool TalvexScreenManager::IsARMode() const {
    const auto* c = TalvexConstants::Constants();
    return _isARMode || (c && c->Debug.ForceAR);
}

Views::AlternateMode TalvexScreenManager::AlternateMode() const {
    if (!IsMobile()) return Views::AlternateMode::Default;
    // Landscape counts only below LARGE; from LARGE upwards a turned device keeps the Default or
    // AR mode. The comparison relies on the width states being declared from narrow to wide.
    const bool narrowLandscape = IsLandscape && _widthState < TalvexWidthState::LARGE;
    if (IsARMode()) return narrowLandscape ? Views::AlternateMode::LandscapeAR : Views::AlternateMode::AR;
    return narrowLandscape ? Views::AlternateMode::Landscape : Views::AlternateMode::Default;
}

// ---- scale ----------------------------------------------------------------------------------

float TalvexScreenManager::GetScale(float width, float height, glm::ivec2 reference, float match) {
    // An unset reference would divide by zero, so it leaves the scale at 1.
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    // A weighted geometric mean of the two ratios: match 0 follows the width alone, 1 the height
    // alone. A 960x1080 screen against 1920x1080 gives 0.5 at match 0, 1 at match 1 and about 0.71
    // at 0.5.
    return std::pow(width / static_cast<float>(reference.x), 1.0f - match) *
           std::pow(height / static_cast<float>(reference.y), match);
}

float TalvexScreenManager::GetReferenceScale() const {
    const bool mobile = IsMobile();
    const glm::ivec2 reference = mobile ? _mobileReferenceResolution : _referenceResolution;
    // Desktop and portrait follow the height alone; mobile landscape takes the geometric mean.
    const float match = mobile && IsLandscape ? 0.5f : 1.0f;
    const glm::ivec2 screen = ScreenResolution();
    return GetScale(static_cast<float>(screen.x), static_cast<float>(screen.y), reference, match);
}

void TalvexScreenManager::OnGeometryChanged(const UI::Rect* oldRect, const UI::Rect* newRect) {
    const float scale = GetReferenceScale();
    // Set before the event below, so that listeners find the new scale. Calls without both
    // rectangles only rescale and raise nothing.
    CurrentScale = scale;
    if (UI::Panel* panel = Panel(); panel && panel->Scale() != scale) panel->SetScale(scale);
    if (oldRect && newRect) DeviceScreenRectChanged.Raise(*oldRect, *newRect);
}

void TalvexScreenManager::FollowScreenSize() {
    const glm::ivec2 screen = ScreenResolution();
    // A new pixel ratio changes the logical size as a resize does.
    const float ratio = DevicePixelRatio();
    if (screen == _seenScreen && ratio == _seenRatio) return;
    const glm::ivec2 old = _seenScreen;
    // The seen values are updated before any event goes out, so a listener that reads the same
    // size and ratio again finds no further change.
    _seenScreen = screen;
    _seenRatio = ratio;
    for (auto& panel : UI::UIDocument::SharedPanels()) panel->SetScreen(glm::vec2(screen), DevicePixelRatio());
    const UI::Rect oldRect{0, 0, static_cast<float>(old.x), static_cast<float>(old.y)};
    const UI::Rect newRect{0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    // The first real size has no predecessor and only sets the scale. A change of ratio alone does
    // raise the event, with two equal rectangles.
    if (old == glm::ivec2(0)) OnGeometryChanged();
    else OnGeometryChanged(&oldRect, &newRect);
}

// ---- orientation ----------------------------------------------------------------------------

// Only a device held in the hand turns: a phone or tablet, or the mobile browser a web host
// says it runs in. A desktop reports no orientation, whatever the shape of its window.
DeviceOrientation TalvexScreenManager::ReadDeviceOrientation() const {
    auto* rt = Engine::Runtime::Current();
    const auto* state = TalvexStateManager::Instance();
    const bool held = (rt && rt->Platform().isHandheld) || (state && state->IsMobileWebgl);
    const glm::ivec2 screen = ScreenResolution();
    if (!held || screen.x <= 0 || screen.y <= 0) return DeviceOrientation::Unknown;
    // A square screen counts as portrait, and every landscape is reported as LandscapeLeft,
    // whichever way the device was turned.
    return screen.x > screen.y ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

// A device turned to landscape sets the flag, any other turn but lying face up clears it, so
// that the landscape views, modes and scale follow the way the device is held.
void TalvexScreenManager::GetOrientation() {
    const DeviceOrientation orientation = ReadDeviceOrientation();
    // An unchanged reading leaves IsLandscape untouched; the flag is written only when the
    // device's orientation differs from the last one seen.
    if (orientation == _prevOrientation) return;
    if (orientation == DeviceOrientation::LandscapeLeft) IsLandscape = true;
    else if (orientation != DeviceOrientation::FaceUp) IsLandscape = false;
    _prevOrientation = orientation;
}

void TalvexScreenManager::EnableLandscapeMode(bool isLandscape) {
    if (!IsMobile()) return;
    const auto* c = TalvexConstants::Constants();
    if (!c) return;
    Views::TalvexViewSO* view = nullptr;
    // Landscape opens the first configured landscape view. Turning back leads to the trim step
    // view, whichever view was open before.
    if (isLandscape) view = c->Views.LandscapeModeViews.empty() ? nullptr : c->Views.LandscapeModeViews.front().Get();
    else view = c->Views.ConfigTrim.Get();
    if (!view) {
        Engine::Log::Error(std::string("TalvexScreenManager: the settings name no ") +
                           (isLandscape ? "landscape view" : "trim step view") + "; the view stays");
        return;
    }
    if (auto* views = Engine::Services::Get<IViewRequests>()) views->ChangeView(view);
}

// ---- overlays -------------------------------------------------------------------------------

void TalvexScreenManager::ToggleBlur(bool active, Tween::Handle& slot, TalvexOverlayLayer* layer) {
    if (active) ShowBlur(slot, layer);
    else HideBlur(slot, layer);
}

void TalvexScreenManager::ShowBlur(Tween::Handle& slot, TalvexOverlayLayer* layer) {
    // Both fades share the slot, so the running one is stopped first; otherwise two tweens would
    // pull Alpha in opposite directions. This happens even when there is no layer.
    slot.Kill();
    if (!layer) return;
    // Activated before the fade, as the layer must show while its alpha rises.
    layer->GetGameObject()->SetActive(true);
    // The callbacks run after this call has returned, so they hold a handle they can test instead
    // of a raw pointer.
    Engine::Handle<TalvexOverlayLayer> target(layer);
    slot = Tween::Shared()
               .To<float>([target] { return target ? target->Alpha : 0.0f; },
                          [target](float a) {
                              if (target) target->Alpha = a;
                          },
                          1.0f, _blurAnimDuration)
               .SetEase(_blurAnimEase)
               .SetLink(layer);
}

void TalvexScreenManager::HideBlur(Tween::Handle& slot, TalvexOverlayLayer* layer) {
    slot.Kill();
    if (!layer) return;
    Engine::Handle<TalvexOverlayLayer> target(layer);
    slot = Tween::Shared()
               .To<float>([target] { return target ? target->Alpha : 0.0f; },
                          [target](float a) {
                              if (target) target->Alpha = a;
                          },
                          0.0f, _blurAnimDuration)
               .SetEase(_blurAnimEase)
               .SetLink(layer)
               .OnComplete([target] {
                   if (target) target->GetGameObject()->SetActive(false);
               });
}

// ---- start-up and frame ---------------------------------------------------------------------

void TalvexScreenManager::Start() {
    if (UI::Panel* panel = Panel()) {
        panel->Settings().scaleMode = UI::PanelSettings::ScaleMode::ConstantPixelSize;
        panel->Settings().scale = GetReferenceScale();
        panel->ApplySettings();
    }
}

Engine::Routine TalvexScreenManager::Init() {
    // The orientation is read first because the scale computed by FollowScreenSize depends on
    // IsLandscape.
    GetOrientation();
    if (UI::Panel* panel = Panel()) {
        panel->Settings().scaleMode = UI::PanelSettings::ScaleMode::ConstantPixelSize;
        panel->ApplySettings();
    }
    FollowScreenSize();
    Engine::Handle<TalvexScreenManager> self(this);
    // Until this callback runs, Update follows only size and ratio. A turn made during loading is
    // noticed on the first update afterwards, because the previous reading has not been replaced.
    TalvexBootstrap::PostInit([self] {
        if (self) self->_isLoaded = true;
    });
    co_return;
}

void TalvexScreenManager::Update() {
    if (!IsInitialized()) return;
    FollowScreenSize();
    if (!_isLoaded) return;
    const bool wasLandscape = IsLandscape;
    GetOrientation();
    // The flag is compared, not the raw reading: a step from Unknown to Portrait leaves it false
    // and triggers nothing.
    if (IsLandscape != wasLandscape) {
        // FollowScreenSize has already run in this update with the old flag. On mobile a turn to
        // landscape moves the match from 1 to 0.5, so the scale is worked out again before
        // listeners and the new view depend on it.
        OnGeometryChanged();  // the scale's match follows the orientation
        OrientationChanged.Raise(IsLandscape);
        EnableLandscapeMode(IsLandscape);
    }
}

}  // namespace Talvex::Screen
