#pragma once
// Subscriptions of component assets to the configuration's and the prices' notifications. A
// component asset outlives the scene it was set up in, and the configuration's events outlive
// the scene too: each subscription first takes out the one an earlier set-up made, so a
// component set up again after a reload still reacts once per change.
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "configuration/TalvexConfigurationManager.h"
#include "pricing/TalvexPricingManager.h"

namespace Talvex::UIComponents {

template <class C>
void SubscribeConfigurationChanged(C* component, void (C::*member)()) {
    auto& event = Configuration::TalvexConfigurationManager::ConfigurationChanged;
    const auto key = Engine::EventKey::Of(component, member);
    event.Remove(key);
    Engine::Handle<C> self(component);
    event.Add(key, [self, member](const Configuration::FeatureInfosSet&, const Configuration::FeatureInfosSet&) {
        if (C* c = self.Get()) (c->*member)();
    });
}

template <class C>
void SubscribeModificationStatesChanged(C* component, void (C::*member)()) {
    auto& event = Configuration::TalvexConfigurationManager::ModificationStatesChanged;
    const auto key = Engine::EventKey::Of(component, member);
    event.Remove(key);
    Engine::Handle<C> self(component);
    event.Add(key, [self, member] {
        if (C* c = self.Get()) (c->*member)();
    });
}

// The pricing manager's event lives with its scene; without a pricing manager there is nothing
// to listen to.
template <class C>
void SubscribeMonthlyPriceChanged(C* component, void (C::*member)(double)) {
    auto* pricing = Pricing::TalvexPricingManager::Instance();
    if (!pricing) return;
    const auto key = Engine::EventKey::Of(component, member);
    pricing->MonthlyPriceChanged.Remove(key);
    Engine::Handle<C> self(component);
    pricing->MonthlyPriceChanged.Add(key, [self, member](double price) {
        if (C* c = self.Get()) (c->*member)(price);
    });
}

}  // namespace Talvex::UIComponents
