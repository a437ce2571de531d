/*
 * Drives the product configurator through a running scene and checks what each change leaves
 * behind. Variant codes go in through the configurator, which alters the current product; the
 * tests then read back the product's list of shown variants, the active flags and material slots
 * of its scene objects, and the captured log. Some tests also unload or replace the product, or
 * destroy the configurator, and step a frame before checking which objects remain. The last two
 * build a product from JSON in memory to check how target groups are resolved on reading and then
 * used on the spawned car.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Serialization.h"
#include "Kavra/Configurator.h"
#include "Kavra/MaterialSlot.h"
#include "Kavra/VariantDisplay.h"
#include "KavraFixture.h"

using namespace Kavra;

namespace {

// The helpers look up the configurator, product and parts afresh on each call and keep no
// pointers, so they still work after a test loads another product.
class ProductTest : public KavraFixture {
protected:
    // Both pointers are dereferenced unchecked, so this and the helpers built on it may be called
    // only while a configurator and a current product exist. The unload test goes through the
    // configurator itself until it has loaded a product again.
    Product& P() { return *Configurator::Instance()->CurrentProduct(); }
    // Paths are relative to the product's root object, as in "Wheels/W2". Callers use the result
    // unchecked, so name only parts the car has.
    Engine::GameObject* Part(const char* path) { return P().GetGameObject()->Find(path); }
    // Searches the slots on Body only, by material name. An unknown name gives null, which callers
    // dereference at once, so a misspelt name crashes the test instead of failing an expectation.
    MaterialSlot* Slot(const char* material) {
        for (auto* s : Part("Body")->GetComponents<MaterialSlot>())
            if (s->Material == material) return s;
        return nullptr;
    }
    // Keeps the order in which the product reports its variants, so comparing the result checks
    // order as well as membership.
    std::vector<std::string> Shown() {
        std::vector<std::string> codes;
        for (const Feature* f : P().ShownVariants()) codes.push_back(f->Code);
        return codes;
    }
    // Taking the lists by value lets tests write the codes inline in braces; leaving out the
    // second list deselects nothing explicitly.
    void Change(std::vector<std::string> select, std::vector<std::string> deselect = {}) {
        Configurator::Instance()->ChangeConfiguration(select, deselect);
    }
};

// Channels run from 0 to 255 and alpha is always opaque: 0x80 becomes 128/255, about 0.502, and
// alpha 255/255 = 1. Tests compare the result exactly, without a tolerance.
glm::vec4 Hex(unsigned r, unsigned g, unsigned b) { return glm::vec4(r, g, b, 255) / 255.0f; }

// A product on the tiny car read from `json` as the resources read Products/grouped.json,
// and kept by them.
ProductAsset& ReadProduct(Engine::Json json) {
    // These three fields replace whatever the caller passed under the same names. The JSON was
    // taken by value, so the caller's copy is unchanged.
    json["$type"] = "ProductAsset";
    json["id"] = "grouped";
    json["model"] = {{"$ref", "Templates/TinyCar"}};
    auto product = std::make_unique<ProductAsset>();
    Engine::ReadContext ctx;
    // Error lines begin with this name, followed by the JSON path that starts at the "$" passed to
    // the reader. The expected messages in the group tests depend on both.
    ctx.file = "Products/grouped.json";
    Engine::JsonReader::Read(json, *product, ctx, "$");
    // Ownership moves to the resources here, so the reference returned is to the stored asset and
    // not to a local one.
    return *static_cast<ProductAsset*>(Engine::Resources::Add("Products/grouped", std::move(product)));
}

// The order inside a group matters: "@boxes" must expand to RoofBox and then Towbar.
const Engine::Json kGroups = {{"paint", {"Body"}}, {"boxes", {"RoofBox", "Towbar"}}};

}  // namespace

TEST_F(ProductTest, ConfiguratorSpawnsItsProductUnderTheSpawnPoint) {
    Configurator* c = Configurator::Instance();
    ASSERT_NE(c, nullptr);
    Product* p = c->CurrentProduct();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Id(), "tiny-car");
    EXPECT_EQ(p->GetGameObject()->Name(), "TinyCar");
    EXPECT_EQ(p->GetGameObject()->Parent(), Engine::FindGameObject("SpawnPoint"));
    std::vector<std::string> sets;
    // Condenses each set to its code and feature count, so a set with three colors reads "color:3"
    // and one comparison covers names, sizes and order.
    for (const FeatureSet& s : p->Table().FeatureSets) sets.push_back(s.Code + ":" + std::to_string(s.Features.size()));
    EXPECT_EQ(sets, (std::vector<std::string>{"color:3", "wheels:2", "acc:2"}));
    // A set that is not exclusive lets its variants add up; the accumulation test below relies on
    // this for the roof box and the towbar.
    EXPECT_FALSE(p->Table().FindFeatureSet("acc")->Exclusive);
    EXPECT_EQ(p->Table().FindFeature("wheels-w2")->Name, "Sport 20");
    EXPECT_TRUE(Shown().empty()) << "nothing is shown before the first change";
}

TEST_F(ProductTest, ChangeConfigurationAppliesSceneActionsAndRecordsShownVariants) {
    Change({"color-blue", "wheels-w2", "acc-roofbox"});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"color-blue", "wheels-w2", "acc-roofbox"}));
    EXPECT_TRUE(Part("Wheels/W2")->ActiveSelf());
    EXPECT_TRUE(Part("RoofBox")->ActiveSelf());
    EXPECT_FALSE(Part("Towbar")->ActiveSelf());
    EXPECT_EQ(Slot("Paint")->GetColor("_BaseColor"), Hex(0x10, 0x20, 0xc8));
    EXPECT_EQ(Slot("Paint")->GetTexture("_FlakeMap"), "Images/Paint/flakes.png");
    EXPECT_EQ(Slot("Trim")->GetColor("_BaseColor"), Hex(0x10, 0x10, 0x10)) << "actions naming a material leave others";
    // An empty optional means the slot has no such texture set at all, which is stricter than
    // checking for a different file name.
    EXPECT_FALSE(Slot("Trim")->GetTexture("_FlakeMap").has_value());

    // Without a material name an action reaches every slot of the object.
    Change({"color-red"});
    EXPECT_EQ(Slot("Paint")->GetColor("_BaseColor"), Hex(0xc8, 0x10, 0x20));
    // The fallback of -1 can't equal 0.25, so a missing value fails the expectation instead of
    // being read from an empty optional.
    EXPECT_FLOAT_EQ(Slot("Paint")->GetFloat("_Metallic").value_or(-1), 0.25f);
    EXPECT_FLOAT_EQ(Slot("Trim")->GetFloat("_Metallic").value_or(-1), 0.25f);
}

TEST_F(ProductTest, ExclusiveSetsShowOneVariantAndOthersAccumulate) {
    Change({"wheels-w2", "acc-roofbox"});
    Change({"wheels-w1", "acc-towbar"});
    // The list isn't in order of selection: wheels-w1 was chosen after acc-roofbox yet stands
    // before it.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"wheels-w1", "acc-roofbox", "acc-towbar"}));
    EXPECT_TRUE(Part("Wheels/W1")->ActiveSelf());
    EXPECT_FALSE(Part("Wheels/W2")->ActiveSelf()) << "the replaced variant's deselect actions ran";
    EXPECT_TRUE(Part("RoofBox")->ActiveSelf());

    Change({}, {"acc-roofbox", "wheels-w2"});  // w2 is not shown: nothing to undo
    EXPECT_EQ(Shown(), (std::vector<std::string>{"wheels-w1", "acc-towbar"}));
    EXPECT_FALSE(Part("RoofBox")->ActiveSelf());
    EXPECT_TRUE(Part("Wheels/W1")->ActiveSelf());

    // Two variants of one exclusive set in one change: the later one wins.
    Change({"color-red", "color-blue"});
    EXPECT_FALSE(P().IsShown("color-red"));
    EXPECT_TRUE(P().IsShown("color-blue"));
}

TEST_F(ProductTest, UnknownVariantIsSkippedWithOneLogLineWhileOthersApply) {
    Engine::LogCapture log;
    Change({"wheels-w2", "wheels-w9", "acc-towbar"}, {"acc-nothing"});
    // One unknown code is in the select list and one in the deselect list, so two lines in total
    // shows that both lists are checked and that the valid codes log nothing.
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Count("no variant 'wheels-w9'"), 1u);
    EXPECT_EQ(log.Count("no variant 'acc-nothing'"), 1u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"wheels-w2", "acc-towbar"}));
    EXPECT_TRUE(Part("Wheels/W2")->ActiveSelf());
    EXPECT_TRUE(Part("Towbar")->ActiveSelf());
}

TEST_F(ProductTest, MissingTargetObjectIsOneLogLineAndTheRestOfTheActionApplies) {
    Engine::LogCapture log;
    Change({"color-green"});
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count("variant 'color-green': no object 'Spoiler'"), 1u);
    EXPECT_EQ(Slot("Paint")->GetColor("_BaseColor"), Hex(0x20, 0x80, 0x40));
}

TEST_F(ProductTest, UnloadProductClearsTheCurrentProductAndRemovesItsObjects) {
    // A handle can be tested after its object is gone, where a plain pointer would dangle.
    Engine::Handle<Engine::GameObject> model(P().GetGameObject());
    Configurator::Instance()->UnloadProduct();
    // The current product is already null before any frame runs; the model's objects are checked
    // only after the next step.
    EXPECT_EQ(Configurator::Instance()->CurrentProduct(), nullptr);
    Frame();
    EXPECT_FALSE(model);
    Engine::LogCapture log;
    Change({"color-red"});
    EXPECT_EQ(log.Count("without a current product"), 1u);

    // Loading again starts from the template, with nothing shown.
    Product* again = Configurator::Instance()->LoadProduct(Configurator::Instance()->ProductDefinition.Get());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ShownVariants().empty());
    EXPECT_FALSE(again->GetGameObject()->Find("Wheels/W2")->ActiveSelf());
}

TEST_F(ProductTest, DisplayInfoCarriesNameAndDecodedThumbnail) {
    RuntimeConfiguratorData data(*Configurator::Instance());
    const VariantTable& table = P().Table();
    auto red = VariantDisplayData(*table.FindFeature("color-red"), data).GetDisplayInfoAsync();
    const VariantDisplayInfo& info = red.Get();
    EXPECT_TRUE(red.IsDone());
    EXPECT_EQ(info.Code, "color-red");
    EXPECT_EQ(info.Name, "Signal Red");
    ASSERT_NE(info.Thumbnail, nullptr);
    EXPECT_EQ(info.Thumbnail->Width(), 4);
    EXPECT_EQ(info.Thumbnail->Height(), 2);
    // Column 3, row 1 is the last pixel of the 4 by 2 image, so a wrong row length or order would
    // show here. 200, 16, 32 is c8 10 20 in hex, the same red the variant paints.
    EXPECT_EQ(info.Thumbnail->GetPixel(3, 1), (std::array<std::uint8_t, 4>{200, 16, 32, 255}));
    // The same image is decoded once and shared.
    auto again = VariantDisplayData(*table.FindFeature("color-red"), data).GetDisplayInfoAsync();
    // Compares the pointers, so a second image with equal pixels would fail.
    EXPECT_EQ(again.Get().Thumbnail, info.Thumbnail);
}

TEST_F(ProductTest, DisplayInfoWithoutAReadableThumbnail) {
    RuntimeConfiguratorData data(*Configurator::Instance());
    const VariantTable& table = P().Table();
    Engine::LogCapture log;
    auto none = VariantDisplayData(*table.FindFeature("wheels-w1"), data).GetDisplayInfoAsync();
    // Checked before Get is called: with no thumbnail to wait for, the result is complete at once.
    EXPECT_TRUE(none.IsDone());
    EXPECT_EQ(none.Get().Thumbnail, nullptr);
    EXPECT_EQ(none.Get().Name, "Aero 18");
    EXPECT_EQ(log.Entries().size(), 0u) << "no thumbnail is not an error";

    auto broken = VariantDisplayData(*table.FindFeature("color-green"), data).GetDisplayInfoAsync();
    // An image that can't be decoded costs only the thumbnail; the name still arrives and the
    // caller gets a usable result.
    EXPECT_EQ(broken.Get().Thumbnail, nullptr);
    EXPECT_EQ(broken.Get().Name, "Moss Green");
    EXPECT_EQ(log.Count("thumbnail 'Images/Thumbnails/broken.png' not loaded"), 1u);
    // Asking a second time must not report the fault again, hence the total of one line below.
    broken.Get();
    EXPECT_EQ(log.Entries().size(), 1u) << "collected once";

    // Built by hand because no variant in the product's table is used for this case; only the code
    // and the thumbnail path are set.
    Feature outside;
    outside.Code = "x";
    outside.Thumbnail = "../kavra/content/Images/Thumbnails/color-red.png";
    EXPECT_EQ(VariantDisplayData(outside, data).GetDisplayInfoAsync().Get().Thumbnail, nullptr);
    EXPECT_EQ(log.Count("leaves the content folder"), 1u);
}

TEST_F(ProductTest, DestroyedConfiguratorCountsAsAbsentAndAnotherTakesOver) {
    Configurator* first = Configurator::Instance();
    Engine::GameObject* spare = Engine::CreateGameObject("Spare");
    auto* second = spare->AddComponent<Configurator>();
    EXPECT_EQ(Configurator::Instance(), first) << "the first one awake stays the instance";
    // The spare configurator is never told to take over. Once the frame has removed the first,
    // Instance finds the second by itself, and returns null when that one is gone too.
    Engine::Destroy(first->GetGameObject());
    Frame();
    EXPECT_EQ(Configurator::Instance(), second);
    Engine::Destroy(spare);
    Frame();
    EXPECT_EQ(Configurator::Instance(), nullptr);
}

// The product's groups are resolved as it is read: each action's Targets hold paths only, a
// group's in its place. A name no group has leaves its action with no target, and one error
// line names the file and the JSON path of the entry.
TEST_F(ProductTest, TargetGroupsResolveInPlaceAsTheProductIsRead) {
    struct Case {
        const char* what;
        std::vector<std::string> targets;
        std::vector<std::string> resolved;
        const char* error;  // the expected error line, or null
    };
    // A case's position is also its feature index, and the expected errors spell that index out,
    // as in features[4] and features[5]. Add new cases at the end, or adjust those strings. The
    // target index counts entries as written, before groups expand: in "Body", "@paint", "@Boxes"
    // the fault is at targets[2]. That case also shows that group names are case sensitive.
    const std::vector<Case> cases = {
        {"a group alone", {"@boxes"}, {"RoofBox", "Towbar"}, nullptr},
        {"a group between plain targets", {"Wheels/W1", "@boxes", "."}, {"Wheels/W1", "RoofBox", "Towbar", "."}, nullptr},
        {"two groups", {"@boxes", "@paint"}, {"RoofBox", "Towbar", "Body"}, nullptr},
        {"plain targets only", {"Body", "Wheels/W2"}, {"Body", "Wheels/W2"}, nullptr},
        {"an unknown group", {"@pant"}, {},
         "Products/grouped.json: $.featureSets[0].features[4].actions[0].targets[0]: no target group 'pant'"},
        {"an unknown group after a good one", {"Body", "@paint", "@Boxes"}, {},
         "Products/grouped.json: $.featureSets[0].features[5].actions[0].targets[2]: no target group 'Boxes'"},
    };
    Engine::Json features = Engine::Json::array();
    for (std::size_t i = 0; i < cases.size(); ++i)
        features.push_back({{"code", "v" + std::to_string(i)},
                            {"actions", {{{"$type", "SetObjectsActive"}, {"targets", cases[i].targets}}}}});
    // Capture has to start before the product is read, because unknown groups are reported during
    // reading.
    Engine::LogCapture log;
    const ProductAsset& product =
        ReadProduct({{"targetGroups", kGroups}, {"featureSets", {{{"code", "all"}, {"features", features}}}}});

    std::size_t errors = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Feature& f = product.Table.FeatureSets[0].Features[i];
        // Must be an assertion that stops the test, since the next line indexes the first action.
        ASSERT_EQ(f.Actions.size(), 1u);
        EXPECT_EQ(f.Actions[0]->Targets, cases[i].resolved);
        if (cases[i].error) {
            EXPECT_EQ(log.Count(cases[i].error), 1u);
            ++errors;
        }
    }
    // With the two faulty cases in the table, both totals must be 2: first the error lines alone,
    // then lines of every level.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), errors) << "one line per unknown name";
    EXPECT_EQ(log.Entries().size(), errors) << "and nothing else";
}

// On the spawned car, grouped actions reach every object of their group, shown and hidden.
// The variant whose action names an unknown group changes nothing through that action, not
// even its plain target, while its other actions and the other variants work on, and nothing
// more is logged: the fault was told once, as the product was read.
TEST_F(ProductTest, GroupedActionsReachEveryObjectOfTheGroupAndABadOneNone) {
    using Engine::Json;
    // Completes an action from its own fields by adding the type and the targets, so the product
    // below states only what differs between actions.
    auto action = [](const char* type, Json targets, Json fields) {
        fields["$type"] = type;
        fields["targets"] = std::move(targets);
        return fields;
    };
    Engine::LogCapture log;
    ProductAsset& grouped = ReadProduct(
        {{"targetGroups", kGroups},
         {"featureSets",
          {{{"code", "color"},
            {"features",
             {{{"code", "color-grey"},
               {"actions", {action("SetMaterialColor", {"@paint"}, {{"property", "_BaseColor"}, {"value", "#808080"}})}}},
              {{"code", "color-bad"},
               {"actions",
                {action("SetMaterialColor", {"Body", "@pain"}, {{"property", "_BaseColor"}, {"value", "#ff0000"}}),
                 action("SetObjectsActive", {"Wheels/W1"}, {{"active", false}})}}}}}},
           {{"code", "acc"},
            {"exclusive", false},
            {"features",
             {{{"code", "acc-boxes"},
               {"actions", {action("SetObjectsActive", {"Wheels/W2", "@boxes"}, {{"active", true}})}},
               {"deselectActions", {action("SetObjectsActive", {"@boxes", "Wheels/W2"}, {{"active", false}})}}}}}}}}});
    ASSERT_EQ(log.Count("no target group 'pain'"), 1u);
    // The grouped product becomes the current one in place of the spawned car, and the helpers act
    // on it from here on.
    ASSERT_NE(Configurator::Instance()->LoadProduct(&grouped), nullptr);
    // Drops the line from reading, so that the zero at the end of the test covers loading's
    // aftermath and every change that follows.
    log.Clear();

    Change({"color-grey", "acc-boxes"});
    EXPECT_EQ(Slot("Paint")->GetColor("_BaseColor"), Hex(0x80, 0x80, 0x80));
    // One action mixes a plain target with a group, so all three objects must be reached; the
    // deselect action names them in the other order.
    for (const char* part : {"Wheels/W2", "RoofBox", "Towbar"}) EXPECT_TRUE(Part(part)->ActiveSelf()) << part;
    Change({}, {"acc-boxes"});
    for (const char* part : {"Wheels/W2", "RoofBox", "Towbar"}) EXPECT_FALSE(Part(part)->ActiveSelf()) << part;

    Change({"color-bad"});
    // Selecting color-bad replaces color-grey in the exclusive set, but grey has no deselect
    // actions and the faulty color action has no targets left, not even Body, so nothing repaints
    // the slot.
    EXPECT_EQ(Slot("Paint")->GetColor("_BaseColor"), Hex(0x80, 0x80, 0x80)) << "the grey stays";
    EXPECT_FALSE(Part("Wheels/W1")->ActiveSelf()) << "the variant's other action ran";
    // A variant with a faulty action still counts as shown. The boxes were deselected earlier, so
    // it stands alone.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"color-bad"}));
    Change({"color-grey"});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"color-grey"}));
    EXPECT_EQ(log.Entries().size(), 0u);
}
