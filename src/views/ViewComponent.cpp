/*
 * Prepares a view component and connects it to its view and to configuration changes. Init walks
 * the setups, initialises those that fit the current interaction mode, drops the rest and then
 * subscribes. SelectIndex later chooses among the kept setups by the screen's current keys, so
 * Init has to run first.
 */
#include "views/ViewComponent.h"

#include <string>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "configuration/TalvexConfigurationManager.h"

namespace Talvex::Views {

Engine::Routine ViewComponentBase::Init(TalvexView& view) {
    _talvexView = &view;
    const InteractionMode current = CurrentSetupKeys().InteractionMode;
    const std::string owner = GetGameObject()->Name();
    // Holds positions in the full list, since KeepSetups picks by index: if setups 0 and 2 of
    // three fit, it holds 0 and 2, and they become 0 and 1.
    std::vector<std::size_t> kept;
    // Copied first: a setup's Init may wait, and the list is only replaced at the end.
    std::vector<Engine::Handle<SetupViewComponentSO>> setups;
    for (std::size_t i = 0; i < SetupCount(); ++i) setups.emplace_back(SetupAt(i));
    for (std::size_t i = 0; i < setups.size(); ++i) {
        SetupViewComponentSO* setup = setups[i].Get();
        if (!setup) {
            Engine::Log::Warning("View '" + owner + "': setup " + std::to_string(i) + " of " +
                                 Engine::DemangledName(typeid(*this)) + " is empty; skipped");
            continue;
        }
        if (!AppliesToInteraction(*setup, current)) continue;
        co_await setup->Init(view);
        kept.push_back(i);
    }
    KeepSetups(kept);

    // The callbacks hold a handle and test it, so an event that arrives after this component is
    // destroyed does nothing.
    Engine::Handle<ViewComponentBase> self(this);
    view.Activated.Add(Engine::EventKey::Of(this, &ViewComponentBase::OnViewActivated),
                       [self](const TalvexViewSO* oldView, const TalvexViewSO* newView) {
                           if (self) self->OnViewActivated(oldView, newView);
                       });
    view.Deactivated.Add(Engine::EventKey::Of(this, &ViewComponentBase::OnViewDeactivated),
                         [self](const TalvexViewSO* oldView, const TalvexViewSO* newView) {
                             if (self) self->OnViewDeactivated(oldView, newView);
                         });
    Configuration::TalvexConfigurationManager::ConfigurationChanged.Add(
        Engine::EventKey::Of(this, &ViewComponentBase::OnConfigurationChanged),
        [self](const Configuration::FeatureInfosSet& selected, const Configuration::FeatureInfosSet& deselected) {
            if (self) self->OnConfigurationChanged(selected, deselected);
        });
}

// The configuration event is static and outlives any view, so its subscription is removed here,
// with the same key Init used.
void ViewComponentBase::OnDestroy() {
    Configuration::TalvexConfigurationManager::ConfigurationChanged.Remove(
        Engine::EventKey::Of(this, &ViewComponentBase::OnConfigurationChanged));
}

void ViewComponentBase::OnConfigurationChanged(const Configuration::FeatureInfosSet&, const Configuration::FeatureInfosSet&) {}
void ViewComponentBase::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {}
void ViewComponentBase::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {}

int ViewComponentBase::SelectIndex() const {
    // Keeps the order and length of the component's own list, because Select uses the returned
    // index on that list. An empty list gives no warning.
    std::vector<const SetupViewComponentSO*> setups;
    for (std::size_t i = 0; i < SetupCount(); ++i) setups.push_back(SetupAt(i));
    const SetupKeys keys = CurrentSetupKeys();
    const int index = SelectSetup(setups.data(), setups.size(), keys);
    if (index < 0 && !setups.empty())
        Engine::Log::Warning("View '" + GetGameObject()->Name() + "': no setup of " + Engine::DemangledName(typeid(*this)) +
                             " fits width " + std::string(Engine::EnumName(keys.WidthState)) + ", " +
                             std::string(Engine::EnumName(keys.InteractionMode)) + ", " +
                             std::string(Engine::EnumName(keys.AlternateMode)) + "; it does nothing here");
    return index;
}

}  // namespace Talvex::Views
