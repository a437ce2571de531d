/*
 * Keeps one view change running at a time and holds the UI that views share. Init caches the views
 * by asset and hooks OnViewActivated onto them, so it has to finish before a request can find its
 * view. A request passes through ChangeView, which checks it and sets _isChangingView, then
 * ActivateRequested, directly or after a delay, and ends in OnViewActivated once the view reports
 * itself active. Until then further requests are dropped. Work that outlasts a call, such as
 * timers and layout waits, checks handles, life tokens or a generation number before touching
 * anything.
 */
#include "views/TalvexViewManager.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "Kavra/Configurator.h"
#include "UI/Controls.h"
#include "UI/Panel.h"
#include "UI/UIDocument.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "core/TalvexStateManager.h"
#include "core/TalvexUtils.h"
#include "data/TalvexDataManager.h"
#include "pricing/TalvexPricingManager.h"
#include "screen/TalvexScreenManager.h"
#include "theme/TalvexThemeManager.h"
#include "views/ViewCamera.h"
#include "views/ViewServices.h"

namespace Talvex::Views {

Engine::StaticEvent<const TalvexViewSO*, const TalvexViewSO*> TalvexViewManager::ChangeViewDropped;

namespace {
// Null gives "none", so log messages and the name comparison in ApplyThemeWhenLoaded need no null
// check of their own.
std::string NameOf(const TalvexViewSO* view) { return view ? view->Name() : std::string("none"); }

// Without a state manager the platform counts as not mobile.
bool IsMobile() {
    const auto* state = TalvexStateManager::Instance();
    return state && state->IsMobilePlatform();
}
}  // namespace

// Null both when no view is current and when the current view's asset no longer resolves.
const TalvexViewSO* TalvexViewManager::Navigation::CurrentView() const {
    const TalvexView* view = manager.CurrentView();
    return view ? view->ViewSO.Get() : nullptr;
}

// Goes through a temporary Navigation so that both adapters give the same answer.
const TalvexViewSO* TalvexViewManager::Facilities::CurrentViewSO() const { return Navigation(manager).CurrentView(); }

// Reads the top of the history, which ActivateRequested pushes. While a change is still waiting
// out its delay this is the outgoing view; from the activation on it is the incoming one.
const TalvexViewSO* TalvexViewManager::Facilities::PreviousViewSO() const {
    const TalvexView* view = manager.PreviousView();
    return view ? view->ViewSO.Get() : nullptr;
}

const Engine::Object* TalvexViewManager::Facilities::PreviousCameraSO() const { return ViewCamera::PreviousCameraSO(); }
const Engine::Object* TalvexViewManager::Facilities::NextCameraSO() const { return ViewCamera::NextCameraSO(); }

// Two of the services go through member adapters that refer back to the manager. For
// IViewNavigation this is needed: its CurrentView returns the asset, while the manager's own
// CurrentView returns the view, and C++ does not allow an override with an unrelated return type.
void TalvexViewManager::SpawnInit() {
    Engine::Services::Provide<IFirstViewProvider>(*this, *this);
    Engine::Services::Provide<Configuration::IViewChangeEvents>(*this, *this);
    Engine::Services::Provide<Screen::IViewRequests>(*this, *this);
    Engine::Services::Provide<Data::IViewNavigation>(_navigation, *this);
    Engine::Services::Provide<Commands::IViewFacilities>(_facilities, *this);
}

// ---- start-up ---------------------------------------------------------------------------------

Engine::Routine TalvexViewManager::Init() {
    // Cleared before the first view's Init runs: a component that registers a variable or asks for
    // a container from there would lose it if this came later.
    _viewsCache.clear();
    _variableSOs.clear();
    _containers.clear();
    _previousViews.clear();

    // Every view under the manager, inactive ones included, in hierarchy order. The manager's
    // handler subscribes after the view's own components did, so it always runs last.
    std::vector<Engine::Handle<TalvexView>> views;
    // Held as handles because the loop below suspends in each view's Init, and a view object can
    // be destroyed in the meantime.
    for (TalvexView* view : GetGameObject()->GetComponentsInChildren<TalvexView>(true)) views.emplace_back(view);
    for (auto& handle : views) {
        TalvexView* view = handle.Get();
        if (!view) continue;
        if (!view->ViewSO) {
            Engine::Log::Error("TalvexViewManager: the view object '" + view->GetGameObject()->Name() +
                               "' has no view asset; it cannot be shown");
            continue;
        }
        // The first view in hierarchy order keeps the asset. A second view with the same asset is
        // still initialised and subscribed, but GetViewByID does not return it. The entry is made
        // before Init, so the view can already be looked up while its components set themselves
        // up.
        _viewsCache.try_emplace(view->ViewSO.Get(), view);
        co_await view->Init();
        // The view may have gone while its Init was suspended, and the raw pointer would then
        // dangle.
        if (!handle) continue;
        view->Activated.Add(Engine::EventKey::Of(this, &TalvexViewManager::OnViewActivated),
                            [this](const TalvexViewSO* oldView, const TalvexViewSO* newView) {
                                OnViewActivated(oldView, newView);
                            });
    }

    // The raw element pointers are kept together with their life tokens. Tooltip() and FadeImage()
    // test the token first, so code here should use those and not the public pointers, which keep
    // their value after the document drops the elements.
    if (UI::Element* root = Root()) {
        GlobalInfoTooltip = root->Q(GlobalInfoTooltipId);
        GlobalFadeCamera = root->Q<UI::Image>(GlobalFadeCameraId);
        if (GlobalInfoTooltip) _tooltipLife = GlobalInfoTooltip->Life();
        if (GlobalFadeCamera) _fadeLife = GlobalFadeCamera->Life();
        if (!GlobalInfoTooltip) Engine::Log::Error("TalvexViewManager: the main UI document has no '" + GlobalInfoTooltipId + "'");
        if (!GlobalFadeCamera) Engine::Log::Error("TalvexViewManager: the main UI document has no image '" + GlobalFadeCameraId + "'");
    } else {
        Engine::Log::Error("TalvexViewManager: no main UI document; views change without their UI classes");
    }
    DeActivateTooltip();
    ApplyPriceLayout();

    // With no delay the default view is activated inside this call, but its camera may still be in
    // transition when Init returns. _isChangingView can therefore still be set, which is why
    // ShowFirstView waits for it.
    if (!_defaultView) Engine::Log::Error("TalvexViewManager: no default view set in the scene");
    else ChangeView(_defaultView.Get(), 0.0f, false);
}

// "double-price" when both prices show; on mobile, "full-cta" when the price and the reserve
// label do not fit side by side (0.607 em is an average glyph width, 32 the button padding).
void TalvexViewManager::ApplyPriceLayout() {
    // Needs the UI document and the data manager; without either, no class is added. Classes are
    // only added here, so a later call would not take back an earlier result.
    UI::Element* root = Root();
    UI::Element* body = root ? root->Q("body") : nullptr;
    const auto* data = Data::TalvexDataManager::Instance();
    if (!body || !data) return;
    if (!data->IsHideMonthlyPrice() && !data->IsHideTotalPrice()) body->AddToClassList("double-price");
    const auto* state = TalvexStateManager::Instance();
    // The fit test below is for mobile platforms and mobile WebGL; elsewhere "double-price" is the
    // only class this method can add.
    if (!IsMobile() && !(state && state->IsMobileWebgl)) return;

    // The highest default price among the trims stands for the longest price text. With no trim or
    // no known price it stays 0, and the formatted zero is measured instead.
    double largest = 0;
    Configuration::FeatureSetInfos trim;
    auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    if (configuration && configuration->TryGetFeatureSetInfos("trim", trim) && trim.featureSetData) {
        for (const auto& feature : trim.featureSetData->features) {
            Data::FeaturePrice price;
            if (data->TryGetFeaturePrice(feature.uid, price)) largest = std::max(largest, price.defaultPrice);
        }
    }
    auto* pricing = Pricing::TalvexPricingManager::Instance();
    const double priceLength = pricing ? static_cast<double>(pricing->GetLocalizedPrice(largest).size()) : 0.0;
    std::string label;
    const double labelLength = data->TryGetLocalizedString("label-reserve-button", label) ? static_cast<double>(label.size()) : 0.0;
    // Brings the layout up to date first, because the font sizes below are read from resolved
    // styles.
    if (UI::Panel* panel = root->GetPanel()) panel->ValidateLayout();
    auto fontSize = [root](const char* name) {
        UI::Element* e = root->Q(name);
        return e ? static_cast<double>(e->ResolvedStyle().fontSize) : 0.0;
    };
    const auto* screen = Screen::TalvexScreenManager::Instance();
    const double scale = screen ? screen->GetReferenceScale() : 1.0;
    // Screen width converted to the units of the font sizes: 1170 pixels at a scale of 3 give 390.
    // Without a screen manager it is 0, and since the two paddings alone need 64, "full-cta" is
    // then added.
    const double available = screen && scale > 0 ? screen->ScreenResolution().x / scale : 0.0;
    // For example, a price of 7 characters at size 20 needs 20 * 7 * 0.607 + 32, about 117, and a
    // label of 12 characters at size 16 about 148.5. Together that is about 265.5, which fits into
    // 390.
    const double needed = (fontSize("price") * priceLength * 0.607 + 32) + (fontSize("label-reserve-button") * labelLength * 0.607 + 32);
    // A visible monthly price is enough for "full-cta", whatever the widths come to.
    if (needed > available || !data->IsHideMonthlyPrice()) body->AddToClassList("full-cta");
}

Engine::Routine TalvexViewManager::ShowFirstView() {
    // The routine can outlive the manager, so members are reached through this handle after a
    // wait. If the manager goes, the condition below turns false, the wait ends and the check
    // after it leaves.
    const Engine::Handle<TalvexViewManager> self(this);
    const auto* state = TalvexStateManager::Instance();
    if (state && state->IsMobileWebgl) co_await Engine::WaitForSecondsRealtime(MobileWebglFirstViewWait);
    // The default view may still be waiting for its camera to go live; a request made meanwhile
    // would be dropped and the start-up would end on the wrong view.
    co_await Engine::WaitWhile([self] { return self && self->_isChangingView; });
    const auto* c = TalvexConstants::Constants();
    const auto* data = Data::TalvexDataManager::Instance();
    if (!self || !c || !data) co_return;
    // The tutorial comes before every other choice. If its first step is missing, that is logged
    // and the normal choice below still gives the buyer a view.
    if (data->DoShowTutorial()) {
        const auto& steps = IsMobile() ? c->Views.TutorialStepsTouch : c->Views.TutorialStepsDesktop;
        if (steps.empty() || !steps.front()) {
            Engine::Log::Error("TalvexViewManager: the settings name no tutorial step; the tutorial is skipped");
        } else {
            ChangeView(steps.front().Get(), 0.0f, false);
            co_return;
        }
    }
    // Landscape is tested before the order flow, so a landscape screen with a configured view wins
    // even in an order flow. These requests use the default delay. An unset asset arrives as null,
    // which ChangeView ignores, and the default view stays.
    const auto* screen = Screen::TalvexScreenManager::Instance();
    if (screen && screen->IsLandscape && !c->Views.LandscapeModeViews.empty())
        ChangeView(c->Views.LandscapeModeViews.front().Get());
    else if (data->isOrderFlow())
        ChangeView(c->Views.OrderFlowMain.Get());
    else
        ChangeView(c->Views.Main.Get());
}

// ---- changing views ---------------------------------------------------------------------------

TalvexView* TalvexViewManager::PreviousView() const {
    return _previousViews.empty() ? nullptr : _previousViews.back().Get();
}

TalvexView* TalvexViewManager::GetViewByID(const TalvexViewSO* view) const {
    // Null for an asset that was not cached and also for a view whose object has been destroyed,
    // since the cache holds handles.
    auto it = _viewsCache.find(view);
    return it == _viewsCache.end() ? nullptr : it->second.Get();
}

UI::Element* TalvexViewManager::Root() const {
    const UI::UIDocument* document = _uiDocument.Get();
    return document ? document->RootVisualElement() : nullptr;
}

void TalvexViewManager::ChangeView(TalvexViewSO* view) {
    if (view) ChangeView(view, _defaultChangeViewDelay, false);
}

// The type of the second argument picks the overload: 0.5f is a delay, true is force. A plain int
// or double converts equally well to both, so such a call does not compile.
void TalvexViewManager::ChangeView(TalvexViewSO* view, float delay) { ChangeView(view, delay, false); }

void TalvexViewManager::ChangeView(TalvexViewSO* view, bool force) { ChangeView(view, _defaultChangeViewDelay, force); }

void TalvexViewManager::ChangeView(TalvexViewSO* view, float delay, bool force) {
    if (!view) return;
    if (_isChangingView) {
        // Dropped, as every request during a change is; said, so that it is not lost unseen.
        const TalvexViewSO* to = _changingTo.Get();
        Engine::Log::Info("TalvexViewManager: '" + view->Name() + "' was asked for while the view changes" +
                          (to ? " to '" + to->Name() + "'" : std::string()) + "; the request is dropped");
        ChangeViewDropped.Raise(view, to);
        return;
    }
    const bool modal = view->ViewType == TalvexViewType::MODAL;
    TalvexView* current = CurrentView();
    // A modal has no old view: the page beneath is not deactivated, and the events carry null as
    // the old asset. It also means the test for the same view below cannot stop a modal from being
    // asked for again.
    const TalvexViewSO* old = (!current || modal) ? nullptr : current->ViewSO.Get();
    // Asking for the view already shown does nothing and raises no event. RefreshCurrentView
    // passes force to get beyond this.
    if (!force && old == view) return;
    // Checked before anything changes, so that a bad request leaves no trace.
    if (!GetViewByID(view)) {
        Engine::Log::Error("TalvexViewManager: no view shows '" + view->Name() + "'; the view '" +
                           NameOf(old ? old : (current ? current->ViewSO.Get() : nullptr)) + "' stays");
        return;
    }
    if (UI::Element* root = Root()) root->EnableInClassList("is-modal", modal);
    // Set before Deactivate and ChangeViewStarted, so that a handler asking for another view from
    // there is dropped instead of starting a second change inside this one.
    _isChangingView = true;
    _changingTo = view;
    // In a forced refresh old and view are the same asset, and the view is deactivated here before
    // it is activated again.
    if (current && !modal) current->Deactivate(old, view);
    ChangeViewStarted.Raise(old, view);
    // The default 0.3 waits; 0.01 or less activates before this call returns. The timer holds
    // handles because the manager or the assets may go before it fires. A lost asset arrives as
    // null, which is not in the cache, so ActivateRequested ends the change.
    if (delay > MinimumDelay) {
        Engine::Handle<TalvexViewManager> self(this);
        Engine::Handle<TalvexViewSO> requested(view);
        Engine::Handle<const TalvexViewSO> from(old);
        TalvexUtils::DelayedAction(delay, [self, requested, from] {
            if (self) self->ActivateRequested(requested.Get(), from.Get());
        });
    } else {
        ActivateRequested(view, old);
    }
}

void TalvexViewManager::ActivateRequested(TalvexViewSO* view, const TalvexViewSO* oldView) {
    TalvexView* next = GetViewByID(view);
    if (!next) {
        // The view went away during the delay: the change ends where it is.
        Engine::Log::Error("TalvexViewManager: the view of '" + NameOf(view) + "' is gone; the change ends");
        // Without this reset every later request would be dropped. The current view and the
        // history are untouched, and ChangeViewEnded is not raised on this path.
        _isChangingView = false;
        _changingTo.Reset();
        return;
    }
    // Set before Activate, so handlers of the view's Activated event already find the new view as
    // current and on top of the history.
    _currentView = next;
    _previousViews.emplace_back(next);
    // Drops the oldest entries: with 65 entries one is erased from the front and 64 remain.
    if (_previousViews.size() > HistoryLimit)
        _previousViews.erase(_previousViews.begin(), _previousViews.end() - HistoryLimit);
    // With a camera component this returns before the view is active. The change ends when
    // Activated reaches OnViewActivated.
    next->Activate(oldView, view);
}

void TalvexViewManager::OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    // Cleared before ChangeViewEnded is raised, so a handler of that event can ask for the next
    // view without being dropped.
    _isChangingView = false;
    _changingTo.Reset();
    ChangeViewEnded.Raise(oldView, newView);
    // A theme routine from an earlier activation may still be waiting for the themes to load;
    // stopping it keeps one at a time.
    if (_themeRoutine) StopRoutine(_themeRoutine);
    if (IsActiveAndEnabled()) _themeRoutine = StartRoutine(ApplyThemeWhenLoaded());
}

