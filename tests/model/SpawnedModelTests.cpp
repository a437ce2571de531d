// The sample car as the configurator spawns it: the product's model template loads the
// generated glTF into its authored object tree, and everything that names the car's objects
// (the variant table's scene actions, the animation clips) finds them there.
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Anim/Clip.h"
#include "Anim/Controller.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Kavra/MaterialSlot.h"
#include "Kavra/Product.h"
#include "Render/MeshRenderer.h"
#include "Render/Model.h"

namespace {

namespace fs = std::filesystem;

// One runtime on the shipped content with the car spawned as the configurator spawns it.
class SpawnedCar : public ::testing::Test {
protected:
    void SetUp() override {
        Anim::RegisterTypes();  // the model template carries the car's animator
        Engine::SceneManager::CreateScene("Main");
        auto* definition = Engine::Resources::Load<Kavra::ProductAsset>("Products/talvex-e");
        ASSERT_NE(definition, nullptr);
        ASSERT_NE(definition->Model.Get(), nullptr);
        root = Engine::Instantiate(*definition->Model.Get());
        ASSERT_NE(root, nullptr);
        root->SetName(definition->Model->Name());
        product = root->AddComponent<Kavra::Product>(*definition);
        runtime.Step(1.0f / 60);
    }

    // Every object below the root with its path.
    std::vector<std::pair<std::string, Engine::GameObject*>> Objects() const {
        std::vector<std::pair<std::string, Engine::GameObject*>> out;
        auto walk = [&](auto& self, Engine::GameObject& o, const std::string& path) -> void {
            for (const auto& c : o.Children()) {
                const std::string p = path.empty() ? c->Name() : path + "/" + c->Name();
                out.emplace_back(p, c.get());
                self(self, *c, p);
            }
        };
        walk(walk, *root, "");
        return out;
    }

    static bool Draws(const Engine::GameObject& o, const std::string& material) {
        for (auto* r : o.GetComponents<Render::MeshRenderer>())
            for (const auto& m : r->Materials)
                if (m.Name == material) return true;
        return false;
    }

    Engine::Runtime runtime{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    Engine::GameObject* root = nullptr;
    Kavra::Product* product = nullptr;
};

TEST_F(SpawnedCar, TheGltfDrawsTheCarAndNoStandInShapeIsLeft) {
    auto* file = root->GetComponent<Render::ModelFile>();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Loaded());
    auto* model = root->GetComponent<Render::Model>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Variants().size(), 14u) << "the paints";
    int drawn = 0;
    for (const auto& [path, o] : Objects()) {
        SCOPED_TRACE(path);
        EXPECT_NE(o->Tag(), "StandIn");
        for (auto* r : o->GetComponents<Render::MeshRenderer>()) {
            EXPECT_EQ(r->BuiltinShape, Render::Shape::None);
            EXPECT_NE(r->Mesh, nullptr) << "every renderer draws a node of the model";
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 100);
    // The authored objects are the model's nodes, not copies beside them.
    ASSERT_NE(root->Find("Body"), nullptr);
    EXPECT_NE(root->Find("Body")->GetComponent<Render::MeshRenderer>(), nullptr);
    EXPECT_NE(root->Find("Body")->GetComponent<Kavra::MaterialSlot>(), nullptr);
    EXPECT_EQ(root->Find("TalvexE"), nullptr) << "the root node is the template's root";
}

// Each feature's actions, shown and hidden on the spawned car, name only objects and
// material slots that are there: a wrong path or slot is a log line.
TEST_F(SpawnedCar, EveryVariantsSceneActionsResolveInTheSpawnedTree) {
    // The table as the product was read: target groups are resolved into paths there.
    int checked = 0;
    for (const auto& set : product->Table().FeatureSets)
        for (const auto& feature : set.Features)
            for (const auto* list : {&feature.Actions, &feature.DeselectActions})
                for (const auto& action : *list)
                    for (const std::string& target : action->Targets) {
                        SCOPED_TRACE(feature.Code + " -> " + target);
                        Engine::GameObject* o = root->Find(target);
                        ASSERT_NE(o, nullptr);
                        ++checked;
                        const auto* paint = dynamic_cast<const Kavra::MaterialAction*>(action.get());
                        if (!paint || paint->Material.empty()) continue;
                        const std::string& material = paint->Material;
                        bool slot = false;
                        for (auto* s : o->GetComponents<Kavra::MaterialSlot>()) slot |= s->Material == material;
                        EXPECT_TRUE(slot) << "no material slot " << material;
                        EXPECT_TRUE(Draws(*o, material)) << "its mesh does not draw " << material;
                    }
    EXPECT_GT(checked, 200);

    Engine::LogCapture log;
    std::vector<std::string> all;
    for (const auto& set : product->Table().FeatureSets)
        for (const auto& f : set.Features) {
            product->ChangeConfiguration({&f}, {});
            product->ChangeConfiguration({}, {&f});
        }
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0u);
}

