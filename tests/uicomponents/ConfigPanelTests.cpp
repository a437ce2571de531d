// The configurator panels on the real start-up and content, pressed as a user presses them: a tile
// per feature with its price and availability, a pick that reaches the host, a refused pick that
// changes nothing and says why, and the tiles following the rules and the language.
#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "UI/Element.h"
#include "app/SimulatedUser.h"
#include "bridges/TalvexRecordingTransport.h"
#include "core/TalvexBootstrap.h"
#include "support/ModuleWorld.h"
#include "rules/TalvexRulesManager.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {
namespace {

using Bridges::TalvexOutbound;

class ConfigPanel : public ::testing::Test {
protected:
    ModuleWorld world;
    Engine::LogCapture log;

    // The start-up with `locale`'s sample document, the first view on screen; a phone is held
    // upright.
    void Start(const std::string& locale, bool phone = true) {
        if (phone) {
            world.rt.Platform().screenWidth = 390;
            world.rt.Platform().screenHeight = 844;
            ASSERT_TRUE(world.Start(SampleDocument(locale)));
        } else {
            world.host = std::make_unique<Bridges::TalvexRecordingTransport>(false);
            ASSERT_TRUE(world.rt.StartApplication());
            bool answered = false;
            for (int frame = 0; frame < 600 && !TalvexBootstrap::InitCompleted(); ++frame) {
                if (!answered && world.host->Count(TalvexOutbound::RequestData) > 0) {
                    world.Send("InitData", SampleDocument(locale));
                    answered = true;
                }
                world.rt.Step(1.0f / 60);
            }
            ASSERT_TRUE(TalvexBootstrap::InitCompleted());
        }
        world.rt.StepSeconds(2.5);
    }
    void Go(const std::string& view) {
        auto* views = Views::TalvexViewManager::Instance();
        views->ChangeView(Engine::Resources::Load<Views::TalvexViewSO>("Views/" + view), 0.0f, false);
        world.rt.StepSeconds(2.0);
        ASSERT_EQ(views->CurrentView()->ViewSO->Name(), view);
    }
    ::UI::Element* Find(const std::string& name) { return Views::TalvexViewManager::Instance()->Root()->Q(name); }
    // The variant element of a tile (the tile is named after its feature).
    ::UI::Element* Variant(const std::string& id) {
        ::UI::Element* tile = Find(id);
        return tile ? tile->Q({}, "variant") : nullptr;
    }
    std::string Click(const std::string& name) {
        std::string why = App::ClickElement(world.rt, name);
        world.rt.StepSeconds(1.0);
        return why;
    }
    std::vector<std::vector<std::string>> Tracks() const {
        std::vector<std::vector<std::string>> tracks;
        for (const auto& call : world.host->Calls()) {
            if (call.operation != TalvexOutbound::OnTrack) continue;
            std::vector<std::string> args;
            for (const auto& a : call.args) args.push_back(std::get<std::string>(a));
            tracks.push_back(args);
        }
        return tracks;
    }
};

// On a phone: a tile per wheel design, each with its price under it; the performance wheels need
// the performance trim, so their tile says so, and neither the strip settling on it nor a press
// changes anything; a tap on the tile beside it picks that design, tells the host and marks it.
TEST_F(ConfigPanel, APhonePicksWheelsAndAnUnavailableTileSaysWhyNot) {
    Start("sv-SE");
    Go("view-config-wheels");
    for (const char* id : {"wheels-w1", "wheels-w2", "wheels-w2-black", "wheels-w3", "wheels-w3-black", "wheels-w4"})
        ASSERT_NE(Variant(id), nullptr) << id;
    EXPECT_TRUE(Variant("wheels-w1")->ClassListContains("selected")) << "the market's default";
    ::UI::Element* w4 = Variant("wheels-w4");
    EXPECT_TRUE(w4->ClassListContains("not-available"));

    // The tooltip row: one per tile, in tile order, the reason of an unavailable one shown.
    std::vector<::UI::Element*> tooltips = Find("config-wheels")->Q("tooltips")->Query({}, "variant__tooltip");
    ASSERT_EQ(tooltips.size(), 6u);
    EXPECT_NE(tooltips[1]->Q("variant-tooltip-price")->GetText().find("kr"), std::string::npos)
        << tooltips[1]->Q("variant-tooltip-price")->GetText();
    ::UI::Element* message = tooltips[5]->Q("variant-tooltip-message");
    EXPECT_EQ(message->GetText(), "Endast tillgänglig för Long Range Dual Motor Performance.");
    EXPECT_NE(message->ResolvedStyle().display, ::UI::Display::None);
    EXPECT_EQ(tooltips[1]->Q("variant-tooltip-message")->ResolvedStyle().display, ::UI::Display::None);

    // The performance wheels are last on the strip: a swipe brings them to the centre, and the
    // strip settling on them picks nothing.
    const std::size_t updates = world.UpdateConfigs().size();
    EXPECT_NE(Click("wheels-w4"), "") << "off the edge of a phone until the strip moves";
    ASSERT_EQ(App::SwipeElement(world.rt, "wheels-w1", -5.0f * 148.0f, 20), "");
    world.rt.StepSeconds(1.0);
    EXPECT_EQ(world.UpdateConfigs().size(), updates) << "settling on an unavailable tile picks nothing";
    EXPECT_EQ(Click("wheels-w4"), "");
    EXPECT_EQ(world.UpdateConfigs().size(), updates) << "a refused pick changes nothing";
    EXPECT_TRUE(log.Contains("'wheels-w4' is NOT_AVAILABLE"));
    EXPECT_TRUE(tooltips[5]->ClassListContains("hover")) << "its reason comes forward";

    // The tile beside it: a tap picks it (the strip comes to rest on it).
    EXPECT_EQ(Click("wheels-w3-black"), "");
    ASSERT_EQ(world.UpdateConfigs().size(), updates + 1);
    EXPECT_NE(world.UpdateConfigs().back().find("wheels-w3-black"), std::string::npos);
    EXPECT_TRUE(Variant("wheels-w3-black")->ClassListContains("selected"));
    EXPECT_FALSE(Variant("wheels-w1")->ClassListContains("selected"));
    const auto tracks = Tracks();
    ASSERT_FALSE(tracks.empty());
    EXPECT_EQ(tracks.back(), (std::vector<std::string>{"Navigation", "Step Change", "Fälgar 20\" Turbinfälgar, svart", ""}));
}

// On a desktop: picking the performance trim makes the performance wheels available, in the
// wheels panel too although it is not on screen; the trim's tooltip is its price alone, and the
// details follow the trim on display.
TEST_F(ConfigPanel, ADesktopTrimPickFreesTheWheelsItAllowsAndShowsItsDetails) {
    Start("sv-SE", false);
    Go("view-config-trim");
    ASSERT_NE(Variant("trim-t4"), nullptr);
    EXPECT_TRUE(Variant("wheels-w4")->ClassListContains("not-available"));
    ::UI::Element* trimPanel = Find("config-trim");
    ::UI::Element* trimTooltips = trimPanel->Q("tooltips");
    const std::string price = trimTooltips->Query({}, "variant__tooltip").front()->Q("variant-tooltip-price")->GetText();
    EXPECT_EQ(price.find(" - "), std::string::npos) << price;
    EXPECT_NE(price.find("kr"), std::string::npos) << price;

    EXPECT_EQ(Click("trim-t4"), "");
    EXPECT_TRUE(Variant("trim-t4")->ClassListContains("selected"));
    EXPECT_FALSE(Variant("wheels-w4")->ClassListContains("not-available"));
    // The first details item: the WLTP range of the trim on display.
    ::UI::Element* item = trimPanel->Q("details")->Q({}, "details__item");
    const auto labels = item->Query<::UI::Label>();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0]->GetText(), "Räckvidd (WLTP)");
    EXPECT_NE(item->Q("infos-button__container")->ResolvedStyle().display, ::UI::Display::None)
        << "the range has more to say";

    const std::size_t updates = world.UpdateConfigs().size();
    EXPECT_EQ(Click("trim-t4"), "");
    EXPECT_EQ(world.UpdateConfigs().size(), updates) << "the selected tile of an exclusive set does nothing";
}