Engine::Routine TalvexViewManager::ApplyThemeWhenLoaded() {
    if (!Theme::TalvexThemeManager::Instance()) {
        Engine::Log::Warning("TalvexViewManager: no theme manager; the theme is not re-applied");
        co_return;
    }
    // Also ends when the theme manager disappears, which would otherwise leave the routine
    // waiting. That is why the manager is fetched again below.
    co_await Engine::WaitUntil([] {
        const auto* themes = Theme::TalvexThemeManager::Instance();
        return !themes || themes->isLoaded;
    });
    auto* themes = Theme::TalvexThemeManager::Instance();
    if (!themes) co_return;
    // Read after the wait, so the theme suits the view that is current by then. Two views,
    // recognised by asset name, take the dark theme; for others the environment's theme comes
    // first, and the data's theme is used when no environment service is registered.
    const std::string current = CurrentView() ? NameOf(CurrentView()->ViewSO.Get()) : std::string();
    if (current == "view-interaction-screen" || current == "view-config-interior") {
        themes->ApplyTheme("dark-theme");
    } else if (const auto* environment = Engine::Services::Find<IEnvironmentTheme>()) {
        themes->ApplyTheme(environment->CurrentEnvironmentThemeId());
    } else if (const auto* data = Data::TalvexDataManager::Instance()) {
        themes->ApplyTheme(data->GetThemeId());
    }
}

