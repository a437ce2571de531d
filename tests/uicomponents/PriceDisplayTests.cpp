// The prices and the order buttons on a small document over the pricing fixture's car: the total
// counting to each new price with its difference in the culture's grouping, the monthly price
// the host answers with, the monthly-price link, the disclaimers, and the buttons that hand the
// configuration to the host or open the summary.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DataDocuments.h"
#include "Engine/Resources.h"
#include "UI/Controls.h"
#include "support/ModuleWorld.h"
#include "Tween/AnimationCurve.h"
#include "UIWorld.h"
#include "ui/components/UIComponent_Disclaimer.h"
#include "ui/components/UIComponent_FooterPayment.h"
#include "ui/components/UIComponent_MonthlyPriceLink.h"
#include "ui/components/UIComponent_OrderButtons.h"
#include "ui/components/UIComponent_PriceDisplay.h"
#include "ui/components/UIComponent_SummaryButton.h"
#include "core/TalvexConstants.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {
namespace {

using namespace UIComponents;
using Bridges::TalvexOutbound;

// The prices' main elements hold the price and its info button side by side, the label and the
// difference placed apart, so that the width fixed to the two fits them.
constexpr const char* Document = R"UXML(<UXML>
    <VisualElement name="body" style="width: 1200px; height: 900px;">
      <VisualElement name="total-price" style="flex-direction: row; height: 30px;">
        <Label name="label-total-price" text="(total)" style="position: absolute; top: -14px;"/>
        <Label name="price" text=""/>
        <Label name="price-difference" text="" style="position: absolute; top: 16px;"/>
        <Button name="infos-button-total-price" style="width: 24px; height: 24px; flex-shrink: 0;"/>
      </VisualElement>
      <VisualElement name="monthly-price" style="flex-direction: row; height: 30px; margin-top: 30px;">
        <Label name="label-monthly-price" text="(monthly)" style="position: absolute; top: -14px;"/>
        <Label name="price" text=""/>
        <Label name="price-difference" text="" style="position: absolute; top: 16px;"/>
        <Button name="infos-button-monthly-price" style="width: 24px; height: 24px; flex-shrink: 0;"/>
      </VisualElement>
      <VisualElement name="monthly-price-link" style="flex-direction: row; height: 30px;">
        <Button name="button-monthly-price-link" style="width: 120px; height: 30px;"/>
        <Label name="prompt-monthly-price-link" text="(link)"/>
      </VisualElement>
      <VisualElement name="global-disclaimer"><Label name="prompt-global-disclaimer" text="(global)"/></VisualElement>
      <VisualElement name="charge-disclaimer"><Label name="label-charge-disclaimer" text="(charge)"/></VisualElement>
      <VisualElement name="reserve-button"><Button name="reserve-hit" style="width: 100px; height: 30px;"/></VisualElement>
      <VisualElement name="save-button"><Button name="save-hit" style="width: 100px; height: 30px;"/></VisualElement>
      <VisualElement name="payment-button"><Button name="payment-hit" style="width: 100px; height: 30px;"/></VisualElement>
      <VisualElement name="show-summary-button">
        <Button name="show-summary-hit" style="width: 100px; height: 30px;"><Label name="label-reserve-button" text="(reserve)"/></Button>
      </VisualElement>
      <VisualElement name="summary-button" style="width: 100px; height: 30px;"/>
      <VisualElement name="footer-payment" style="flex-direction: row;">
        <Button name="button-payment" style="width: 100px; height: 30px;"/>
        <VisualElement name="reset-step" style="width: 100px; height: 30px;"/>
      </VisualElement>
    </VisualElement></UXML>)UXML";

const std::string NoBreakSpace = "\u00a0";
const std::string MinusSign = "\u2212";  // sv-SE writes negative numbers with it

class PriceDisplays : public ::testing::Test {
protected:
    UIWorld world{PricingWorld()};
    FixtureDocument base;