// A pick never leaves a car the rules forbid: the performance wheels and interior of the
// performance trim go when another trim is picked, and their sets take allowed designs, in the
// same one message to the host.
TEST_F(ConfigPanel, APickSettlesTheCarUnderTheRules) {
    Start("en-US", false);
    Go("view-config-trim");
    const std::size_t updates = world.UpdateConfigs().size();
    ASSERT_NE(world.UpdateConfigs().back().find("wheels-w4"), std::string::npos) << "the market's default";
    EXPECT_EQ(Click("trim-t3"), "");
    ASSERT_EQ(world.UpdateConfigs().size(), updates + 1);
    const std::string car = world.UpdateConfigs().back();
    EXPECT_EQ(car.find("wheels-w4"), std::string::npos) << car;
    EXPECT_NE(car.find("wheels-"), std::string::npos) << "a wheel design still: " << car;
    const auto* rules = Rules::TalvexRulesManager::Instance();
    world.Configuration().ForEachSelected([&](const Configuration::FeatureInfos& f) {
        const auto status = rules->GetFeatureAvailability(f.uid).status;
        EXPECT_NE(status, Rules::FeatureAvailability::Status::NOT_AVAILABLE) << f.uid;
        EXPECT_NE(status, Rules::FeatureAvailability::Status::HIDDEN) << f.uid;
    });
    EXPECT_FALSE(Variant("wheels-w4")->ClassListContains("selected"));
}

