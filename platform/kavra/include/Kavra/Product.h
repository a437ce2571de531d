#pragma once
// A product and its variant table, read from content/Products/<product>.json:
//
//   {
//     "$type": "ProductAsset",
//     "id": "talvex-ev",                         // product id
//     "name": "Talvex EV",                       // display name
//     "model": {"$ref": "Templates/TalvexEV"},   // object template spawned as the product
//     "targetGroups": {                          // named lists of target paths
//       "paint": ["Body", "Body/DoorFrontLeft"]
//     },
//     "featureSets": [
//       {
//         "code": "color",                       // feature-set code
//         "name": "Paint",
//         "exclusive": true,                     // one variant shown at a time (default)
//         "features": [
//           {
//             "code": "color-c04",               // variant code, the system's feature id
//             "name": "Midnight Blue",
//             "thumbnail": "Images/Thumbnails/color-c04.png",
//             "actions": [                       // run when the variant is shown
//               {"$type": "SetMaterialColor", "targets": ["@paint"], "property": "_BaseColor", "value": "#1a3c6e"}
//             ],
//             "deselectActions": []              // run when it stops being shown
//           }
//         ]
//       }
//     ]
//   }
//
// The scene actions are listed in SceneActions.h. A target "@name" stands for
// the paths of the target group of that name, in its place; groups are resolved
// once, as the product is read, so an action's Targets hold paths only. A name
// no group has is one content error, and that action applies to no target.
// Codes are unique across the table; should one repeat, the first occurrence is
// the one found.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Asset.h"
#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Kavra/SceneActions.h"

namespace Engine {
class GameObject;
struct ReadContext;
}

namespace Kavra {

// One variant of the product.
struct Feature {
    std::string Code;
    std::string Name;
    std::string Thumbnail;  // content path of the thumbnail image, may be empty
    std::vector<std::unique_ptr<SceneAction>> Actions;
    std::vector<std::unique_ptr<SceneAction>> DeselectActions;

    template <class V>
    void Visit(V& v) {
        v("code", Code);
        v("name", Name);
        v("thumbnail", Thumbnail);
        v("actions", Actions);
        v("deselectActions", DeselectActions);
    }
};

struct FeatureSet {
    std::string Code;
    std::string Name;
    bool Exclusive = true;
    std::vector<Feature> Features;

    template <class V>
    void Visit(V& v) {
        v("code", Code);
        v("name", Name);
        v("exclusive", Exclusive);
        v("features", Features);
    }
};

struct VariantTable {
    std::vector<FeatureSet> FeatureSets;

    const FeatureSet* FindFeatureSet(std::string_view code) const;
    const Feature* FindFeature(std::string_view code) const;
    // The set holding this feature (by address), or null for a feature of another table.
    const FeatureSet* SetOf(const Feature& feature) const;
};

class ProductAsset : public Engine::Asset {
public:
    std::string Id;
    std::string Name;
    Engine::Handle<Engine::GameObject> Model;
    std::map<std::string, std::vector<std::string>> TargetGroups;
    VariantTable Table;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("id", Id);
        v("name", Name);
        v("model", Model);
        v("targetGroups", TargetGroups);
        v("featureSets", Table.FeatureSets);
        if constexpr (requires { V::IsReading; }) {
            if constexpr (V::IsReading) ResolveTargetGroups(v.Context(), v.Path());
        }
    }

    // Replaces every "@name" target of the table's actions by the paths of that
    // group; `path` is where the product sits in its file, for error lines.
    void ResolveTargetGroups(Engine::ReadContext& context, const std::string& path);
};

// The product spawned in the scene: sits on the root of the product's object
// tree and records which variants are shown.
class Product : public Engine::Component {
public:
    explicit Product(ProductAsset& definition);

    ProductAsset* Definition() const { return definition_.Get(); }
    const std::string& Id() const;
    const VariantTable& Table() const;

    bool IsShown(const Feature& feature) const;
    bool IsShown(std::string_view code) const;
    // Shown variants in table order.
    std::vector<const Feature*> ShownVariants() const;

    // Hides `deselect`, then shows `select` in order: a shown variant of an
    // exclusive set is hidden first. Showing a shown variant runs its actions again.
    void ChangeConfiguration(const std::vector<const Feature*>& select, const std::vector<const Feature*>& deselect);

private:
    void Show(const Feature& feature);
    void Hide(const Feature& feature);
    void Run(const std::vector<std::unique_ptr<SceneAction>>& actions, const Feature& feature);

    Engine::Handle<ProductAsset> definition_;
    std::vector<const Feature*> shown_;
};

}  // namespace Kavra