void TalvexViewManager::RefreshCurrentView() {
    // Forced, since the requested asset is the current one. It runs as a full change with the
    // default delay and pushes the view onto the history again.
    if (TalvexView* current = CurrentView()) ChangeView(current->ViewSO.Get(), _defaultChangeViewDelay, true);
}

// Both entries leave the history before the request, so a dropped request still shortens it.
void TalvexViewManager::ChangeToPreviousView() {
    // The top entry is the current view, so going back takes two. From A, B, C the entries C and B
    // are removed and B is requested; its activation pushes it again, leaving A, B.
    if (_previousViews.size() < 2) return;
    _previousViews.pop_back();
    // A copy of the handle, because the pop below destroys the entry it came from.
    Engine::Handle<TalvexView> previous = _previousViews.back();
    _previousViews.pop_back();
    if (TalvexView* view = previous.Get()) ChangeView(view->ViewSO.Get(), 0.0f, false);
}

void TalvexViewManager::SubscribeViewChangeStarted(const Engine::EventKey& key, Handler handler) {
    ChangeViewStarted.Add(key, std::move(handler));
}

void TalvexViewManager::UnsubscribeViewChangeStarted(const Engine::EventKey& key) { ChangeViewStarted.Remove(key); }

// ---- variables and containers -----------------------------------------------------------------

