#pragma once
// The screen manager's blur layers shown while a view that lists them is active: the full-screen
// blur, and the radial blur with its own settings.
#include "Engine/Asset.h"
#include "ui/components/UIComponent.h"

namespace Talvex::Screen {
class TalvexOverlayLayer;
}

namespace Talvex::UIComponents {

class RadialBlurSettingsSO : public Engine::Asset {
public:
    float VignettingRadius = 1.26f;
    float BlurRadius = 0.5f;
    float ScaleX = 0.95f;
    float ScaleY = 0.95f;
    float CenterX = 0.5f;
    float CenterY = 0.5f;

    // Writes the six values into the layer's material properties of the same names.
    void ApplySettings(Screen::TalvexOverlayLayer* material) const;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("VignettingRadius", VignettingRadius);
        v("BlurRadius", BlurRadius);
        v("ScaleX", ScaleX);
        v("ScaleY", ScaleY);
        v("CenterX", CenterX);
        v("CenterY", CenterY);
    }
};

class UIComponent_FullscreenBlur : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }
};

class UIComponent_RadialBlur : public UIComponent {
public:
    Engine::Handle<RadialBlurSettingsSO> _blurSettings;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_blurSettings", _blurSettings);
    }
};

}  // namespace Talvex::UIComponents
