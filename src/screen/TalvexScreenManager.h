#pragma once
// The single authority on the screen: its width class, the host's device pixel ratio, the
// orientation, the interaction and alternate modes views choose their setups by, the UI scale
// of the panel, and three full-screen blur overlays that fade in and out.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Tween/Ease.h"
#include "Tween/Manager.h"
#include "UI/Events.h"
#include "bridges/BridgeServices.h"
#include "core/TalvexManager.h"
#include "core/TalvexViewSO.h"
#include "data/LanguageChangeServices.h"
#include "screen/TalvexOverlayLayer.h"
#include "screen/TalvexWidthState.h"

namespace UI {
class Panel;
}

namespace Talvex::Screen {

// What the device reports; we read it from the screen's aspect, as the platform has no sensor.
// Desktops report Unknown.
enum class DeviceOrientation : int { Unknown = 0, Portrait = 1, LandscapeLeft = 3, FaceUp = 5 };

class TalvexScreenManager : public TalvexManager<TalvexScreenManager>,
                            public Bridges::IPixelRatioReceiver {
public:
    Engine::Event<TalvexWidthState, TalvexWidthState> WidthStateChanged;
    Engine::Event<float, float> DevicePixelRatioChanged;
    Engine::Event<bool> OrientationChanged;
    Engine::Event<UI::Rect, UI::Rect> DeviceScreenRectChanged;

    bool IsLandscape = false;
    float CurrentScale = 0.0f;

    TalvexWidthState WidthState() const { return _widthState; }
    // Written by the body's width break points as the UI lays out.
    void SetWidthState(TalvexWidthState state);

    glm::ivec2 ScreenResolution() const;
    float DevicePixelRatio() const;
    void SetDevicePixelRatio(float ratio) override;
    float ScreenWidthRatio() const;

    Views::InteractionMode InteractionMode() const;
    Views::AlternateMode AlternateMode() const;
    bool IsARMode() const;
    void SetIsARMode(bool isAR) { _isARMode = isAR; }

    float GetReferenceScale() const;
    static float GetScale(float width, float height, glm::ivec2 reference, float match);
    // Re-applies the UI scale; with rectangles it also reports the body's geometry change.
    void OnGeometryChanged(const UI::Rect* oldRect = nullptr, const UI::Rect* newRect = nullptr);

    void EnableLandscapeMode(bool isLandscape);
    void UpdateWebglOrientation() { EnableLandscapeMode(IsLandscape); }
    void GetOrientation();

    void ToggleFullscreenBlur(bool active) { ToggleBlur(active, _blurFadeTween, _fullScreenBlur.Get()); }
    void ToggleRadialBlur(bool active) { ToggleBlur(active, _blurFadeTween, _radialBlur.Get()); }
    void ToggleTransitionBlur(bool active) { ToggleBlur(active, _transitionBlurFadeTween, _transitionBlur.Get()); }
    void ToggleBlur(bool active, Tween::Handle& slot, TalvexOverlayLayer* layer);
    // The layers' materials stand in their float properties; settings assets write them.
    TalvexOverlayLayer* RadialBlurLayer() const { return _radialBlur.Get(); }
    TalvexOverlayLayer* TransitionBlurLayer() const { return _transitionBlur.Get(); }
    void ShowBlur(Tween::Handle& slot, TalvexOverlayLayer* layer);
    void HideBlur(Tween::Handle& slot, TalvexOverlayLayer* layer);

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexScreenManager>::Visit(v);
        v("_widthState", _widthState);
        v("_uitkSettings", _uitkSettings);
        v("_referenceResolution", _referenceResolution);
        v("_mobileReferenceResolution", _mobileReferenceResolution);
        v("_fullScreenBlur", _fullScreenBlur);
        v("_radialBlur", _radialBlur);
        v("_transitionBlur", _transitionBlur);
        v("_blurAnimDuration", _blurAnimDuration);
        v("_blurAnimEase", _blurAnimEase);
        v("IsLandscape", IsLandscape);
    }

    void Start() override;
    void Update() override;

protected:
    void SpawnInit() override;
    Engine::Routine Init() override;

private:
    // The language change asks for the landscape flag, which shares its name with the field.
    struct Orientation : Data::IScreenOrientation {
        explicit Orientation(const TalvexScreenManager& m) : manager(m) {}
        bool IsLandscape() const override { return manager.IsLandscape; }
        const TalvexScreenManager& manager;
    };
    bool IsMobile() const;
    UI::Panel* Panel() const;
    DeviceOrientation ReadDeviceOrientation() const;
    // Follows the screen the platform reports and the pixel ratio: panel size and scale.
    void FollowScreenSize();

    TalvexWidthState _widthState = TalvexWidthState::MEDIUM;
    std::string _uitkSettings;  // the shared panel's name; empty is the default panel
    glm::ivec2 _referenceResolution{1920, 1080};
    glm::ivec2 _mobileReferenceResolution{390, 844};
    Engine::Handle<TalvexOverlayLayer> _fullScreenBlur, _radialBlur, _transitionBlur;
    float _blurAnimDuration = 0.4f;
    Tween::Ease _blurAnimEase = Tween::Ease::OutCirc;
    float _devicePixelRatio = 0.0f;
    bool _isLoaded = false;
    bool _isARMode = false;
    DeviceOrientation _prevOrientation = DeviceOrientation::Unknown;
    glm::ivec2 _seenScreen{0, 0};
    float _seenRatio = 0.0f;
    Tween::Handle _blurFadeTween;
    Tween::Handle _transitionBlurFadeTween;
    Orientation _orientation{*this};
};

}  // namespace Talvex::Screen
