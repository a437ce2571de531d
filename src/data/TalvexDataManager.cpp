/*
 * Turns the host's JSON into one immutable document and serves it through lookup maps whose keys
 * and records point into that document. A first load and a language change both pass through
 * ReadDocument, which can refuse the text while the current document is still untouched, and then
 * Adopt, which swaps the document, rebuilds the maps and raises the waiting callbacks. The
 * language change is a routine that leaves certain views, adopts the new document, has
 * configuration and prices reloaded, waits for the configuration-changed event and then returns to
 * a main view. Before the first load the maps are empty, so lookups miss and the simple getters
 * give empty texts or false.
 */
#include "data/TalvexDataManager.h"

#include <array>

#include "Culture/CultureInfo.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "core/RoutineRunner.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexConstants.h"
#include "core/TalvexViewSO.h"
#include "data/PriceText.h"
#include "data/TalvexDataReader.h"

namespace Talvex::Data {

// Both events are static, so callbacks can be registered before a manager instance exists and do
// not belong to a particular one.
Engine::StaticEvent<const TalvexData&> TalvexDataManager::_postDataLoadedActions;
Engine::StaticEvent<> TalvexDataManager::_PostInitNewAction;

namespace {

const std::string kBuiltInDefaults[] = {"trim-t4", "interior-eco-i1", "wheels-w4", "color-c04"};

// Price texts are the host's; a long one is cut in the log line.
std::string Shown(const std::string& text) {
    // A text of 40 characters or fewer is shown whole; one of 41 becomes its first 40 plus "...",
    // 43 in all.
    return Engine::Log::HostText(text.size() <= 40 ? text : text.substr(0, 40) + "...");
}

// `treatment` completes the sentence with what the caller does about the bad price, since a bad
// default price and a bad rule price are handled differently.
void LogBadPrice(const std::string& featureID, const std::string& text, const std::string& treatment) {
    Engine::Log::Error("Data document: the price '" + Shown(text) + "' of '" + Engine::Log::HostText(featureID) +
                       "' is not an amount; " + treatment);
}

std::string ViewName(const Views::TalvexViewSO* view) { return view != nullptr ? view->Name() : std::string(); }

}  // namespace

Engine::Routine TalvexDataManager::Init() {
    // The flag keeps a repeated Init from subscribing twice. The handler captures `this`, so the
    // subscription has to be removed before the manager goes away; OnDestroy does that with the
    // same key.
    if (auto* configuration = Engine::Services::Get<IConfigurationEvents>(); configuration && !_subscribed) {
        configuration->SubscribeConfigurationChanged(Engine::EventKey::Of(this, &TalvexDataManager::OnConfigurationChanged),
                                                     [this] { OnConfigurationChanged(); });
        _subscribed = true;
    }
    // Nothing is awaited here; the co_return is what makes this function a coroutine and so gives
    // it a Routine to return.
    co_return;
}

void TalvexDataManager::OnDestroy() {
    if (auto* configuration = Engine::Services::Find<IConfigurationEvents>(); configuration && _subscribed) {
        configuration->UnsubscribeConfigurationChanged(Engine::EventKey::Of(this, &TalvexDataManager::OnConfigurationChanged));
    }
    _subscribed = false;
}

// Ends the second wait of LanguageChange, which clears the flag before it asks for the reload.
void TalvexDataManager::OnConfigurationChanged() { isConfigurationLoaded = true; }

std::optional<TalvexData> TalvexDataManager::ReadDocument(std::string_view json, const char* operation) {
    auto result = ParseTalvexData(json);
    if (!result.Ok()) {
        // The reader quotes the document's own names and values.
        Engine::Log::Error(std::string(operation) + ": data document rejected " +
                           Engine::Log::HostText(result.error.ToString()));
        return std::nullopt;
    }
    // Without feature sets there is nothing to configure: such a document (an empty object, a
    // session alone) would only empty the configurator.
    if (result.value->content.configurator.configuration.empty()) {
        Engine::Log::Error(std::string(operation) +
                           ": data document rejected: it has no feature sets (/content/configurator/configuration)");
        return std::nullopt;
    }
    // `value` is a member of a local, which a plain return would copy; the explicit move hands
    // over the document without copying its records.
    return std::move(result.value);
}

bool TalvexDataManager::InitData(std::string_view json) {
    // Read before anything is cleared: a rejected document leaves the last good one in service.
    auto data = ReadDocument(json, "InitData");
    if (!data) return false;
    Adopt(std::move(*data));
    return true;
}

void TalvexDataManager::Adopt(TalvexData&& document) {
    // The map keys are views into the old document's texts, so the maps are emptied while that
    // document is still held. InitCaches reads `Data`, so it can only run after the assignment.
    ClearCaches();
    Data = std::make_shared<const TalvexData>(std::move(document));
    InitCaches();
    // Set only once the caches are filled, because PostDataLoaded runs actions at once when it
    // sees this flag, and those actions may do lookups. The local copy of the pointer below keeps
    // the document alive through the callbacks even if one of them causes `Data` to be replaced.
    IsLoaded = true;
    // Queued callbacks run exactly once; one of them may queue another for the next document.
    auto data = Data;
    _postDataLoadedActions.Raise(*data);
    _postDataLoadedActions.Clear();
}

void TalvexDataManager::PostDataLoaded(std::function<void(const TalvexData&)> action) {
    if (!action) return;
    if (const auto* manager = Instance(); manager != nullptr && manager->IsLoaded && manager->Data) {
        // Holding a copy of the pointer keeps the reference passed to the action valid even if the
        // action leads to another document being adopted.
        auto data = manager->Data;
        action(*data);
        return;
    }
    // The counter gives each queued action a key of its own, since all of them share the same tag
    // address.
    static std::size_t sequence = 0;
    _postDataLoadedActions.Add(Engine::EventKey::Tag(&_postDataLoadedActions, ++sequence), std::move(action));
}

void TalvexDataManager::ClearCaches() {
    _featureSetDataDictionary.clear();
    _featureDataDictionary.clear();
    _DefualtfeatureDictionary.clear();
    _priceDictionary.clear();
    _contentOrder.clear();
    _contentDictionary.clear();
    _localization.clear();
}

void TalvexDataManager::InitCaches() {
    const TalvexData& data = *Data;
    const Data_Configurator& configurator = data.content.configurator;

    // Counted first so that the maps can be sized once. The totals are upper bounds, because
    // duplicate ids and absent labels take no entry. With 2 interactions, 10 features and 3
    // feature sets, the label count starts at 4 + 20 + 3 = 27 before the UI areas are added.
    std::size_t features = 0;
    for (const Data_FeatureSet& set : configurator.configuration) features += set.features.size();
    _featureSetDataDictionary.reserve(configurator.configuration.size());
    _featureDataDictionary.reserve(features);
    _priceDictionary.reserve(data.session.prices.featurePrices.size());
    _contentDictionary.reserve(configurator.contents.size());
    _contentOrder.reserve(configurator.contents.size());
    const Data_UI& ui = configurator.ui;
    const std::array<const std::vector<Data_Label>*, 16> areas = {
        &ui.ruleReasons, &ui.prompts, &ui.reset, &ui.tutorial, &ui.summary, &ui.splashscreen,
        &ui.landscape, &ui.ar, &ui.cursors, &ui.environments, &ui.envSelection, &ui.share,
        &ui.photo, &ui.views, &ui.hotspots, &ui.toggleHotspots};
    std::size_t labels = configurator.interactions.size() * 2 + features * 2 + configurator.configuration.size();
    for (const auto* area : areas) labels += area->size();
    _localization.reserve(labels);

    for (const Data_FeatureSet& set : configurator.configuration) {
        // try_emplace keeps the first record of a repeated id, here and in the other maps. The
        // stored pointers lead into vectors of the document, which stay put because the document
        // is const once adopted.
        _featureSetDataDictionary.try_emplace(set.type, &set);
        for (const Data_Feature& feature : set.features) _featureDataDictionary.try_emplace(feature.uid, &feature);
    }

    // A default configuration without its package or accessory list is dropped as a whole.
    std::vector<std::string> defaults;
    // Three outcomes: no `defaults` record selects the built-in ids; a record with both lists
    // gives trim, interior, wheels, colour, accessories, then packages; a record lacking either
    // list leaves the configuration empty. An empty list counts as present.
    if (const auto& d = configurator.defaults) {
        if (d->packages && d->accessories) {
            defaults = {d->trim, d->interior, d->wheels, d->color};
            defaults.insert(defaults.end(), d->accessories->begin(), d->accessories->end());
            defaults.insert(defaults.end(), d->packages->begin(), d->packages->end());
        }
    } else {
        defaults.assign(std::begin(kBuiltInDefaults), std::end(kBuiltInDefaults));
    }
    for (std::string& id : defaults) {
        // An empty id names no feature.
        if (id.empty()) continue;
        // A repeated id keeps its first position, so the order built above survives. The linear
        // search runs before the move, while `id` still holds its text.
        if (std::find(_DefualtfeatureDictionary.begin(), _DefualtfeatureDictionary.end(), id) ==
            _DefualtfeatureDictionary.end()) {
            _DefualtfeatureDictionary.push_back(std::move(id));
        }
    }

    const Culture::CultureInfo& culture = Culture::CultureInfo::Get(data.session.user.locale);
    for (const Data_FeaturePrice& entry : data.session.prices.featurePrices) {
        // The first entry of a feature is its price; the entry is filled where it lies.
        const auto [slot, added] = _priceDictionary.try_emplace(entry.uid);
        // A second entry for the same feature is skipped whole, its rules included.
        if (!added) continue;
        FeaturePrice& price = *slot;
        // On failure ParsePrice has already set the default price to 0, and the entry stays in the
        // map, so a lookup still succeeds and the rules below are still read. A bad rule is
        // dropped instead, because a kept 0 would act as a real conditional price.
        if (!ParsePrice(culture, entry.price, price.defaultPrice)) LogBadPrice(entry.uid, entry.price, "it is priced as missing");
        for (const Data_FeaturePriceRule& rule : entry.rules) {
            double value = 0;
            if (ParsePrice(culture, rule.price, value)) price.rules.push_back({rule.uid, value});
            else LogBadPrice(entry.uid, rule.price, "its price with '" + rule.uid + "' is left out");
        }
    }

    for (const Data_Content& content : configurator.contents) {
        if (_contentDictionary.try_emplace(content.contentId, &content).second) _contentOrder.push_back(&content);
    }

    // Labels in the order the document's fields stand: the UI areas, the interactions, then each
    // feature set's name before its features' names and button labels. An absent label (no id,
    // no text) is not a label.
    auto add = [this](const Data_Label& label) {
        // A label with an id but no text is kept, so its lookup succeeds with an empty string
        // instead of giving back the key.
        if (label.id.empty() && label.value.empty()) return;
        _localization.try_emplace(label.id, label.value);
    };
    for (const auto* area : areas) {
        for (const Data_Label& label : *area) add(label);
    }
    for (const Data_Interaction& interaction : configurator.interactions) {
        add(interaction.display);
        add(interaction.prompt);
    }
    for (const Data_FeatureSet& set : configurator.configuration) {
        add(set.displayName);
        for (const Data_Feature& feature : set.features) {
            add(feature.displayName);
            add(feature.buttonLabel);
        }
    }
}

bool TalvexDataManager::TryGetFeatureSetData(std::string_view uid,
                                             std::shared_ptr<const Data_FeatureSet>& data) const {
    if (const auto* set = _featureSetDataDictionary.find(uid)) {
        // Share builds an aliasing pointer: it points at the record but owns the whole document,
        // so a caller holding one feature set keeps all of the document's texts alive.
        data = Share(*set);
        return true;
    }
    data.reset();
    return false;
}

bool TalvexDataManager::TryGetFeatureData(std::string_view uid, std::shared_ptr<const Data_Feature>& data) const {
    if (const auto* feature = _featureDataDictionary.find(uid)) {
        data = Share(*feature);
        return true;
    }
    // The placeholder is allocated for each miss and owned by the caller alone. Callers can read
    // it without a null check, and `hide` marks it as not to be shown.
    auto placeholder = std::make_shared<Data_Feature>();
    placeholder->hide = true;
    data = std::move(placeholder);
    return false;
}

bool TalvexDataManager::TryGetContent(std::string_view contentId, std::shared_ptr<const Data_Content>& content) const {
    if (const auto* found = _contentDictionary.find(contentId)) {
        content = Share(*found);
        return true;
    }
    content.reset();
    return false;
}

std::vector<std::shared_ptr<const Data_Content>> TalvexDataManager::GetAllContents() const {
    std::vector<std::shared_ptr<const Data_Content>> all;
    all.reserve(_contentOrder.size());
    for (const Data_Content* content : _contentOrder) all.push_back(Share(content));
    return all;
}

bool TalvexDataManager::TryGetFeaturePrice(std::string_view featureID, FeaturePrice& price) const {
    if (const auto* found = _priceDictionary.find(featureID)) {
        price = *found;
        return true;
    }
    // Resets the caller's variable, so a price left from an earlier lookup cannot be taken for
    // this feature's.
    price = FeaturePrice{};
    return false;
}

bool TalvexDataManager::TryGetLocalizedString(std::string_view key, std::string& text) const {
    if (const auto* found = _localization.find(key)) {
        text.assign(*found);
        return true;
    }
    text.assign(key);
    return false;
}

std::string TalvexDataManager::GetThemeId() const { return Data ? Data->session.themeId : std::string(); }
std::string TalvexDataManager::GetLocale() const { return Data ? Data->session.user.locale : std::string(); }
// The document carries this flag as text, compared exactly: "true" hides the price, while "True",
// "1" or an absent value does not.
bool TalvexDataManager::IsHideMonthlyPrice() const { return Data && Data->session.prices.hideMonthlyPrice == "true"; }
bool TalvexDataManager::IsHideTotalPrice() const { return Data && Data->session.prices.hideTotalPrice == "true"; }
bool TalvexDataManager::DoShowTutorial() const { return Data && Data->session.user.doShowTutorial; }
bool TalvexDataManager::showMonthlyPaymentAsLink() const {
    return Data && Data->session.prices.showMonthlyPaymentAsLink;
}
bool TalvexDataManager::isOrderFlow() const { return Data && Data->session.user.flow == "ORDER"; }

void TalvexDataManager::InitNewLocale(std::string_view json) {
    // Read first: a rejected document starts no change and the last good one stays in service.
    auto data = ReadDocument(json, "InitNewLocale");
    if (!data) return;
    auto* runner = RoutineRunner::Instance();
    if (runner == nullptr) {
        Engine::Log::Error("InitNewLocale: no routine runner to run the language change on");
        return;
    }
    // The routine outlives this call and the `json` view, so it receives the parsed document
    // through an owning pointer that stays in its frame across the waits.
    runner->StartRoutine(LanguageChange(std::make_shared<TalvexData>(std::move(*data))));
}

// Runs on the routine runner; the manager is looked up at every step because the scene (and the
// manager with it) may go away while the change waits.
Engine::Routine TalvexDataManager::LanguageChange(std::shared_ptr<TalvexData> document) {
    auto currentViewName = [] {
        auto* views = Engine::Services::Find<IViewNavigation>();
        return views ? ViewName(views->CurrentView()) : std::string();
    };

    const std::string current = currentViewName();
    // The summary is matched by its full name, content views by a part of it, so "view-content-a"
    // would match too. The wait below checks only for the summary; with no navigation service the
    // name is empty and the wait passes at once.
    if (current == "view-summary" || current.find("view-content") != std::string::npos) {
        if (auto* views = Engine::Services::Get<IViewNavigation>()) views->GoToPreviousView();
    }
    co_await Engine::WaitUntil([&] { return currentViewName() != "view-summary"; });

    TalvexDataManager* manager = Instance();
    if (manager == nullptr) co_return;
    // Cleared before the reload is requested: if the changed event arrives during the reload
    // calls, clearing afterwards would erase it and the wait below might not end.
    manager->isConfigurationLoaded = false;
    manager->Adopt(std::move(*document));

    ReloadConfigurationAndPrices();
    co_await Engine::WaitUntil([] {
        const auto* m = Instance();
        // A vanished manager also ends the wait; otherwise the routine would keep waiting for a
        // flag that can no longer be set. The null check after it then stops the change.
        return m == nullptr || m->isConfigurationLoaded;
    });
    manager = Instance();
    if (manager == nullptr) co_return;

    _PostInitNewAction.Raise();
    Engine::Resources::UnloadUnusedAssets();
    ReturnToMainView(manager->isOrderFlow());
    co_await Engine::WaitForSeconds(0.1);

    if (auto* host = Engine::Services::Get<IConfigurationRequester>()) host->RequestConfiguration();
}

void TalvexDataManager::ReloadConfigurationAndPrices() {
    auto* configuration = Engine::Services::Get<IConfigurationReload>();
    if (configuration) {
        // Runs after Adopt, so that the new document is what gets loaded. The default
        // configuration is applied last, once sets, features and dependencies are reloaded and
        // prices reset.
        configuration->LoadFeatureSets();
        configuration->LoadFeatures();
        configuration->LoadDependencies();
    }
    if (auto* pricing = Engine::Services::Get<IPriceReset>()) pricing->ResetPrices();
    if (configuration) configuration->LoadDefaultConfiguration();
}

void TalvexDataManager::ReturnToMainView(bool orderFlow) {
    auto* views = Engine::Services::Get<IViewNavigation>();
    const auto* constants = TalvexConstants::Constants();
    if (!views || !constants) return;
    const auto& named = constants->Views;
    Views::TalvexViewSO* next = nullptr;
    const auto* screen = Engine::Services::Find<IScreenOrientation>();
    // In landscape the first listed view is taken whatever the flow, and an empty list leaves the
    // current view in place. Without an orientation service the screen is treated as not
    // landscape, and the flow picks between the two main views.
    if (screen && screen->IsLandscape()) {
        if (!named.LandscapeModeViews.empty()) next = named.LandscapeModeViews.front().Get();
    } else {
        next = orderFlow ? named.OrderFlowMain.Get() : named.Main.Get();
    }
    if (next != nullptr) views->ChangeView(next);
}

}  // namespace Talvex::Data
