/*
 * Keeps one process-wide snapshot of the product framework (configurator, product, variant table
 * and staging environments) and answers lookups from it. Init fills the snapshot; before that,
 * lookups find nothing and ChangeConfiguration only logs an error. Configuration changes turn ids
 * into framework features through the same index that serves the lookups. The indexes hold
 * pointers, not copies, so they must be rebuilt by Init when the product or its table is replaced.
 */
#include "core/KavraUtils.h"

#include "Engine/Log.h"
#include "Engine/Statics.h"
#include "core/TalvexBootstrap.h"

namespace Talvex {

namespace {
struct KavraState {
    Engine::Handle<Kavra::Configurator> configurator;
    Engine::Handle<Kavra::Product> product;
    Engine::Handle<Engine::GameObject> spawnPoint;
    std::unique_ptr<Kavra::RuntimeConfiguratorData> runtimeData;
    KavraUtils::ByCode<const Kavra::FeatureSet*> featureSets;
    KavraUtils::ByCode<const Kavra::Feature*> features;
    std::map<std::string, std::string> environmentNames;                       // element id -> display name
    std::map<std::string, const Kavra::StagingElement*> environmentElements;  // display name -> element
};
// The reset is registered once, on the first call. It assigns a fresh state to the same object, so
// references from S() survive it, but pointers to entries of the maps do not.
KavraState& S() {
    static KavraState s;
    static bool registered = (Engine::Statics::Register([] { s = KavraState{}; }), true);
    (void)registered;
    return s;
}

}  // namespace

Kavra::Configurator* KavraUtils::ConfiguratorInstance() { return S().configurator.Get(); }
Kavra::Product* KavraUtils::CurrentProduct() { return S().product.Get(); }
Engine::Transform* KavraUtils::SpawnPointTransform() {
    auto* g = S().spawnPoint.Get();
    return g ? &g->GetTransform() : nullptr;
}
Kavra::RuntimeConfiguratorData* KavraUtils::RuntimeConfiguratorData() { return S().runtimeData.get(); }

Engine::Routine KavraUtils::Init() {
    auto& s = S();
    s.configurator = Kavra::Configurator::Instance();
    s.product = s.configurator ? s.configurator->CurrentProduct() : nullptr;
    s.spawnPoint = s.product ? s.product->GetGameObject()->Parent() : nullptr;

    s.featureSets.clear();
    s.features.clear();
    if (s.product) {
        // Counts repeated sets too, so the reservation is an upper bound: sets of 3 and 2 features
        // plus a repeat of the first reserve 8 for at most 5 entries.
        std::size_t count = 0;
        for (const Kavra::FeatureSet& set : s.product->Table().FeatureSets) count += set.Features.size();
        s.features.reserve(count);
        for (const Kavra::FeatureSet& set : s.product->Table().FeatureSets) {
            if (!s.featureSets.try_emplace(set.Code, &set).second) continue;  // distinct sets, first one wins
            // A feature code found in two different sets keeps the feature of the earlier set.
            for (const Kavra::Feature& f : set.Features) s.features.try_emplace(f.Code, &f);
        }
    }

    s.environmentNames.clear();
    s.environmentElements.clear();
    if (auto* staging = Kavra::StagingManager::Instance()) {
        for (const Kavra::StagingElement& e : staging->Environments()) {
            s.environmentNames[e.ElementId] = e.DisplayName();
            // Two elements may share a display name: both ids then get their name above, but
            // emplace keeps the first element for lookups by name.
            s.environmentElements.emplace(e.DisplayName(), &e);
        }
    }

    s.runtimeData = s.configurator ? std::make_unique<Kavra::RuntimeConfiguratorData>(*s.configurator) : nullptr;
    co_return;
}

void KavraUtils::ChangeConfiguration(const std::vector<std::string>& selectedIds,
                                     const std::vector<std::string>& deselectedIds) {
    auto* configurator = ConfiguratorInstance();
    if (!configurator) {
        Engine::Log::Error("KavraUtils.ChangeConfiguration: no configurator");
        return;
    }
    auto map = [](const std::vector<std::string>& ids) {
        std::vector<const Kavra::Feature*> out;
        for (const auto& id : ids) {
            const Kavra::Feature* f = nullptr;
            // Ids without a framework feature are left out and the rest still go through: three
            // ids with one unknown give two features.
            if (TryGetKavraFeature(id, f)) out.push_back(f);
        }
        return out;
    };
    configurator->ChangeConfiguration(map(selectedIds), map(deselectedIds));
}

bool KavraUtils::TryGetKavraFeature(const std::string& uid, const Kavra::Feature*& feature) {
    const auto* found = S().features.find(uid);
    feature = found ? *found : nullptr;
    return feature != nullptr;
}

void KavraUtils::PrefetchKavraFeature(std::string_view uid) { S().features.prefetch(uid); }

// False means an unknown feature or no runtime data; the thumbnail can still be null when the
// result is true.
bool KavraUtils::TryGetFeatureTexture(const std::string& featureId, Render::Texture2D*& thumbnail) {
    thumbnail = nullptr;
    const Kavra::Feature* feature = nullptr;
    if (!TryGetKavraFeature(featureId, feature) || !S().runtimeData) return false;
    // A variant without an image has nothing to wait for.
    if (feature->Thumbnail.empty()) return true;
    // The task's result is taken here, so the thumbnail is filled in before the call returns.
    auto task = Kavra::VariantDisplayData(*feature, *S().runtimeData).GetDisplayInfoAsync();
    thumbnail = task.Get().Thumbnail;
    return true;
}

const Kavra::StagingElement* KavraUtils::GetEnvironmentElementByName(const std::string& name) {
    auto it = S().environmentElements.find(name);
    return it == S().environmentElements.end() ? nullptr : it->second;
}

void KavraUtils::SelectEnvironment(const Kavra::StagingElement& element) {
    auto* staging = Kavra::StagingManager::Instance();
    // A request made while the staging manager is busy is dropped, not queued.
    if (!staging || staging->IsBusy()) return;
    staging->LoadEnvironment(element);
}

// The argument is matched against display names, not element ids; an unknown name changes nothing.
void KavraUtils::SelectEnvByName(const std::string& code) {
    if (const auto* element = GetEnvironmentElementByName(code)) SelectEnvironment(*element);
}

const KavraUtils::ByCode<const Kavra::FeatureSet*>& KavraUtils::KavraFeatureSets() { return S().featureSets; }
const KavraUtils::ByCode<const Kavra::Feature*>& KavraUtils::KavraFeatures() { return S().features; }
const std::map<std::string, std::string>& KavraUtils::EnvironmentNames() { return S().environmentNames; }

}  // namespace Talvex