    PriceDisplays() {
        base.locale = "sv-SE";
        // trim-t4 is the default trim; trim-t2 costs 1 234.4 more.
        base.Price("trim-t4", "50000").Price("trim-t2", "51234,4");  // the document's own culture
        // Counts take twice the slide's duration: one second, linearly.
        auto& presets = world.constants->UI.AnimationTransitionProperties;
        presets.globalInterfacePosition.duration = 0.5f;
        presets.globalInterfacePosition.easing = Tween::AnimationCurve::Linear(0, 0, 1, 1);
    }
    void Start(const std::function<void(nlohmann::json&)>& edit = {}) {
        UsePricingFeatureSets(world);
        world.Load(Document, false, PanelDataDocument(base, edit));
    }
    template <class T>
    T& On(const std::string& name, std::vector<std::string> views = {"view-config-trim", "view-config-color"}) {
        auto& component = world.Component<T>(name, name);
        for (const std::string& view : views) world.List(view, component);
        return component;
    }
    ::UI::Element& In(const std::string& main, const std::string& name) { return *world.Element(main).Q(name); }
    std::string Text(const std::string& main, const std::string& name) { return In(main, name).GetText(); }
    bool Shown(const std::string& name) {
        for (const ::UI::Element* e = &world.Element(name); e; e = e->Parent())
            if (e->ResolvedStyle().display == ::UI::Display::None) return false;
        return true;
    }
    double ShownPrice(const std::string& main) {
        double price = -1;
        EXPECT_TRUE(world.Pricing().TryGetUnlocalizedPrice(Text(main, "price"), price)) << Text(main, "price");
        return price;
    }
    // Half-way through a change from the trim step to the colour step, before the colour step
    // is activated: whether `name` is still on screen at full opacity.
    bool StaysDuringTheChangeOfStep(const std::string& name) {
        world.Go("view-config-trim");
        world.Seconds(0.2);
        world.Manager().ChangeView(world.Asset("view-config-color"), 0.3f, false);
        world.Seconds(0.15);
        const bool stays = Shown(name) && world.Element(name).ResolvedStyle().opacity == 1.0f;
        world.Seconds(0.3);
        return stays;
    }
    std::size_t Sent(TalvexOutbound operation) const { return world.host.Count(operation); }
    std::vector<std::vector<Bridges::TalvexHostArg>> ClickIds() const {
        std::vector<std::vector<Bridges::TalvexHostArg>> calls;
        for (const auto& call : world.host.Calls())
            if (call.operation == TalvexOutbound::OnClickID) calls.push_back(call.args);
        return calls;
    }
    std::string LastUpdateConfig() const {
        std::string last;
        for (const auto& call : world.host.Calls())
            if (call.operation == TalvexOutbound::OnUpdateConfig) last = std::get<std::string>(call.args.at(0));
        return last;
    }
};

// A rise of 1 234.4 reads "+1 235" (the ceiling, grouped as sv-SE groups) and the price counts up
// over a second; going back, the old price is read from the text (51 234) and the difference
// is negative, without "+". The width is fixed to the price and the info button once it lands.
TEST_F(PriceDisplays, TheTotalCountsToEachNewPriceWithItsDifferenceInTheCulturesGrouping) {
    On<UIComponent_PriceDisplay>("total-price");
    Start();
    world.Go("view-config-trim");
    ASSERT_TRUE(Shown("total-price"));
    EXPECT_EQ(Text("total-price", "price"), "50" + NoBreakSpace + "000" + NoBreakSpace + "kr");
    EXPECT_EQ(Text("total-price", "label-total-price"), "Total price");

    world.Select("trim-t2");
    EXPECT_EQ(Text("total-price", "price-difference"), "+1" + NoBreakSpace + "235");
    world.Seconds(0.5);
    EXPECT_TRUE(world.Element("total-price").ClassListContains("price--update"));
    const double midway = ShownPrice("total-price");
    EXPECT_GT(midway, 50000);
    EXPECT_LT(midway, 51234);
    world.Seconds(0.6);
    EXPECT_EQ(Text("total-price", "price"), world.Pricing().GetLocalizedPrice(51234.4));
    EXPECT_FALSE(world.Element("total-price").ClassListContains("price--update"));
    const ::UI::Element& price = In("total-price", "price");
    const auto* width = world.Element("total-price").Style().Find(::UI::PropertyId::Width);
    ASSERT_NE(width, nullptr);
    EXPECT_NEAR(width->length.value, price.MeasureContent(std::numeric_limits<float>::quiet_NaN()).x + 24.0f + 6.0f, 0.01f);

    world.Select("trim-t4");
    EXPECT_EQ(Text("total-price", "price-difference"), MinusSign + "1" + NoBreakSpace + "234");
    world.Seconds(0.5);
    EXPECT_GT(ShownPrice("total-price"), 50000);
    EXPECT_LT(ShownPrice("total-price"), 51234);
    world.Seconds(0.6);
    EXPECT_EQ(ShownPrice("total-price"), 50000);
}

