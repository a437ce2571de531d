#pragma once
// The only gateway to the product-configuration framework: the configurator,
// its current product and variant table, variant thumbnails and the staging
// environments.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Routine.h"
#include "Kavra/Configurator.h"
#include "Kavra/Product.h"
#include "Kavra/Staging.h"
#include "Kavra/VariantDisplay.h"
#include "Render/Texture2D.h"
#include "core/ViewMap.h"

namespace Talvex {

class KavraUtils {
public:
    static Kavra::Configurator* ConfiguratorInstance();
    static Kavra::Product* CurrentProduct();
    // The parent of the product's scene object; content is placed relative to it.
    static Engine::Transform* SpawnPointTransform();
    static Kavra::RuntimeConfiguratorData* RuntimeConfiguratorData();

    // Caches the framework's feature sets, features and environments (ends without waiting).
    static Engine::Routine Init();

    // Maps the ids to framework features, dropping ids the framework does not know,
    // and asks the framework to change the current configuration.
    static void ChangeConfiguration(const std::vector<std::string>& selectedIds,
                                    const std::vector<std::string>& deselectedIds);
    // The same for any feature values that carry their id as `uid`.
    template <class Infos>
    static void ChangeConfiguration(const std::vector<Infos>& selected, const std::vector<Infos>& deselected) {
        ChangeConfiguration(Uids(selected), Uids(deselected));
    }

    static bool TryGetKavraFeature(const std::string& uid, const Kavra::Feature*& feature);
    // A hint for walks over many features: `uid` is looked up soon.
    static void PrefetchKavraFeature(std::string_view uid);
    // Blocks until the framework has the variant's display information.
    static bool TryGetFeatureTexture(const std::string& featureId, Render::Texture2D*& thumbnail);

    static const Kavra::StagingElement* GetEnvironmentElementByName(const std::string& name);
    // Loads the environment unless the staging manager is busy.
    static void SelectEnvironment(const Kavra::StagingElement& element);
    static void SelectEnvByName(const std::string& code);

    // By code; looked up once per feature at every start-up, so in a flat table whose keys view
    // the codes of the product's table, which outlives the entries as the pointers beside them do.
    template <class T>
    using ByCode = ViewMap<T>;

    static const ByCode<const Kavra::FeatureSet*>& KavraFeatureSets();
    static const ByCode<const Kavra::Feature*>& KavraFeatures();
    static const std::map<std::string, std::string>& EnvironmentNames();

private:
    template <class Infos>
    static std::vector<std::string> Uids(const std::vector<Infos>& infos) {
        std::vector<std::string> out;
        out.reserve(infos.size());
        for (const auto& i : infos) out.push_back(std::string(i.uid));
        return out;
    }
};

}  // namespace Talvex