// The order bar is whole and takes a press on the screens buyers use: two desktop windows and a
// phone held upright; from a step it opens the summary.
TEST(OrderBar, IsWholeAndPressableOnDesktopsAndPhones) {
    struct Screen {
        int width, height;
        bool phone;
    };
    for (const Screen s : {Screen{1920, 1080, false}, Screen{1280, 720, false}, Screen{1080, 2340, true}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        ModuleWorld world;
        world.rt.Platform().screenWidth = s.width;
        world.rt.Platform().screenHeight = s.height;
        world.host = std::make_unique<Bridges::TalvexRecordingTransport>(s.phone);
        ASSERT_TRUE(world.rt.StartApplication());
        bool answered = false;
        for (int frame = 0; frame < 600 && !TalvexBootstrap::InitCompleted(); ++frame) {
            if (!answered && world.host->Count(TalvexOutbound::RequestData) > 0) {
                world.Send("InitData", SampleDocument("sv-SE"));
                answered = true;
            }
            world.rt.Step(1.0f / 60);
        }
        ASSERT_TRUE(TalvexBootstrap::InitCompleted());
        world.rt.StepSeconds(2.5);
        auto* views = Views::TalvexViewManager::Instance();
        views->ChangeView(Engine::Resources::Load<Views::TalvexViewSO>("Views/view-config-color"), 0.0f, false);
        world.rt.StepSeconds(4.0);
        ::UI::Element* root = views->Root();
        ::UI::Element* bar = root->Q("order-bar");
        ASSERT_NE(bar, nullptr);
        const ::UI::Rect box = bar->WorldBound(), screen = root->WorldBound();
        EXPECT_GE(box.y, 0.0f);
        EXPECT_LE(box.y + box.height, screen.y + screen.height + 0.5f) << "cut by the bottom edge";
        EXPECT_GE(box.height, 60.0f) << "a bar, not a sliver";
        ::UI::Element* button = root->Q("show-summary-button");
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->WorldBound().height, 44.0f) << "a finger's size";
        EXPECT_EQ(App::ClickElement(world.rt, "show-summary-button"), "");
        world.rt.StepSeconds(3.0);
        EXPECT_EQ(views->CurrentView()->ViewSO->Name(), "view-summary");
    }
}