// Off screen a new price is written at once; the next change on screen counts from it.
TEST_F(PriceDisplays, AnInactiveTotalTakesTheNewPriceAtOnceAndCountsFromItLater) {
    auto& total = On<UIComponent_PriceDisplay>("total-price");
    Start();
    ASSERT_FALSE(total.IsActive());
    world.Select("trim-t2");
    EXPECT_EQ(ShownPrice("total-price"), 51234);
    EXPECT_FALSE(total.IsCounting());
    EXPECT_EQ(Text("total-price", "price-difference"), "");

    world.Go("view-config-trim");
    world.Select("trim-t4");
    EXPECT_TRUE(total.IsCounting());
    EXPECT_EQ(Text("total-price", "price-difference"), MinusSign + "1" + NoBreakSpace + "234");
}

// The total stays while the user moves between steps and leaves for a view that is no step.
TEST_F(PriceDisplays, TheTotalStaysAcrossStepsAndLeavesForOtherViews) {
    auto& total = On<UIComponent_PriceDisplay>("total-price");
    Start();
    EXPECT_TRUE(StaysDuringTheChangeOfStep("total-price"));
    EXPECT_TRUE(total.IsActive());
    world.Go("view-main");
    world.Seconds(0.2);
    EXPECT_FALSE(total.IsActive());
    EXPECT_FALSE(Shown("total-price"));
    world.Select("trim-t2");
    EXPECT_FALSE(total.IsCounting()) << "off screen again";
}

TEST_F(PriceDisplays, ADocumentThatHidesTheTotalNeverShowsIt) {
    auto& total = On<UIComponent_PriceDisplay>("total-price");
    Start([](nlohmann::json& d) { d["session"]["prices"]["hideTotalPrice"] = "true"; });
    for (const char* view : {"view-config-trim", "view-config-color"}) {
        world.Go(view);
        world.Select("trim-t2");
        world.Seconds(1.5);
        EXPECT_FALSE(Shown("total-price")) << view;
        EXPECT_FALSE(total.IsActive());
    }
}

// Every change asks the host; the first answer arrives while nothing is shown, so it is written
// and shown on the next activation. Later answers count from the last one, the difference not
// rounded before "N0".
TEST_F(PriceDisplays, TheMonthlyPriceAsksTheHostOnEveryChangeAndCountsToItsAnswers) {
    auto& monthly = On<UIComponent_MonthlyPriceDisplay>("monthly-price");
    Start();
    EXPECT_EQ(Sent(TalvexOutbound::RequestMonthlyPrice), 1u) << "the default configuration";
    world.Go("view-config-trim");
    EXPECT_FALSE(Shown("monthly-price")) << "no price from the host yet";

    world.Pricing().SetMonthlyPrice(499);
    EXPECT_EQ(Text("monthly-price", "price"), "499" + NoBreakSpace + "kr");
    world.Frame();
    EXPECT_FALSE(Shown("monthly-price"));
    world.Go("view-config-color");
    EXPECT_TRUE(monthly.IsActive());
    EXPECT_TRUE(Shown("monthly-price"));

    world.Select("trim-t2");
    EXPECT_EQ(Sent(TalvexOutbound::RequestMonthlyPrice), 2u);
    EXPECT_EQ(Text("monthly-price", "label-monthly-price"), "Per month");
    world.Pricing().SetMonthlyPrice(520.6);
    EXPECT_EQ(Text("monthly-price", "price-difference"), "+22");
    world.Seconds(0.5);
    EXPECT_GT(ShownPrice("monthly-price"), 499);
    EXPECT_LT(ShownPrice("monthly-price"), 521);
    world.Seconds(0.6);
    EXPECT_EQ(Text("monthly-price", "price"), world.Pricing().GetLocalizedPrice(520.6));

    world.Select("trim-t4");
    world.Pricing().SetMonthlyPrice(480);
    EXPECT_EQ(Text("monthly-price", "price-difference"), MinusSign + "41");
}