void TalvexViewManager::AddVariableSO(IResettable* variable) {
    // The pointer is not owned and has to stay valid until OnDestroy, which calls Reset through
    // it.
    if (variable) _variableSOs.push_back(variable);
}

void TalvexViewManager::OnDestroy() {
    // The variable assets outlive the scene; what they hold must not leak into the next one.
    for (IResettable* variable : _variableSOs) variable->Reset();
    _variableSOs.clear();
}

Engine::GameObject* TalvexViewManager::NewContainer(const std::string& name, Engine::GameObject* parent) {
    Engine::GameObject* container = parent->CreateChild(name);
    // Assignment, not insertion, so an entry whose object was destroyed is replaced by the new
    // container.
    _containers[name] = container;
    return container;
}

Engine::GameObject* TalvexViewManager::GetContainer(const std::string& name) {
    // An entry counts only while its object lives; after that a new container is made. The three
    // container getters share one map, so whichever first serves a name decides where it sits: a
    // name created here is returned from here by GetContainerOnSpawnPoint too.
    if (auto it = _containers.find(name); it != _containers.end() && it->second) return it->second.Get();
    return NewContainer(name, GetGameObject());
}

Engine::GameObject* TalvexViewManager::GetContainerOnSpawnPoint(const std::string& name) {
    if (auto it = _containers.find(name); it != _containers.end() && it->second) return it->second.Get();
    const auto* configurator = Kavra::Configurator::Instance();
    Engine::GameObject* spawnPoint = configurator ? configurator->SpawnPoint.Get() : nullptr;
    if (!spawnPoint) {
        Engine::Log::Warning("TalvexViewManager: no spawn point for the container '" + name + "'; it stays with the views");
        // The fallback is cached like any other container, so it stays under the manager even if a
        // spawn point appears later.
        spawnPoint = GetGameObject();
    }
    return NewContainer(name, spawnPoint);
}

