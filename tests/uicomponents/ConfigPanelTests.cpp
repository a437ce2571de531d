// The configurator panels on the real start-up and content, pressed as a user presses them: a tile
// per feature with its price and availability, a pick that reaches the host, a refused pick that
// changes nothing and says why, and the tiles following the rules and the language.
#include <algorithm>

#include <gtest/gtest.h>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "UI/Element.h"
#include "app/SimulatedUser.h"
#include "bridges/TalvexRecordingTransport.h"
#include "core/TalvexBootstrap.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {
namespace {

using Bridges::TalvexOutbound;

class ConfigPanel : public ::testing::Test {
protected:
    ModuleWorld world;
    Engine::LogCapture log;

    // The start-up with `locale`'s sample document, the first view on screen.
    void Start(const std::string& locale, bool phone = true) {
        if (phone) {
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
// the performance trim, so their tile says so and a press changes nothing; a press on another
// design picks it, tells the host and marks the tile.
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
    ASSERT_EQ(App::SwipeElement(world.rt, "wheels-w3", -4.0f * 158.0f, 20), "");
    world.rt.StepSeconds(1.0);
    EXPECT_EQ(world.UpdateConfigs().size(), updates) << "settling on an unavailable tile picks nothing";
    EXPECT_EQ(Click("wheels-w4"), "");
    EXPECT_EQ(world.UpdateConfigs().size(), updates) << "a refused pick changes nothing";
    EXPECT_TRUE(log.Contains("'wheels-w4' is NOT_AVAILABLE"));
    EXPECT_TRUE(tooltips[5]->ClassListContains("hover")) << "its reason comes forward";

    EXPECT_EQ(Click("wheels-w2"), "");
    ASSERT_EQ(world.UpdateConfigs().size(), updates + 1);
    EXPECT_NE(world.UpdateConfigs().back().find("wheels-w2"), std::string::npos);
    EXPECT_TRUE(Variant("wheels-w2")->ClassListContains("selected"));
    EXPECT_FALSE(Variant("wheels-w1")->ClassListContains("selected"));
    const auto tracks = Tracks();
    ASSERT_FALSE(tracks.empty());
    EXPECT_EQ(tracks.back(), (std::vector<std::string>{"Navigation", "Step Change", "Fälgar 19\" Sportfälgar", ""}));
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