// With the monthly payment shown as a link the amount never shows and the link does; a press
// on it asks the host for its disclaimer. Without the flag the link stays away.
TEST_F(PriceDisplays, WithTheMonthlyPaymentAsALinkOnlyTheLinkShowsAndOpensTheDisclaimer) {
    for (const bool asLink : {true, false}) {
        UIWorld linkWorld{PricingWorld()};
        auto& monthly = linkWorld.Component<UIComponent_MonthlyPriceDisplay>("monthly-price", "monthly-price");
        auto& link = linkWorld.Component<UIComponent_MonthlyPriceLink>("monthly-price-link", "monthly-price-link");
        for (const char* view : {"view-config-trim", "view-config-color"}) {
            linkWorld.List(view, monthly);
            linkWorld.List(view, link);
        }
        UsePricingFeatureSets(linkWorld);
        linkWorld.Load(Document, false, PanelDataDocument(base, [asLink](nlohmann::json& d) {
                           d["session"]["prices"]["showMonthlyPaymentAsLink"] = asLink;
                       }));
        linkWorld.Pricing().SetMonthlyPrice(499);
        linkWorld.Go("view-config-trim");
        linkWorld.Select("trim-t2");
        linkWorld.Seconds(0.5);
        auto shown = [&](const char* name) {
            for (const ::UI::Element* e = &linkWorld.Element(name); e; e = e->Parent())
                if (e->ResolvedStyle().display == ::UI::Display::None) return false;
            return true;
        };
        EXPECT_EQ(shown("monthly-price"), !asLink) << asLink;
        EXPECT_EQ(shown("monthly-price-link"), asLink) << asLink;
        if (!asLink) continue;
        EXPECT_EQ(linkWorld.Element("prompt-monthly-price-link").GetText(), "See financing");
        ASSERT_TRUE(linkWorld.Click("monthly-price-link", 1));
        EXPECT_EQ(linkWorld.host.Count(TalvexOutbound::OpenMonthlyPriceDisclaimerPopup), 0u) << "a right click";
        ASSERT_TRUE(linkWorld.Click("monthly-price-link"));
        EXPECT_EQ(linkWorld.host.Count(TalvexOutbound::OpenMonthlyPriceDisclaimerPopup), 1u);
        const auto* width = linkWorld.Element("monthly-price-link").Style().Find(::UI::PropertyId::Width);
        ASSERT_NE(width, nullptr);
        EXPECT_FLOAT_EQ(width->length.value, 120.0f + 20.0f + 6.0f) << "the button, its room and the margin";
    }
}

// Adding a charger hides the charge disclaimer's text, removing it shows it again; both
// disclaimers take their texts from the document.
TEST_F(PriceDisplays, TheChargeDisclaimerShowsUntilAChargerIsInTheConfiguration) {
    On<UIComponent_ChargeDisclaimer>("charge-disclaimer");
    On<UIComponent_GlobalDisclaimer>("global-disclaimer");
    Start();
    world.Go("view-config-trim");
    world.Seconds(0.2);
    EXPECT_TRUE(Shown("global-disclaimer"));
    EXPECT_EQ(world.Element("prompt-global-disclaimer").GetText(), "Prices include VAT.");
    EXPECT_TRUE(Shown("label-charge-disclaimer"));
    EXPECT_EQ(world.Element("label-charge-disclaimer").GetText(), "No charger included.");

    world.Select("acc-charger-us");
    world.Frame();
    ASSERT_TRUE(world.Configuration().CurrentConfiguration().Contains("acc-charger-us"));
    EXPECT_FALSE(Shown("label-charge-disclaimer"));
    EXPECT_TRUE(Shown("charge-disclaimer"));
    world.Select("acc-charger-us");
    world.Frame();
    ASSERT_FALSE(world.Configuration().CurrentConfiguration().Contains("acc-charger-us"));
    EXPECT_TRUE(Shown("label-charge-disclaimer"));
}