// Our screen-space UI stands in for the canvas: the first UI document under the manager.
Engine::GameObject* TalvexViewManager::GetCanvasContainer(const std::string& name) {
    if (auto it = _containers.find(name); it != _containers.end() && it->second) return it->second.Get();
    // Unlike the other getters this creates nothing: the name is tied to the document's own
    // object, so several names can lead to the same one. When no document is found, nothing is
    // cached and the next call searches again.
    auto* canvas = GetGameObject()->GetComponentInChildren<UI::UIDocument>(true);
    if (!canvas) return nullptr;
    _containers[name] = canvas->GetGameObject();
    return canvas->GetGameObject();
}

// ---- tooltip ------------------------------------------------------------------------------

void TalvexViewManager::ActivateTooltip(const std::string& contentId, UI::Element* button) {
    UI::Element* tooltip = Tooltip();
    if (!tooltip) return;
    const auto* data = Data::TalvexDataManager::Instance();
    std::shared_ptr<const Data::Data_Content> content;
    const Data::Data_TextContent* text = nullptr;
    // Only the first element of the content is looked at, and it has to be a text. Otherwise the
    // tooltip is left as it was.
    if (data && data->TryGetContent(contentId, content) && content && !content->elements.empty())
        text = dynamic_cast<const Data::Data_TextContent*>(content->elements.front().get());
    if (!text) {
        Engine::Log::Error("TalvexViewManager: the data document has no text content '" + contentId + "' for the tooltip");
        return;
    }
    if (auto* label = tooltip->Q<UI::Label>()) label->SetText(text->value);
    // Displayed before it is placed, because an element with display None takes no part in layout
    // and would have no size to measure. PlaceTooltip adds the "show" class once the position is
    // set.
    tooltip->Style().SetDisplay(UI::Display::Flex);
    // The life token travels with the raw button pointer. For a null button it is an empty
    // weak_ptr, which counts as expired, so PlaceTooltip leaves before using the pointer.
    StartRoutine(PlaceTooltip(button ? button->Life() : std::weak_ptr<const void>(), button));
}