// A paint reaches every part drawn in the paint, not only the body shell.
TEST_F(SpawnedCar, APaintRepaintsEveryPaintedPart) {
    const Kavra::Feature* red = product->Table().FindFeature("color-c06");
    ASSERT_NE(red, nullptr);
    product->ChangeConfiguration({red}, {});
    int painted = 0;
    for (const auto& [path, o] : Objects()) {
        if (!Draws(*o, "Paint")) continue;
        SCOPED_TRACE(path);
        ++painted;
        std::optional<glm::vec4> color;
        for (auto* s : o->GetComponents<Kavra::MaterialSlot>())
            if (s->Material == "Paint") color = s->GetColor("_BaseColor");
        ASSERT_TRUE(color.has_value());
        EXPECT_GT(color->r, 2 * color->g) << "Deep Red Metallic";
    }
    EXPECT_GE(painted, 9) << "body, four doors, mirrors, tailgate, charging flap";
}

TEST_F(SpawnedCar, EveryAnimationClipTrackFindsAMovingPartOfTheCar) {
    int tracks = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TALVEX_CONTENT_DIR) / "Animations/Clips")) {
        const std::string asset = "Animations/Clips/" + entry.path().stem().string();
        auto* clip = Engine::Resources::Load<Anim::AnimationClip>(asset);
        ASSERT_NE(clip, nullptr) << asset;
        for (const auto& track : clip->tracks) {
            SCOPED_TRACE(asset + ": " + track.path);
            Engine::GameObject* o = root->Find(track.path);
            ASSERT_NE(o, nullptr);
            EXPECT_NE(o->GetComponentInChildren<Render::MeshRenderer>(true), nullptr) << "moves nothing drawn";
            ++tracks;
        }
    }
    EXPECT_GT(tracks, 6);
}

// Spawning into authored objects: the root node is the object, a node reuses the authored
// child of its name (its components and active flag stay, the transform is the file's), and
// nodes the content lacks are made.
TEST(ModelInto, ReusesAuthoredObjectsByNameAndMakesTheRest) {
    Engine::Runtime runtime;
    Engine::SceneManager::CreateScene("Main");
    const fs::path file = fs::temp_directory_path() / ("talvex-into-" + std::to_string(::getpid()) + ".gltf");
    std::ofstream(file) << R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Car", "children": [1, 3]},
                  {"name": "Body", "translation": [1, 1, 2], "children": [2]},
                  {"name": "Door", "translation": [1, 0, 0]},
                  {"name": "Extra"}]})";
    auto* car = Engine::CreateGameObject("Car");
    auto* body = car->CreateChild("Body");
    body->AddComponent<Kavra::MaterialSlot>()->Material = "Paint";
    body->GetTransform().localPosition = {9, 9, 9};
    auto* door = body->CreateChild("Door");
    door->SetActive(false);

    ASSERT_TRUE(Render::LoadModelInto(file, *car));
    fs::remove(file);
    EXPECT_EQ(car->ChildCount(), 2u);
    EXPECT_EQ(car->Find("Body"), body);
    EXPECT_EQ(car->Find("Body/Door"), door);
    EXPECT_FALSE(door->ActiveSelf());
    EXPECT_NE(body->GetComponent<Kavra::MaterialSlot>(), nullptr);
    EXPECT_EQ(body->GetTransform().localPosition, glm::vec3(-1, 1, 2)) << "glTF's X mirrored: the front stays +Z";
    EXPECT_NE(car->Find("Extra"), nullptr);
    EXPECT_NE(car->GetComponent<Render::Model>(), nullptr);

    Engine::LogCapture log;
    EXPECT_FALSE(Render::LoadModelInto(fs::temp_directory_path() / "talvex-no-such-model.glb", *car));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(car->ChildCount(), 2u);
}

}  // namespace