// Reserve, save and payment send the same configuration, the one the host last heard of, each
// with its own id; only the primary button counts. They stay across steps.
TEST_F(PriceDisplays, ReserveSaveAndPaymentSendTheSameConfigurationWithTheirOwnIds) {
    On<UIComponent_ReserveButton>("reserve-button");
    On<UIComponent_SaveButton>("save-button");
    On<UIComponent_PaymentButton>("payment-button");
    Start();
    world.Go("view-config-trim");
    world.Select("trim-t2");
    world.Seconds(0.2);
    ASSERT_TRUE(world.Click("reserve-hit", 1));
    EXPECT_TRUE(ClickIds().empty()) << "a right click";
    for (const char* button : {"reserve-hit", "save-hit", "payment-hit"}) ASSERT_TRUE(world.Click(button)) << button;
    const auto calls = ClickIds();
    ASSERT_EQ(calls.size(), 3u);
    const std::vector<std::string> ids = {"reserve-button", "save-button", "payment-button"};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i].size(), 2u);
        EXPECT_EQ(std::get<std::string>(calls[i][0]), ids[i]);
        EXPECT_EQ(std::get<std::string>(calls[i][1]), LastUpdateConfig()) << ids[i];
    }
    const auto sent = nlohmann::json::parse(std::get<std::string>(calls[0][1]));
    EXPECT_EQ(sent["configuration"][0]["id"], "trim-t2");
    EXPECT_EQ(sent["totalPrice"], "51234,4") << "the total in the culture's general format";

    EXPECT_TRUE(StaysDuringTheChangeOfStep("reserve-button"));
    world.Go("view-main");
    world.Seconds(0.2);
    EXPECT_FALSE(Shown("reserve-button"));
}

// Show summary and the side summary button open the summary; the footer's reset leads to the
// reset prompt with any button; the show-summary label comes from the document.
TEST_F(PriceDisplays, TheSummaryButtonsOpenTheSummaryAndTheFooterLeadsToTheReset) {
    On<UIComponent_ShowSummaryButton>("show-summary-button");
    On<UIComponent_SummaryButton>("summary-button");
    On<UIComponent_FooterPayment>("footer-payment");
    Start();
    world.Go("view-config-trim");
    world.Seconds(0.2);
    EXPECT_EQ(world.Element("label-reserve-button").GetText(), "Reserve now");
    ASSERT_TRUE(world.Click("show-summary-hit"));
    world.Seconds(1.0);
    EXPECT_EQ(world.Manager().CurrentView()->ViewSO->Name(), "view-summary");

    world.Go("view-config-color");
    world.Seconds(0.2);
    ASSERT_TRUE(world.Click("summary-button"));
    world.Seconds(1.0);
    EXPECT_EQ(world.Manager().CurrentView()->ViewSO->Name(), "view-summary");

    world.Go("view-config-trim");
    world.Seconds(0.2);
    ASSERT_TRUE(world.Click("reset-step", 1));
    world.Seconds(1.0);
    EXPECT_EQ(world.Manager().CurrentView()->ViewSO->Name(), "view-reset");
}

