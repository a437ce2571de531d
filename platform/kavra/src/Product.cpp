/*
 * Turns a product's variant table into scene changes. Group names in action targets are expanded
 * in the asset first, so the actions applied later see the expanded names. A product then keeps a
 * list of pointers to the features now shown, and each configuration change updates that list and
 * applies the matching actions to the product's game object. Features are recognised by address,
 * so those pointers hold only while the table's vectors stay as they are.
 */
#include "Kavra/Product.h"

#include <algorithm>

#include "Engine/GameObject.h"
#include "Engine/Serialization.h"

namespace Kavra {

namespace {
constexpr char kGroupMark = '@';

bool IsGroup(const std::string& target) { return !target.empty() && target.front() == kGroupMark; }

// Expands the group names of one action's targets in place; `where` spells the
// action's JSON path, needed only for an error. An unknown name empties the whole
// list: a paint on some of its parts and not the others would look like a fault of
// the car, where no change at all points at the content.
template <class Where>
void ResolveTargets(SceneAction& action, const std::map<std::string, std::vector<std::string>>& groups,
                    Engine::ReadContext& context, const Where& where) {
    if (std::none_of(action.Targets.begin(), action.Targets.end(), IsGroup)) return;
    // Built apart from the action's own list, since the loop still holds references into that one.
    // With doors = {left, right}, the targets {hood, @doors} become {hood, left, right}.
    std::vector<std::string> resolved;
    bool broken = false;
    for (std::size_t i = 0; i < action.Targets.size(); ++i) {
        const std::string& target = action.Targets[i];
        if (!IsGroup(target)) {
            resolved.push_back(target);
            continue;
        }
        const std::string name = target.substr(1);
        auto group = groups.find(name);
        if (group == groups.end()) {
            context.Error(where() + ".targets[" + std::to_string(i) + "]",
                          "no target group '" + name + "' in \"targetGroups\"; the action applies to no target");
            // The loop goes on after an unknown name, so one pass reports each bad target of the
            // action.
            broken = true;
            continue;
        }
        // Members are copied as they stand: a member that itself starts with the mark is not
        // expanded again, duplicates stay, and an empty group adds nothing.
        resolved.insert(resolved.end(), group->second.begin(), group->second.end());
    }
    if (broken) resolved.clear();
    action.Targets = std::move(resolved);
}
}  // namespace

void ProductAsset::ResolveTargetGroups(Engine::ReadContext& context, const std::string& path) {
    for (std::size_t s = 0; s < Table.FeatureSets.size(); ++s) {
        std::vector<Feature>& features = Table.FeatureSets[s].Features;
        for (std::size_t f = 0; f < features.size(); ++f) {
            auto list = [&](std::vector<std::unique_ptr<SceneAction>>& actions, const char* name) {
                for (std::size_t a = 0; a < actions.size(); ++a) {
                    if (!actions[a]) continue;
                    // The path is put together only when an error asks for it, for example
                    // path.featureSets[0].features[2].actions[1].
                    ResolveTargets(*actions[a], TargetGroups, context, [&] {
                        return path + ".featureSets[" + std::to_string(s) + "].features[" + std::to_string(f) + "]." +
                               name + "[" + std::to_string(a) + "]";
                    });
                }
            };
            list(features[f].Actions, "actions");
            list(features[f].DeselectActions, "deselectActions");
        }
    }
}

const FeatureSet* VariantTable::FindFeatureSet(std::string_view code) const {
    for (const FeatureSet& set : FeatureSets)
        if (set.Code == code) return &set;
    return nullptr;
}

// Searches across the sets in table order; if two features share a code, the first one wins.
const Feature* VariantTable::FindFeature(std::string_view code) const {
    for (const FeatureSet& set : FeatureSets)
        for (const Feature& f : set.Features)
            if (f.Code == code) return &f;
    return nullptr;
}

// Compares addresses, not codes, so a copy of a feature belongs to no set.
const FeatureSet* VariantTable::SetOf(const Feature& feature) const {
    for (const FeatureSet& set : FeatureSets)
        for (const Feature& f : set.Features)
            if (&f == &feature) return &set;
    return nullptr;
}

Product::Product(ProductAsset& definition) : definition_(&definition) { SetName(definition.Id); }

const std::string& Product::Id() const {
    // Static, so the returned reference stays valid when there is no definition.
    static const std::string none;
    return definition_ ? definition_->Id : none;
}

const VariantTable& Product::Table() const {
    static const VariantTable empty;
    return definition_ ? definition_->Table : empty;
}

bool Product::IsShown(const Feature& feature) const {
    return std::find(shown_.begin(), shown_.end(), &feature) != shown_.end();
}

bool Product::IsShown(std::string_view code) const {
    const Feature* f = Table().FindFeature(code);
    return f && IsShown(*f);
}

// Walks the table instead of the shown list, so the result comes in table order, whatever the
// order of selection.
std::vector<const Feature*> Product::ShownVariants() const {
    std::vector<const Feature*> out;
    for (const FeatureSet& set : Table().FeatureSets)
        for (const Feature& f : set.Features)
            if (IsShown(f)) out.push_back(&f);
    return out;
}

// Deselections run before selections, so a feature in both lists is hidden and then shown again.
// Selections apply in order: with A and B of one exclusive set, A is shown, then hidden by B, and
// the actions of both have run.
void Product::ChangeConfiguration(const std::vector<const Feature*>& select,
                                  const std::vector<const Feature*>& deselect) {
    const VariantTable& table = Table();
    for (const Feature* f : deselect)
        if (f && IsShown(*f)) Hide(*f);
    for (const Feature* f : select) {
        if (!f) continue;
        const FeatureSet* set = table.SetOf(*f);
        if (!set) continue;  // a feature of another product: nothing of ours to change
        if (set->Exclusive)
            for (const Feature& other : set->Features)
                if (&other != f && IsShown(other)) Hide(other);
        Show(*f);
    }
}

// Selecting a feature already shown adds no second entry but applies its actions again.
void Product::Show(const Feature& feature) {
    if (!IsShown(feature)) shown_.push_back(&feature);
    Run(feature.Actions, feature);
}

void Product::Hide(const Feature& feature) {
    std::erase(shown_, &feature);
    Run(feature.DeselectActions, feature);
}

void Product::Run(const std::vector<std::unique_ptr<SceneAction>>& actions, const Feature& feature) {
    Engine::GameObject* root = GetGameObject();
    // Without a game object the shown list has still changed, but no action is applied.
    if (!root) return;
    SceneActionContext context{*root, Id(), feature.Code};
    for (const auto& action : actions)
        if (action) action->Apply(context);
}

}  // namespace Kavra

