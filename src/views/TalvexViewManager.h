#pragma once
// The views: which one is current, the history for going back, and every change of view. A
// change deactivates the old page (modals open on top of it), announces itself, activates the
// new view after a short delay, waits for its camera transition, then announces its end and
// re-applies the colour theme. It also holds the info tooltip, the camera-snapshot overlay and
// the named containers other parts put their objects under.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Event.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Routine.h"
#include "Render/Texture2D.h"
#include "UI/UIDocument.h"
#include "commands/CommandServices.h"
#include "configuration/ConfigurationServices.h"
#include "core/IResettable.h"
#include "core/StartupServices.h"
#include "core/TalvexManager.h"
#include "core/TalvexViewSO.h"
#include "data/LanguageChangeServices.h"
#include "screen/ScreenServices.h"
#include "views/TalvexView.h"

namespace UI {
class Element;
}  // namespace UI

namespace Talvex::Views {

class TalvexViewManager : public TalvexManager<TalvexViewManager>,
                          public IFirstViewProvider,
                          public Configuration::IViewChangeEvents,
                          public Screen::IViewRequests {
public:
    static constexpr float MinimumDelay = 0.01f;          // shorter delays activate at once
    static constexpr float SnapshotShowTime = 0.1f;       // real seconds before the overlay fades
    static constexpr float SnapshotFadeTime = 1.0f;       // the style sheet's fade of the overlay
    static constexpr float TooltipMargin = 10.0f;         // panel units between tooltip, button and edge
    static constexpr float MobileWebglFirstViewWait = 1.0f;
    // Activations the history keeps; older ones are forgotten. Far more than a buyer goes back
    // through, and it keeps a long session (every refresh and every step pushes) from growing
    // without end.
    static constexpr std::size_t HistoryLimit = 64;

    TalvexView::ViewEvent ChangeViewStarted;
    TalvexView::ViewEvent ChangeViewEnded;
    // A request dropped because a change was running: the view asked for, and the one the
    // running change goes to. Class-wide, so that a host can listen before the scene exists.
    static Engine::StaticEvent<const TalvexViewSO*, const TalvexViewSO*> ChangeViewDropped;

    UI::Element* GlobalInfoTooltip = nullptr;
    UI::Element* GlobalFadeCamera = nullptr;
    std::string GlobalInfoTooltipId = "infos-text";
    std::string GlobalFadeCameraId = "screenshot-background";

    TalvexView* CurrentView() const { return _currentView.Get(); }
    void SetCurrentView(TalvexView* view) { _currentView = view; }
    bool IsChangingView() const { return _isChangingView; }
    // The top of the history: during and after an activation, the view being activated.
    TalvexView* PreviousView() const;
    const std::vector<Engine::Handle<TalvexView>>& History() const { return _previousViews; }
    float DefaultChangeViewDelay() const { return _defaultChangeViewDelay; }

    void ChangeView(TalvexViewSO* view) override;
    void ChangeView(TalvexViewSO* view, float delay);
    void ChangeView(TalvexViewSO* view, bool force);
    void ChangeView(TalvexViewSO* view, float delay, bool force);
    void RefreshCurrentView() override;
    void ChangeToPreviousView();
    TalvexView* GetViewByID(const TalvexViewSO* view) const;

    void AddVariableSO(IResettable* variable);

    Engine::GameObject* GetContainer(const std::string& name);
    Engine::GameObject* GetContainerOnSpawnPoint(const std::string& name);
    Engine::GameObject* GetCanvasContainer(const std::string& name);

    void ActivateTooltip(const std::string& contentId, UI::Element* button);
    void DeActivateTooltip();

    // Takes the texture; it is shown over everything and faded out shortly after.
    void CreateCameraSnapshot(std::unique_ptr<Render::Texture2D> texture);
    // A snapshot of the screen; until the renderer captures one, an empty texture of its size.
    void CreateCameraSnapshot();
    void FadeCameraSnapshot();
    const Render::Texture2D* FadeTexture() const { return fadeTexture.get(); }

    // The main UI document's root element, or null.
    UI::Element* Root() const;

    // IFirstViewProvider
    Engine::Routine ShowFirstView() override;
    // IViewChangeEvents
    void SubscribeViewChangeStarted(const Engine::EventKey& key, Handler handler) override;
    void UnsubscribeViewChangeStarted(const Engine::EventKey& key) override;

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexViewManager>::Visit(v);
        v("_defaultChangeViewDelay", _defaultChangeViewDelay);
        v("_defaultView", _defaultView);
        v("_uiDocument", _uiDocument);
        v("GlobalInfoTooltipId", GlobalInfoTooltipId);
        v("GlobalFadeCameraId", GlobalFadeCameraId);
    }

    void OnDestroy() override;

protected:
    void SpawnInit() override;
    Engine::Routine Init() override;

private:
    // The language change's view steps; its CurrentView names the asset, not the view.
    struct Navigation : Data::IViewNavigation {
        explicit Navigation(TalvexViewManager& m) : manager(m) {}
        const TalvexViewSO* CurrentView() const override;
        void GoToPreviousView() override { manager.ChangeToPreviousView(); }
        void ChangeView(TalvexViewSO* view) override { manager.ChangeView(view); }
        TalvexViewManager& manager;
    };

    // What the commands ask of the views.
    struct Facilities : Commands::IViewFacilities {
        explicit Facilities(TalvexViewManager& m) : manager(m) {}
        void RequestView(TalvexViewSO* view) override { manager.ChangeView(view); }
        const TalvexViewSO* CurrentViewSO() const override;
        const TalvexViewSO* PreviousViewSO() const override;
        Engine::GameObject* Container(const std::string& name) override { return manager.GetContainer(name); }
        void ShowCameraSnapshot() override { manager.CreateCameraSnapshot(); }
        const Engine::Object* PreviousCameraSO() const override;
        const Engine::Object* NextCameraSO() const override;
        TalvexViewManager& manager;
    };

    void RegisterViews();
    void ApplyPriceLayout();
    void ActivateRequested(TalvexViewSO* view, const TalvexViewSO* oldView);
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView);
    Engine::Routine ApplyThemeWhenLoaded();
    Engine::Routine PlaceTooltip(std::weak_ptr<const void> buttonLife, UI::Element* button);
    Engine::GameObject* NewContainer(const std::string& name, Engine::GameObject* parent);
    // The elements, or null once their document has taken them out.
    UI::Element* Tooltip() const { return _tooltipLife.expired() ? nullptr : GlobalInfoTooltip; }
    UI::Element* FadeImage() const { return _fadeLife.expired() ? nullptr : GlobalFadeCamera; }

    float _defaultChangeViewDelay = 0.3f;
    Engine::Handle<TalvexViewSO> _defaultView;
    Engine::Handle<UI::UIDocument> _uiDocument;
    Engine::Handle<TalvexView> _currentView;
    bool _isChangingView = false;
    Engine::Handle<TalvexViewSO> _changingTo;  // while a change runs
    std::vector<Engine::Handle<TalvexView>> _previousViews;
    std::map<const TalvexViewSO*, Engine::Handle<TalvexView>> _viewsCache;
    std::vector<IResettable*> _variableSOs;
    std::map<std::string, Engine::Handle<Engine::GameObject>> _containers;
    std::unique_ptr<Render::Texture2D> fadeTexture;
    int _snapshotGeneration = 0;  // a newer snapshot outlives the timers of the one it replaced
    Engine::RoutineHandle _themeRoutine;
    std::weak_ptr<const void> _tooltipLife, _fadeLife;
    Navigation _navigation{*this};
    Facilities _facilities{*this};
};

}  // namespace Talvex::Views
