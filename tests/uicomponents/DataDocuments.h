#pragma once
// Data documents for the panels' tests: the pricing fixture's car (tests/fixtures/pricing) with
// the texts the step navigation and the prices show, and the configuration fixture's car
// (tests/fixtures/configuration), whose paints have thumbnails.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UIWorld.h"
#include "support/ConfiguratorWorld.h"

namespace Talvex::Testing {

// The step views of the pricing fixture, one per feature set, in step order.
inline const std::vector<std::string> PricingSteps = {"view-config-trim", "view-config-color", "view-config-wheels",
                                                      "view-config-packages", "view-config-accessories"};

inline UIWorldOptions PricingWorld() { return {PricingFixtureContent(), PricingSteps, {}}; }

// The pricing fixture's feature sets as the settings' Features group.
inline void UsePricingFeatureSets(UIWorld& world) {
    world.UseFeatureSets({{"trim", "Configuration/FeatureSets/1-trim"},
                          {"color", "Configuration/FeatureSets/2-color"},
                          {"wheels", "Configuration/FeatureSets/3-wheels"},
                          {"packages", "Configuration/FeatureSets/4-packages"},
                          {"accessories", "Configuration/FeatureSets/5-accessories"}},
                         {"Configuration/FeatureSets/1-trim", "Configuration/FeatureSets/2-color",
                          "Configuration/FeatureSets/3-wheels", "Configuration/FeatureSets/4-packages",
                          "Configuration/FeatureSets/5-accessories"});
}

// `base` with a display name for every feature set ("Trim", "Paint", ...) and the panels'
// texts; `edit` changes the document last.
inline std::string PanelDataDocument(const FixtureDocument& base, const std::function<void(nlohmann::json&)>& edit = {}) {
    nlohmann::json d = nlohmann::json::parse(base.Json());
    const std::map<std::string, std::string> names = {{"trim", "Trim"},
                                                      {"color", "Paint"},
                                                      {"wheels", "Wheels"},
                                                      {"packages", "Packages"},
                                                      {"accessories", "Accessories"}};
    for (auto& set : d["content"]["configurator"]["configuration"])
        set["displayName"] = {{"id", "label-set-" + set["type"].get<std::string>()}, {"value", names.at(set["type"])}};
    nlohmann::json prompts = nlohmann::json::array();
    for (const auto& [id, text] : std::vector<std::pair<std::string, std::string>>{
             {"title-summary", "Your car"},
             {"label-total-price", "Total price"},
             {"label-monthly-price", "Per month"},
             {"prompt-monthly-price-link", "See financing"},
             {"prompt-global-disclaimer", "Prices include VAT."},
             {"label-Charge-disclaimer", "No charger included."},
             {"label-reserve-button", "Reserve now"}})
        prompts.push_back({{"id", id}, {"value", text}});
    d["content"]["configurator"]["ui"]["prompts"] = prompts;
    if (edit) edit(d);
    return d.dump();
}

// The configuration fixture: four steps, the product framework's car with a thumbnail for
// "color-red" (the colour set's default).
inline UIWorldOptions ThumbnailWorld() {
    return {std::filesystem::path(TALVEX_FIXTURES_DIR) / "configuration" / "content",
            {"view-config-trim", "view-config-color", "view-config-packages", "view-config-accessories"},
            "Products/fixture-car"};
}

inline void UseThumbnailFeatureSets(UIWorld& world) {
    world.UseFeatureSets({{"trim", "Configuration/FeatureSets/0-trim"},
                          {"color", "Configuration/FeatureSets/1-color"},
                          {"packages", "Configuration/FeatureSets/2-packages"},
                          {"accessories", "Configuration/FeatureSets/3-accessories"}},
                         {"Configuration/FeatureSets/0-trim", "Configuration/FeatureSets/1-color",
                          "Configuration/FeatureSets/2-packages", "Configuration/FeatureSets/3-accessories"});
}

inline std::string ThumbnailDataDocument() {
    return R"({"session":{"user":{"locale":"en-US"}},"content":{"configurator":{"configuration":[
        {"type":"trim","features":[{"uid":"trim-a"},{"uid":"trim-b"}]},
        {"type":"color","features":[{"uid":"color-red"},{"uid":"color-blue"}]},
        {"type":"packages","features":[{"uid":"package-none"},{"uid":"package-p1"},{"uid":"package-p3"}]},
        {"type":"accessories","features":[{"uid":"acc-crossbar"},{"uid":"acc-roofbox"}]}],
        "defaults":{"trim":"","interior":"","wheels":"","color":"","packages":[],"accessories":[]}}}})";
}

}  // namespace Talvex::Testing