// After the frame's layout, so the tooltip's own size is known.
Engine::Routine TalvexViewManager::PlaceTooltip(std::weak_ptr<const void> buttonLife, UI::Element* button) {
    co_await Engine::WaitForEndOfFrame();
    UI::Element* tip = Tooltip();
    // Both elements may have been removed during the wait; the button pointer may be used only
    // after this check.
    if (!tip || buttonLife.expired()) co_return;
    if (UI::Panel* panel = tip->GetPanel()) panel->ValidateLayout();
    const UI::Rect btn = button->WorldBound();
    const UI::Rect box = tip->WorldBound();
    const UI::Rect panel = Root() ? Root()->WorldBound() : UI::Rect{};
    // Starts at the button's left edge but keeps the margin to the panel's right edge: with the
    // button at 300, a panel ending at 390 and a tooltip 120 wide, left becomes 260. A tooltip too
    // wide for the panel starts at 0.
    const float left = std::max(0.0f, std::min(btn.xMin(), panel.xMax() - box.width - TooltipMargin));
    // Above the button if it fits, otherwise below. With the button's top at 40, its height 30 and
    // a tooltip 60 high, top is first -30; in a panel starting at 0 it then becomes 80.
    float top = btn.yMin() - box.height - TooltipMargin;
    if (panel.yMin() > top) top = btn.yMin() + btn.height + TooltipMargin;
    tip->Style().SetPosition(UI::Position::Absolute);
    tip->Style().SetLeft(UI::Length::Px(left));
    tip->Style().SetTop(UI::Length::Px(top));
    tip->AddToClassList("show");
}