// The real start-up, content and sample document (nb-NO, with its registration tax), and the
// components as content gives them, on price and button elements added to the real document:
// after every pick the total on screen is the total the host last heard of, the monthly price
// is asked for and shown as answered, and reserve and save hand over that last configuration.
TEST(PriceDisplaysOnTheRealStartUp, TheTotalFollowsEveryPickAndReserveSendsTheLastConfiguration) {
    ModuleWorld world;
    ASSERT_TRUE(world.Start(SampleDocument("nb-NO")));
    ::UI::Element* root = Views::TalvexViewManager::Instance()->Root();
    ASSERT_NE(root, nullptr);
    ::UI::Element& body = *root->Q("body");
    auto add = [](::UI::Element& parent, const std::string& name, std::unique_ptr<::UI::Element> e) -> ::UI::Element& {
        e->SetName(name);
        return parent.Add(std::move(e));
    };
    for (const char* display : {"total-price", "monthly-price"}) {
        ::UI::Element& main = add(body, display, std::make_unique<::UI::Element>());
        for (const char* text : {"price", "price-difference", display == std::string("total-price") ? "label-total-price" : "label-monthly-price"})
            add(main, text, std::make_unique<::UI::Label>());
    }
    // The document's own order buttons where it has them.
    for (const char* button : {"reserve-button", "save-button"})
        if (!root->Q(button)) add(add(body, button, std::make_unique<::UI::Element>()), "", std::make_unique<::UI::Button>());

    std::vector<UIComponent*> components;
    for (const char* asset : {"ui-total-price", "ui-monthly-price", "ui-reserve-button", "ui-save-button"}) {
        auto* component = Engine::Resources::Load<UIComponent>(std::string("UI/Components/") + asset);
        ASSERT_NE(component, nullptr) << asset;
        component->Init(nullptr, root);
        components.push_back(component);
    }
    ASSERT_NE(dynamic_cast<UIComponent_PriceDisplay*>(components[0]), nullptr);
    const auto* constants = TalvexConstants::Constants();
    for (auto* component : components) component->OnViewActivated(constants->Views.Main.Get(), constants->Views.ConfigTrim.Get());

    auto& pricing = *Pricing::TalvexPricingManager::Instance();
    const auto& culture = pricing.CultureInfo();
    auto lastUpdate = [&] { return nlohmann::json::parse(world.UpdateConfigs().back()); };
    for (const char* pick : {"trim-t2", "color-c05", "wheels-w3", "interior-eco-leather"}) {
        const std::size_t asked = world.host->Count(TalvexOutbound::RequestMonthlyPrice);
        world.Select(pick);
        world.rt.StepSeconds(2.0);
        const double total = pricing.GetCurrentConfigurationPrice();
        EXPECT_EQ(lastUpdate()["totalPrice"], culture.FormatGeneral(total)) << pick;
        EXPECT_EQ(root->Q("total-price")->Q("price")->GetText(), pricing.GetLocalizedPrice(total)) << pick;
        EXPECT_EQ(world.host->Count(TalvexOutbound::RequestMonthlyPrice), asked + 1) << pick;
    }
    world.Send("SetMonthlyPrice", 4999.0f);
    world.rt.StepSeconds(1.0);
    EXPECT_EQ(root->Q("monthly-price")->Q("price")->GetText(), pricing.GetLocalizedPrice(4999));

    for (UIComponent* button : {components[2], components[3]}) {
        ASSERT_NE(button->MainElement(), nullptr);
        ::UI::Element* hit = button->MainElement()->Q<::UI::Button>();
        ASSERT_NE(hit, nullptr) << button->MainElementId();
        auto up = ::UI::PointerUpEvent::GetPooled();
        up->button = 0;
        up->target = hit;
        hit->SendEvent(*up);
    }
    std::vector<std::string> ids, data;
    for (const auto& call : world.host->Calls()) {
        if (call.operation != TalvexOutbound::OnClickID) continue;
        ids.push_back(std::get<std::string>(call.args.at(0)));
        data.push_back(std::get<std::string>(call.args.at(1)));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"reserve-button", "save-button"}));
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0], world.UpdateConfigs().back());
    EXPECT_EQ(data[1], data[0]);
    EXPECT_NE(data[0].find("\"interior-eco-leather\""), std::string::npos);
}

}  // namespace
}  // namespace Talvex::Testing
