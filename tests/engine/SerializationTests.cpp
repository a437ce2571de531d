/*
 * Checks how JSON content turns into typed objects and what is logged when it doesn't fit. The
 * fixture types declare their fields through Visit and are registered by name; the tests then load
 * files or in-memory text and compare the objects with the expected values and the captured error
 * lines. Content from disk goes through Resources, which needs a live Runtime, while scene loads
 * and unloading take effect in Runtime::Step. References are checked by pointer identity, so a
 * second copy of an asset fails even if its values are equal. The later tests cover cloning,
 * nesting depth, models that refer back to themselves, and registration order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Serialization.h"

using namespace Engine;

namespace Fixture {

enum class Mode { Off, On, Auto };
// Gives the reader the text for each value. A text that matches none of the names leaves the field
// as it was and logs one line, which the Bad/BadEnum case checks.
ENGINE_ENUM_NAMES(Mode, {"Off", Mode::Off}, {"On", Mode::On}, {"Auto", Mode::Auto})

struct Group {
    // The defaults matter to the tests: a key absent from the JSON leaves its field alone, so an
    // entry without a label must still read "default".
    float speed = 1.0f;
    std::string label = "default";
    template <class V>
    void Visit(V& v) {
        v("speed", speed);
        v("label", label);
    }
};

// Base of the polymorphic fixtures. A field holds it through a unique_ptr, and "$type" in the JSON
// picks the derived type to create, so the tests use dynamic_cast to see which one they got.
struct Shape : Serializable {
    float size = 1.0f;
    template <class V>
    void Visit(V& v) {
        v("size", size);
    }
};
struct CircleShape : Shape {
    float radius = 0.0f;
    template <class V>
    void Visit(V& v) {
        // The base fields are visited only because of this call. Without it "size" would keep its
        // 1.0 and be reported as an unknown member of CircleShape.
        Shape::Visit(v);
        v("radius", radius);
    }
};
struct SquareShape : Shape {
    float side = 0.0f;
    template <class V>
    void Visit(V& v) {
        Shape::Visit(v);
        v("side", side);
    }
};

// Has one field for each kind of value the reader handles. The starting values double as evidence
// in the error tests: count still at -1 or mode still Off shows that a bad value was not written.
struct SampleAsset : Asset {
    bool flag = false;
    int count = -1;
    float ratio = 0.0f;
    std::string text = "default";
    Mode mode = Mode::Off;
    Mode modeByNumber = Mode::Off;
    glm::vec3 position{0.0f};
    glm::vec4 colour{1.0f};
    glm::vec4 tint{1.0f};
    glm::quat rotation{1, 0, 0, 0};
    std::vector<int> numbers;
    std::array<float, 2> pair{};
    Group group;
    std::vector<Group> groups;
    std::map<std::string, int> table;
    // A reference to the same type lets two files point at each other, which ReadsEveryFieldKind
    // follows there and back.
    Handle<SampleAsset> other;
    std::unique_ptr<Shape> shape;
    std::vector<std::unique_ptr<Shape>> shapes;
    template <class V>
    void Visit(V& v) {
        Asset::Visit(v);
        v("flag", flag);
        v("count", count);
        v("ratio", ratio);
        v("text", text);
        v("mode", mode);
        v("modeByNumber", modeByNumber);
        v("position", position);
        v("colour", colour);
        v("tint", tint);
        v("rotation", rotation);
        v("numbers", numbers);
        v("pair", pair);
        v("group", group);
        v("groups", groups);
        v("table", table);
        v("other", other);
        v("shape", shape);
        v("shapes", shapes);
    }
};

// Declared ahead because the feature and the set hold handles to each other, and that mutual
// reference is the cycle the loading tests need.
struct FixtureSet;
struct FixtureFeature : Asset {
    Handle<FixtureSet> set;
    template <class V>
    void Visit(V& v) {
        v("set", set);
    }
};
struct FixtureSet : Asset {
    std::vector<Handle<FixtureFeature>> features;
    template <class V>
    void Visit(V& v) {
        v("features", features);
    }
};

// Carries the kinds of reference a component can hold: to an object, to another component, inside
// an optional, and in a list of bound calls.
struct PointerComponent : Component {
    int value = 0;
    // Left out of Visit on purpose of the tests: it is neither read from a file nor reported, so a
    // value other than 0 can only come from Bump having run.
    int bumped = 0;
    Handle<GameObject> target;
    Handle<PointerComponent> peer;
    std::optional<Handle<GameObject>> alsoTarget;
    CallList onClick;
    void Bump(int by) { bumped += by; }
    template <class V>
    void Visit(V& v) {
        v("value", value);
        v("target", target);
        v("peer", peer);
        v("alsoTarget", alsoTarget);
        v("onClick", onClick);
    }
};

}  // namespace Fixture

using namespace Fixture;
// Registration makes the types available to "$type" and to the base checks. The names used in JSON
// and in error lines leave out the namespace, as in "SampleAsset".
ENGINE_TYPE(Fixture::Shape, Engine::Serializable);
ENGINE_TYPE(Fixture::CircleShape, Fixture::Shape);
ENGINE_TYPE(Fixture::SquareShape, Fixture::Shape);
ENGINE_TYPE(Fixture::SampleAsset, Engine::Asset);
ENGINE_TYPE(Fixture::FixtureFeature, Engine::Asset);
ENGINE_TYPE(Fixture::FixtureSet, Engine::Asset);
ENGINE_TYPE(Fixture::PointerComponent, Engine::Component);
// Runs during static initialization, before the tests start. The comma operator drops whatever
// Register returns and yields true, so the call can sit in the initializer of a namespace-scope
// variable. It makes Bump callable by name from the onClick lists in the content.
static const bool registeredBump = (Messages::Register<PointerComponent>("Bump", &PointerComponent::Bump), true);

namespace {
RuntimeOptions FixtureContent() {
    return RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "engine" / "content"};
}
}  // namespace

TEST(Serialization, ReadsEveryFieldKind) {
    Runtime rt(FixtureContent());
    // Created after the runtime, so the error count covers the load and not the runtime's own
    // start.
    LogCapture log;
    auto* s = Resources::Load<SampleAsset>("Data/Sample");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->count, 42);
    EXPECT_FLOAT_EQ(s->ratio, 0.25f);
    EXPECT_EQ(s->text, "hello");
    EXPECT_EQ(s->mode, Mode::Auto);
    EXPECT_EQ(s->modeByNumber, Mode::On);
    EXPECT_EQ(s->position, glm::vec3(1, 2, 3));
    // 128 / 255 is about 0.50196, while 128 / 256 would be 0.5. The tolerance of 1e-6 is tight
    // enough to tell the two scales apart.
    EXPECT_NEAR(s->colour.g, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(s->colour.a, 1.0f);
    EXPECT_EQ(s->tint, glm::vec4(0.5f, 0.25f, 1.0f, 0.5f));
    // Turning a vector instead of comparing quaternions accepts both q and -q, which stand for the
    // same rotation.
    glm::vec3 forward = s->rotation * glm::vec3(0, 0, 1);  // 90 degrees about y turns +z into +x
    EXPECT_NEAR(forward.x, 1.0f, 1e-5);
    EXPECT_EQ(s->numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_FLOAT_EQ(s->pair[1], 1.5f);
    EXPECT_FLOAT_EQ(s->group.speed, 2.5f);
    EXPECT_EQ(s->group.label, "fast");
    ASSERT_EQ(s->groups.size(), 2u);
    EXPECT_EQ(s->groups[0].label, "default") << "absent keys keep their defaults";
    EXPECT_EQ(s->groups[1].label, "second");
    EXPECT_EQ(s->table.at("b"), 2);
    auto* circle = dynamic_cast<CircleShape*>(s->shape.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->size, 2.0f);
    EXPECT_FLOAT_EQ(circle->radius, 3.0f);
    ASSERT_EQ(s->shapes.size(), 2u);
    EXPECT_NE(dynamic_cast<SquareShape*>(s->shapes[0].get()), nullptr);
    EXPECT_FLOAT_EQ(s->shapes[1]->size, 1.0f);
    // Two assets that refer to each other resolve to the very same objects.
    ASSERT_TRUE(s->other);
    EXPECT_EQ(s->other->text, "other");
    // This holds only if the reference back finds the asset that is already being filled. Reading
    // the file anew would give a second object, or never end.
    EXPECT_EQ(s->other->other.Get(), s);
}

TEST(Serialization, ReferenceCycleAndLoadAllOrderAndIdentity) {
    Runtime rt(FixtureContent());
    auto features = Resources::LoadAll<FixtureFeature>("Config/Features");
    // The third feature lies in the subfolder "more", so the count also shows that LoadAll
    // descends into folders.
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(features[0]->Name(), "a-blue");
    EXPECT_EQ(features[1]->Name(), "b-red");
    EXPECT_EQ(features[2]->Name(), "c-green") << "subfolders come in path order";
    auto* set = Resources::Load<FixtureSet>("Config/Sets/paint");
    ASSERT_NE(set, nullptr);
    // The set was reached through a feature's reference and is loaded here by path; both ways must
    // give the same object.
    EXPECT_EQ(features[0]->set.Get(), set);
    ASSERT_EQ(set->features.size(), 2u);
    EXPECT_EQ(set->features[0].Get(), features[1]);
    EXPECT_EQ(Resources::Load<FixtureFeature>("Config/Features/a-blue"), features[0]);
    // The path is already loaded as a FixtureFeature, so asking for it as a FixtureSet must return
    // null and not the cached object under the wrong type.
    EXPECT_EQ(Resources::Load<FixtureSet>("Config/Features/a-blue"), nullptr) << "another type yields none";
    EXPECT_EQ(Resources::Load<FixtureSet>("Config/Nothing"), nullptr);
}

TEST(Serialization, ContentErrorsLogOneLineAndKeepDefaults) {
    struct Case {
        const char* path;
        const char* logged;  // expected in the one error line
        bool loads;
    };
    // Only the first two load nothing, since without valid JSON or a known top-level type there is
    // no object to fill. In the others the error concerns one member, and the object around it
    // survives.
    const Case cases[] = {
        {"Bad/Malformed", "Bad/Malformed.json: malformed JSON", false},
        {"Bad/UnknownType", "Bad/UnknownType.json: $.$type: unknown type 'NoSuchType'", false},
        {"Bad/WrongField", "Bad/WrongField.json: $.count: expected an integer, got a string", true},
        {"Bad/UnknownNested", "Bad/UnknownNested.json: $.shape: unknown type 'Hexagon'", true},
        {"Bad/MissingAsset", "Bad/MissingAsset.json: $.other: missing asset 'Data/Nowhere'", true},
        {"Bad/WrongAssetType", "$.other: asset 'Config/Sets/paint' is not of the expected type", true},
        {"Bad/BadEnum", "Bad/BadEnum.json: $.mode: expected an enum value name, got a string", true},
        {"Bad/MissingObject", "$.components[0].target: missing reference: no object with id 99", true},
        // A member no field names is ignored with one line naming the nearest field, at any depth.
        {"Bad/UnknownMember",
         "Bad/UnknownMember.json: $.conut: unknown member 'conut' of SampleAsset, ignored; the nearest known member is 'count'",
         true},
        {"Bad/UnknownNestedMember", "$.group.lable: unknown member 'lable' of Group, ignored; the nearest known member is 'label'",
         true},
        {"Bad/UnknownPolymorphicMember",
         "$.shapes[1].radious: unknown member 'radious' of CircleShape, ignored; the nearest known member is 'radius'", true},
        {"Bad/UnknownComponentMember",
         "$.components[0].valeu: unknown member 'valeu' of PointerComponent, ignored; the nearest known member is 'value'", true},
        {"Bad/UnknownObjectMember",
         "$.childern: unknown member 'childern' of GameObject, ignored; the nearest known member is 'children'", true},
        {"Bad/UnknownCallMember",
         "$.components[0].onClick[0].argumnet: unknown member 'argumnet' of a bound call, ignored; the nearest known member is "
         "'argument'",
         true},
    };
    // A new runtime and capture for each case keep the count of one error line tied to that case's
    // file.
    for (const Case& c : cases) {
        Runtime rt(FixtureContent());
        LogCapture log;
        // Loaded without a type because the cases mix assets with game objects.
        Object* o = Resources::LoadObject(c.path);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.path << [&] { std::string all; for (auto& e : log.Entries()) all += "\n" + e.message; return all; }();
        // Counting by text matches part of a message, which is why some expected strings start at
        // the JSON path and leave out the file name.
        EXPECT_EQ(log.Count(c.logged), 1u) << c.path << " logged: " << (log.Entries().empty() ? "" : log.Entries()[0].message);
        EXPECT_EQ(o != nullptr, c.loads) << c.path;
        // Also skips the cases that loaded nothing, since dynamic_cast of a null pointer gives
        // null. Game objects are skipped too, as they have none of these fields.
        if (auto* s = dynamic_cast<SampleAsset*>(o)) {
            EXPECT_EQ(s->text, "kept") << "the rest of the file still loads";
            EXPECT_EQ(s->count, -1) << "a bad field keeps its default";
            EXPECT_EQ(s->mode, Mode::Off);
        }
    }
}

// The members the format itself uses ("$type", "$ref", "$obj" with "component", an object's "id",
// a component's "enabled") and repeated keys are no unknown members; nor is anything in a clone,
// which is written from the very fields it is read into.
TEST(Serialization, TheFormatsOwnMembersAreNotUnknown) {
    Runtime rt(FixtureContent());
    LogCapture log;
    ASSERT_NE(Resources::Load<SampleAsset>("Data/Sample"), nullptr);
    auto* widget = Resources::Load<GameObject>("Templates/Widget");
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(Instantiate(*widget), nullptr);
    // The load is only requested here. Its objects are looked up after the Step that follows.
    ASSERT_TRUE(SceneManager::LoadSceneAsync("Garage", LoadSceneMode::Additive));
    rt.Step(0.016f);
    ASSERT_NE(FindGameObject("Car"), nullptr);
    // Built by a lambda called on the spot, so the document can be const. EXPECT_TRUE is used
    // inside because ASSERT_TRUE returns without a value, which a lambda returning a document
    // can't do.
    const JsonDocument repeated = [] {
        JsonDocument doc;
        std::string error;
        // No field of SampleAsset visits "$comment", and it still must not be logged as unknown.
        EXPECT_TRUE(doc.Parse(R"({"$type": "SampleAsset", "text": "a", "text": "b", "$comment": "the format's"})", error));
        return doc;
    }();
    ReadContext ctx;
    // Only names the source in error lines; the document comes from memory and no such file is
    // read.
    ctx.file = "repeated.json";
    auto value = ReadPolymorphic(repeated.Root(), Types::Of<SampleAsset>(), ctx, "$");
    ASSERT_NE(dynamic_cast<SampleAsset*>(value.get()), nullptr);
    EXPECT_EQ(dynamic_cast<SampleAsset*>(value.get())->text, "b");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].message);
}

// Members are counted by position past the first 64 too: fields read there are not unknown. The
// first few unknown members are a line each, the rest one line more.
TEST(Serialization, AnObjectWithManyMembersIsCheckedMemberByMember) {
    Runtime rt(FixtureContent());
    std::string text = R"({"$type": "SampleAsset")";
    // With "$type" as member 0, extra0 is member 1 and extra69 is member 70. That puts the two
    // real fields that follow beyond the first 64 positions.
    for (int i = 0; i < 70; ++i) text += ", \"extra" + std::to_string(i) + "\": " + std::to_string(i);
    text += R"(, "text": "late", "count": 7})";  // members 71 and 72
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(text, error)) << error;
    LogCapture log;
    ReadContext ctx;
    ctx.file = "many.json";
    auto value = ReadPolymorphic(doc.Root(), Types::Of<SampleAsset>(), ctx, "$");
    auto* sample = dynamic_cast<SampleAsset*>(value.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->text, "late");
    EXPECT_EQ(sample->count, 7);
    // Eight unknown members, extra0 to extra7, get a line each and the other 70 - 8 = 62 share
    // one, which makes 9.
    EXPECT_EQ(log.Count(LogLevel::Error), 9u);
    // The expected text stops before the suggested name, so the test doesn't depend on which field
    // counts as nearest to "extra7".
    EXPECT_EQ(log.Count("many.json: $.extra7: unknown member 'extra7' of SampleAsset, ignored; the nearest known member is"), 1u);
    EXPECT_EQ(log.Count("many.json: $: 62 more unknown members of SampleAsset, ignored"), 1u);
    // Counts can't be negative, so a sum of 0 means that neither name was reported.
    EXPECT_EQ(log.Count("unknown member 'text'") + log.Count("unknown member 'count'"), 0u)
        << "a field read is never an unknown member";
}

TEST(Serialization, TemplateCloneReferencesPointIntoTheCopy) {
    Runtime rt(FixtureContent());
    auto* proto = Resources::Load<GameObject>("Templates/Widget");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->Tag(), "DEVELOPMENT_BUILD");
    // Two copies of one prototype, so the test can tell a reference into the same copy from one
    // into the prototype or into the other copy.
    GameObject* a = Instantiate(*proto);
    GameObject* b = Instantiate(*proto);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name(), "Widget (Clone)");
    auto* pa = a->GetComponent<PointerComponent>();
    auto* knobA = a->Find("Knob");
    ASSERT_TRUE(pa && knobA);
    EXPECT_EQ(pa->value, 7);
    // In the prototype this handle points to the prototype's own Knob. Copying it unchanged would
    // leave the clone pointing there, so it has to be mapped to the matching object in the clone.
    EXPECT_EQ(pa->target.Get(), knobA);
    EXPECT_EQ(pa->peer.Get(), knobA->GetComponent<PointerComponent>());
    // The mapping also has to work upwards: the child's reference leads back to the root of its
    // own copy.
    EXPECT_EQ(knobA->GetComponent<PointerComponent>()->target.Get(), a);
    EXPECT_EQ(knobA->GetComponent<PointerComponent>()->peer.Get(), pa);
    EXPECT_EQ(knobA->GetTransform().localPosition, glm::vec3(0, 1, 0));
    EXPECT_NE(b->GetComponent<PointerComponent>()->target.Get(), knobA) << "each copy points into itself";
    EXPECT_TRUE(proto->GetComponent<PointerComponent>()->IsAlive());
    // Cloning must leave the prototype's references as they were, or later copies would start from
    // wrong ones.
    EXPECT_EQ(proto->GetComponent<PointerComponent>()->target.Get(), proto->Find("Knob"));
}

TEST(Serialization, SceneFileLoadsThenQueriesInHierarchyOrderAndCallsRun) {
    Runtime rt(FixtureContent());
    // Gives the queries an object in an earlier scene. The additive load below keeps it, so value
    // 1 has to come first in the results.
    SceneManager::CreateScene("Before")->CreateObject("first")->AddComponent<PointerComponent>()->value = 1;
    ASSERT_TRUE(SceneManager::LoadSceneAsync("Garage", LoadSceneMode::Additive));
    rt.Step(0.016f);
    std::vector<int> values;
    // Passing true widens the search: the component with value 2 is found here and is missing from
    // the plain call below.
    for (auto* p : FindObjectsOfType<PointerComponent>(true)) values.push_back(p->value);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4}));
    values.clear();
    for (auto* p : FindObjectsOfType<PointerComponent>()) values.push_back(p->value);
    EXPECT_EQ(values, (std::vector<int>{1, 3, 4}));
    auto* visible = FindGameObject("Visible")->GetComponent<PointerComponent>();
    auto* car = FindGameObject("Car");
    EXPECT_EQ(visible->target.Get(), car);
    ASSERT_TRUE(visible->alsoTarget.has_value());
    EXPECT_EQ(visible->alsoTarget->Get(), car) << "a reference inside an optional resolves too";
    visible->onClick.Invoke();
    // bumped starts at 0 and no file can set it, so 15 is the sum of what the bound calls passed
    // to Bump during Invoke.
    EXPECT_EQ(car->GetComponent<PointerComponent>()->bumped, 15);
}

TEST(Serialization, UnloadUnusedAssetsKeepsWhatIsHeld) {
    Runtime rt(FixtureContent());
    // The handle is what keeps the set loaded. The set's own handles in turn keep its two
    // features, so an unload has to follow references from held assets.
    Handle<FixtureSet> held(Resources::Load<FixtureSet>("Config/Sets/paint"));
    Resources::Load<FixtureFeature>("Config/Features/more/c-green");  // nothing holds it
    ASSERT_EQ(Resources::LoadedCount(), 4u);  // the set, its two features, c-green
    auto op = Resources::UnloadUnusedAssets();
    // Nothing is finished at the time of the call; the operation completes in the next Step.
    EXPECT_FALSE(op->IsDone());
    rt.Step(0.016f);
    EXPECT_TRUE(op->IsDone());
    // Of the four assets only c-green goes, leaving the set and its two features.
    EXPECT_EQ(Resources::LoadedCount(), 3u);
    EXPECT_TRUE(held);
    EXPECT_EQ(held->features[0]->set.Get(), held.Get());
}

TEST(Serialization, ADestroyedAssetLoadsAgain) {
    Runtime rt(FixtureContent());
    auto* first = Resources::Load<SampleAsset>("Data/Other");
    ASSERT_NE(first, nullptr);
    // Taken before the destruction to show that an existing handle turns false afterwards and does
    // not dangle.
    Handle<SampleAsset> old(first);
    DestroyImmediate(first);
    EXPECT_FALSE(old);
    auto* again = Resources::Load<SampleAsset>("Data/Other");
    ASSERT_NE(again, nullptr);
    // Checks liveness and not that the address differs, because a new object may be given the
    // memory of the old one. A cache that still returned the destroyed asset would fail here.
    EXPECT_TRUE(again->IsAlive());
    EXPECT_EQ(again->text, "other");
}

namespace {
// `levels` objects, each the only child of the one before.
std::string NestedObjects(int levels) {
    // For two levels the result is {"name":"n","children":[{"name":"n","children":[]}]}. It is
    // built in two loops, so even 100000 levels cost no stack here.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name":"n","children":[)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}
// Counts levels along the first children only, which is enough for the chains NestedObjects makes;
// a lone object gives 1. It walks down from the root again for each level, about 2000 steps for 64
// levels, and doesn't recurse.
int TreeDepth(const GameObject& g) {
    int depth = 1;
    while (true) {
        const GameObject* at = &g;
        for (int i = 1; i < depth; ++i) at = at->Children().front().get();
        if (at->Children().empty()) return depth;
        ++depth;
    }
}
}  // namespace

TEST(Serialization, DeepTreesStopAtTheDepthBoundWithOneLine) {
    Runtime rt;
    {
        // Deep enough to exhaust the stack of a recursive reader.
        LogCapture log;
        auto tree = ReadObjectTree(NestedObjects(2000), "Models/Deep.json");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(TreeDepth(*tree), 64) << "the levels within the bound are kept";
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        std::string cut = "Models/Deep.json: $";
        // The root "$" is level 1 and each ".children[0]" goes one deeper, so 64 of them name
        // level 65, the first object that is refused.
        for (int i = 0; i < 64; ++i) cut += ".children[0]";
        EXPECT_EQ(log.Count(cut + ": objects nested deeper than 64 levels"), 1u)
            << log.Entries()[0].message;
    }
    {
        LogCapture log;
        Scene* scene = SceneManager::CreateScene("deep");
        // The sibling comes after the deep object, so it is found only if reading resumes behind
        // the whole part that was cut off.
        const std::string text = R"({"objects":[)" + NestedObjects(100000) + R"(,{"name":"sibling"}]})";
        EXPECT_TRUE(ReadSceneFile(text, "Scenes/Deep.json", *scene));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        // Matches just the start of the path, which leaves open at how many levels a scene's
        // objects are cut.
        EXPECT_EQ(log.Count("Scenes/Deep.json: $.objects[0].children[0]"), 1u);
        EXPECT_NE(FindGameObject("sibling"), nullptr) << "the rest of the scene still loads";
    }
    {
        LogCapture log;
        // The bound is inclusive: exactly 64 levels load complete and log nothing.
        auto tree = ReadObjectTree(NestedObjects(64), "Models/AtBound.json");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(TreeDepth(*tree), 64);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

// Unlike the assets above that point at each other, a game object can't be referred to while it is
// still being read. The reference becomes null with one error line, and the rest of the model
// loads.
TEST(Serialization, AModelThatRefersBackToItselfLoadsWithTheReferenceNull) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // resources path -> text
        const char* load;
        const char* logged;
    };
    // In the second case reading A loads B midway, and B's reference finds A unfinished. That
    // reference is written with a leading slash: it must still be recognized as the same model,
    // while the error line repeats it as written.
    const Case cases[] = {
        {"itself",
         {{"Models/Loop", R"({"$type":"GameObject","components":[{"$type":"PointerComponent","target":{"$ref":"Models/Loop"}}]})"}},
         "Models/Loop",
         "Models/Loop.json: $.components[0].target: reference back to 'Models/Loop', which is still being read"},
        {"through another model",
         {{"Models/A", R"({"$type":"GameObject","components":[{"$type":"PointerComponent","value":1,"target":{"$ref":"Models/B"}}]})"},
          {"Models/B", R"({"$type":"GameObject","components":[{"$type":"PointerComponent","value":2,"target":{"$ref":"/Models/A"}}]})"}},
         "Models/A",
         "Models/B.json: $.components[0].target: reference back to '/Models/A', which is still being read"},
    };
    for (const Case& c : cases) {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        const auto root = std::filesystem::temp_directory_path() / ("talvex-engine-self-ref-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder of this name may remain from an earlier run, and its
        // files would mix with this case's.
        std::filesystem::remove_all(root);
        for (auto& [path, text] : c.files) {
            std::filesystem::create_directories((root / path).parent_path());
            // The stream is a temporary and closes at the end of the statement, so the text is on
            // disk before the runtime reads it.
            std::ofstream(root / (path + ".json")) << text;
        }
        {
            // The inner scope ends the runtime before its content folder is deleted below.
            Runtime rt(RuntimeOptions{root});
            LogCapture log;
            auto* model = Resources::Load<GameObject>(c.load);
            ASSERT_NE(model, nullptr) << c.name;
            EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.name;
            EXPECT_EQ(log.Count(c.logged), 1u) << c.name << " logged: " << (log.Entries().empty() ? "" : log.Entries()[0].message);
            auto* pointer = model->GetComponent<PointerComponent>();
            ASSERT_NE(pointer, nullptr) << c.name;
            // A single file means the model refers to itself, so its own target is null. With two
            // files A's target is valid and the null one is in B.
            if (c.files.size() == 1) {
                EXPECT_FALSE(pointer->target) << c.name;
            } else {
                auto* other = Resources::Load<GameObject>("Models/B");
                EXPECT_EQ(pointer->target.Get(), other) << "the model it refers to loaded once, and is the cached one";
                EXPECT_FALSE(other->GetComponent<PointerComponent>()->target);
            }
            EXPECT_EQ(Resources::Load<GameObject>(c.load), model) << "once read, the model loads from the cache";
        }
        std::filesystem::remove_all(root);
    }
}

namespace OrderFixture {
// Registered inside the test and not with ENGINE_TYPE, because the test has to control the order.
// If LateBase were already registered, the first check for a null base would fail.
struct LateBase : Serializable {};
struct EarlyDerived : LateBase {};
struct Renamed : Serializable {};
struct UnderRenamed : Renamed {};
}  // namespace OrderFixture

// Modules register in an unspecified order: a type registered before its base finds it once the
// base is there, and a type registered again under a second name becomes its derived types' base.
TEST(Serialization, TypesFindTheirBaseWhateverTheRegistrationOrder) {
    using namespace OrderFixture;
    // The returned references are used after further registrations, so a TypeInfo has to keep its
    // address while the registry grows.
    const TypeInfo& derived = Types::Register<EarlyDerived, LateBase>();
    EXPECT_EQ(derived.Base(), nullptr);
    const TypeInfo& base = Types::Register<LateBase, Serializable>();
    // The earlier entry was completed by registering the base; EarlyDerived is not registered a
    // second time.
    EXPECT_EQ(derived.Base(), &base);
    EXPECT_TRUE(Types::Find("EarlyDerived")->IsA(Types::Of<LateBase>()));
    EXPECT_FALSE(base.IsA(&derived));

    const TypeInfo& first = Types::Register<Renamed, Serializable>();
    const TypeInfo& under = Types::Register<UnderRenamed, Renamed>();
    EXPECT_EQ(under.Base(), &first);
    // Registering under a second name creates a new TypeInfo. Types already derived from the first
    // one are moved to it, and Types::Of returns it from then on.
    const TypeInfo& second = Types::Register<Renamed, Serializable>("RenamedAgain");
    EXPECT_EQ(under.Base(), &second);
    EXPECT_EQ(Types::Of<Renamed>(), &second);
}