void TalvexViewManager::DeActivateTooltip() {
    UI::Element* tooltip = Tooltip();
    if (!tooltip) return;
    // Undoes both steps of showing: the display set by ActivateTooltip and the class added by
    // PlaceTooltip.
    tooltip->Style().SetDisplay(UI::Display::None);
    tooltip->RemoveFromClassList("show");
}

// ---- snapshot overlay ---------------------------------------------------------------------

void TalvexViewManager::CreateCameraSnapshot() {
    auto* rt = Engine::Runtime::Current();
    // Falls back to 1 by 1 without a runtime, and the limits below keep a zero screen size from
    // giving an empty texture.
    const glm::ivec2 size = rt ? glm::ivec2(rt->Platform().screenWidth, rt->Platform().screenHeight) : glm::ivec2(1);
    CreateCameraSnapshot(std::make_unique<Render::Texture2D>(std::max(1, size.x), std::max(1, size.y), "camera-snapshot"));
}

void TalvexViewManager::CreateCameraSnapshot(std::unique_ptr<Render::Texture2D> texture) {
    fadeTexture = std::move(texture);
    // Makes the timers of earlier snapshots void. If a second snapshot comes 0.05 seconds after
    // the first, the first one's timer finds generation 2 instead of 1 and does nothing, and the
    // second still gets its full 0.1 seconds.
    const int generation = ++_snapshotGeneration;
    if (auto* image = dynamic_cast<UI::Image*>(FadeImage()); image && fadeTexture) {
        // The image gets a handle only; fadeTexture remains the owner and has to keep the texture
        // until the fade is over.
        image->userData = Engine::Handle<Render::Texture2D>(fadeTexture.get());
        image->SetImageSize(glm::vec2(fadeTexture->Width(), fadeTexture->Height()));
        image->Style().SetDisplay(UI::Display::Flex);
        image->AddToClassList("show");
    }
    Engine::Handle<TalvexViewManager> self(this);
    TalvexUtils::DelayedAction(SnapshotShowTime, [self, generation] {
        if (self && self->_snapshotGeneration == generation) self->FadeCameraSnapshot();
    });
}

void TalvexViewManager::FadeCameraSnapshot() {
    // Removing the class begins the fade; the image stays displayed and the texture stays alive
    // until the timer below, since both are still needed while it fades.
    if (UI::Element* image = FadeImage()) image->RemoveFromClassList("show");
    const int generation = _snapshotGeneration;
    Engine::Handle<TalvexViewManager> self(this);
    TalvexUtils::DelayedAction(SnapshotFadeTime, [self, generation] {
        // A snapshot taken during the fade has raised the generation. Going on would hide the new
        // image and free its texture.
        if (!self || self->_snapshotGeneration != generation) return;
        if (auto* image = dynamic_cast<UI::Image*>(self->FadeImage())) {
            image->Style().SetDisplay(UI::Display::None);
            image->userData.reset();
            image->SetImageSize(glm::vec2(0.0f));
        }
        // Released last, after the image has been hidden and has given up its handle.
        self->fadeTexture.reset();
    });
}

}  // namespace Talvex::Views