// Content a host may send: a paint and a wheel without a price, a paint with a 200-character name, the total price
// hidden. Each draws, the long name wraps inside the panel above the order bar, and the hidden
// total stays hidden.
TEST_F(ConfigPanel, OddDocumentsDrawAndKeepClearOfTheOrderBar) {
    nlohmann::json document = nlohmann::json::parse(SampleDocument("sv-SE"));
    auto& prices = document["session"]["prices"];
    prices["hideTotalPrice"] = "true";
    auto& list = prices["featurePrices"];
    for (auto it = list.begin(); it != list.end();)
        it = (*it)["uid"] == "color-c05" || (*it)["uid"] == "wheels-w2" ? list.erase(it) : std::next(it);
    std::string longName;
    while (longName.size() < 200) longName += "Nordlys metallic ";
    longName.resize(200);
    for (auto& set : document["content"]["configurator"]["configuration"])
        for (auto& feature : set["features"])
            if (feature["uid"] == "color-c02") {
                feature["displayName"]["value"] = longName;
                feature["description"]["title"] = longName;
            }
    world.host = std::make_unique<Bridges::TalvexRecordingTransport>(false);
    ASSERT_TRUE(world.rt.StartApplication());
    bool answered = false;
    for (int frame = 0; frame < 600 && !TalvexBootstrap::InitCompleted(); ++frame) {
        if (!answered && world.host->Count(TalvexOutbound::RequestData) > 0) {
            world.Send("InitData", document.dump());
            answered = true;
        }
        world.rt.Step(1.0f / 60);
    }
    ASSERT_TRUE(TalvexBootstrap::InitCompleted());
    world.rt.StepSeconds(2.5);
    Go("view-config-color");
    ASSERT_EQ(Click("color-c02"), "");
    world.rt.StepSeconds(1.0);

    ::UI::Element* panel = Find("config-color");
    ::UI::Element* title = panel->Q("description")->Query<::UI::Label>().front();
    EXPECT_EQ(title->GetText(), longName);
    const ::UI::Rect bar = Find("order-bar")->WorldBound(), head = panel->WorldBound();
    EXPECT_LE(head.y + head.height, bar.y + 0.5f) << "the panel ends above the order bar";
    EXPECT_LE(title->WorldBound().width, Find("main")->WorldBound().width) << "the name wraps";

    const auto tooltips = panel->Q("tooltips")->Query({}, "variant__tooltip");
    ASSERT_EQ(tooltips.size(), 14u);
    EXPECT_EQ(tooltips[4]->Q("variant-tooltip-price")->GetText(), "") << "no price: no caption";
    const auto wheels = Find("config-wheels")->Q("tooltips")->Query({}, "variant__tooltip");
    ASSERT_EQ(wheels.size(), 6u);
    EXPECT_EQ(wheels[1]->Q("variant-tooltip-price")->GetText(), "Välj") << "no price: the label alone";
    EXPECT_EQ(Find("total-price")->ResolvedStyle().display, ::UI::Display::None) << "the document hides the total";
    EXPECT_LE(log.Count(Engine::LogLevel::Error), 0u);
}

// A language change rebuilds the tiles in the new language, in place of the old ones.
TEST_F(ConfigPanel, ALanguageChangeRebuildsTheTilesInTheNewLanguage) {
    Start("sv-SE", false);
    Go("view-config-trim");
    ASSERT_EQ(Click("trim-t1"), "");
    world.Send("InitNewLocale", SampleDocument("en-US"));
    world.rt.StepSeconds(3.0);
    Go("view-config-trim");
    ::UI::Element* name = Variant("trim-t2") ? Variant("trim-t2")->Q("variant-name-label") : nullptr;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), "Standard Range");
    const std::size_t tiles = Find("config-trim")->Q("variants")->ChildCount();
    EXPECT_EQ(tiles, 4u) << "rebuilt, not added to";
}

}  // namespace
}  // namespace Talvex::Testing
