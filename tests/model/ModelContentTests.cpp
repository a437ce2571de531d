// The content that drives the model finds its objects in it: the variant table's scene
// actions, the model's object tree and the environments' scene objects.
#include <algorithm>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GltfFixture.h"

namespace {

using nlohmann::json;

json ReadJson(const std::string& rel) {
    std::ifstream in(ModelTest::ContentPath(rel));
    return json::parse(in);
}

// Every scene action below j (any object with "targets"), with where it was found.
void CollectActions(const json& j, const std::string& where, std::vector<std::pair<std::string, json>>& out) {
    if (j.is_object()) {
        if (j.contains("targets") && j.contains("$type")) out.emplace_back(where, j);
        std::string here = j.contains("code") && j["code"].is_string() ? j["code"].get<std::string>() : where;
        for (const auto& [k, v] : j.items()) CollectActions(v, here, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectActions(v, where, out);
    }
}

// An action's targets with each "@name" replaced by the paths of the product's group of that name.
std::vector<std::string> ExpandedTargets(const json& product, const json& action) {
    std::vector<std::string> out;
    for (const auto& t : action["targets"]) {
        const std::string target = t.get<std::string>();
        if (target.empty() || target[0] != '@') {
            out.push_back(target);
            continue;
        }
        const json& groups = product.value("targetGroups", json::object());
        EXPECT_TRUE(groups.contains(target.substr(1))) << "no target group " << target;
        for (const auto& member : groups.value(target.substr(1), json::array())) out.push_back(member.get<std::string>());
    }
    return out;
}

TEST(ModelContent, EverySceneActionOfTheVariantTableFindsItsTargetAndMaterialInTheModel) {
    const auto& m = ModelTest::Load("Models/TalvexE.glb").model;
    auto paths = ModelTest::NodePaths(m, "TalvexE");
    std::vector<std::pair<std::string, json>> actions;
    const json product = ReadJson("Products/talvex-e.json");
    CollectActions(product, "", actions);
    ASSERT_GT(actions.size(), 100u) << "every feature of the sample car has actions";
    std::set<std::string> types;
    for (const auto& [feature, action] : actions) {
        types.insert(action["$type"].get<std::string>());
        for (const std::string& target : ExpandedTargets(product, action)) {
            SCOPED_TRACE(feature + " -> " + target);
            ASSERT_TRUE(paths.count(target)) << "no node at that path";
            if (action.contains("material")) {
                auto mats = ModelTest::MeshMaterials(m, paths[target]);
                EXPECT_NE(std::find(mats.begin(), mats.end(), action["material"].get<std::string>()), mats.end())
                    << "the node's mesh does not draw with " << action["material"];
            }
        }
    }
    EXPECT_TRUE(types.count("SetObjectsActive"));
    EXPECT_TRUE(types.count("SetMaterialColor"));
}

// Paths of a scene object tree as the engine reads it (name, children).
void ObjectPaths(const json& o, const std::string& prefix, std::vector<std::string>& out) {
    for (const auto& c : o.value("children", json::array())) {
        std::string p = prefix.empty() ? c["name"].get<std::string>() : prefix + "/" + c["name"].get<std::string>();
        out.push_back(p);
        ObjectPaths(c, p, out);
    }
}

TEST(ModelContent, TheModelKeepsEveryObjectOfTheAuthoredObjectTree) {
    const auto& m = ModelTest::Load("Models/TalvexE.glb").model;
    auto paths = ModelTest::NodePaths(m, "TalvexE");
    auto tree = ReadJson("Models/TalvexE.json");
    ASSERT_EQ(tree["name"], "TalvexE");
    std::vector<std::string> expected;
    ObjectPaths(tree, "", expected);
    ASSERT_GT(expected.size(), 50u);
    for (const auto& p : expected) EXPECT_TRUE(paths.count(p)) << p;
    // and the materials its slots name
    for (const auto& part : tree["children"])
        for (const auto& comp : part.value("components", json::array()))
            if (comp.value("$type", "") == "MaterialSlot") {
                auto mats = ModelTest::MeshMaterials(m, paths[part["name"].get<std::string>()]);
                EXPECT_NE(std::find(mats.begin(), mats.end(), comp["material"].get<std::string>()), mats.end())
                    << part["name"] << " / " << comp["material"];
            }
}

TEST(ModelContent, EachStagedEnvironmentHasItsSceneObjectsInItsGltf) {
    auto settings = ReadJson("Staging/GlobalStagingSettings.json");
    int environments = 0;
    for (const auto& [key, value] : settings.items()) {
        if (!value.is_array()) continue;
        for (const auto& element : value) {
            if (!element.contains("item")) continue;
            auto ref = element["item"]["$ref"].get<std::string>();
            auto item = ReadJson(ref + ".json");
            std::string scene = item["scene"].get<std::string>();  // "Environments/Studio"
            SCOPED_TRACE(scene);
            const auto& g = ModelTest::Load(scene + ".glb");
            ASSERT_TRUE(g.ok) << g.error;
            auto sceneJson = ReadJson("Scenes/" + scene + ".json");
            for (const auto& root : sceneJson["objects"]) {
                auto paths = ModelTest::NodePaths(g.model, root["name"].get<std::string>());
                std::vector<std::string> expected;
                ObjectPaths(root, "", expected);
                ASSERT_FALSE(expected.empty());
                for (const auto& p : expected) EXPECT_TRUE(paths.count(p)) << p;
            }
            ++environments;
        }
    }
    EXPECT_EQ(environments, 3);
}

// Each environment lights the car from a day and a night probe whose KTX is committed.
TEST(ModelContent, EachEnvironmentHasADayAndANightProbeWithItsLighting) {
    for (const char* scene : {"Studio", "River", "Nature"}) {
        SCOPED_TRACE(scene);
        const auto root = ReadJson(std::string("Scenes/Environments/") + scene + ".json")["objects"][0];
        std::vector<std::string> ibls;
        for (const auto& c : root.value("components", json::array()))
            if (c.value("$type", "") == "ReflectionProbe") ibls.push_back(c["ibl"].get<std::string>());
        ASSERT_EQ(ibls.size(), 2u);
        EXPECT_NE(ibls[0].find("-day_ibl.ktx"), std::string::npos) << ibls[0];
        EXPECT_NE(ibls[1].find("-night_ibl.ktx"), std::string::npos) << ibls[1];
        for (const auto& ibl : ibls) {
            std::ifstream in(ModelTest::ContentPath(ibl), std::ios::binary);
            char magic[12] = {};
            in.read(magic, sizeof magic);
            EXPECT_EQ(std::string(magic + 1, 6), "KTX 11") << ibl << ": cmgen's KTX 1 container";
        }
    }
}

}  // namespace
