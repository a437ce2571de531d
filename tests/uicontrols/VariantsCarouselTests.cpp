// The variant carousel, desktop and phone: paging of whole items with the buttons and the dots,
// the width it lays out for, highlights under the mouse, the strip whose centre selects on a
// phone (taps, drags and snapping through the panel's pointer events), and its notifications.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ControlsWorld.h"
#include "UI/Controls.h"
#include "ui/controls/Steps.h"
#include "ui/controls/VariantsCarousel.h"

namespace Talvex::Testing {
namespace {

using UIControls::VariantsCarousel;

// What a configurator panel does: `count` instances of a variant template (a variant of
// `itemWidth` inside, so that a hidden variant leaves no gap) and as many tooltips, then Init
// and UpdateGeometry once they are laid out.
struct CarouselWorld {
    ControlsWorld world;
    VariantsCarousel* carousel = nullptr;
    std::vector<int> active, hovered;
    std::vector<float> moved;
    std::vector<std::string> clicked;       // variants that saw a primary pointer-up
    std::vector<std::string> buttonClicks;  // and those whose button was clicked

    CarouselWorld(int screenWidth, int count, float itemWidth, bool phone = false,
                  const std::string& around = "<VariantsCarousel name=\"carousel\"/>")
        : world(screenWidth, phone ? 844 : 1080) {
        world.Load(R"(<UXML><VisualElement name="body" style="width: 100%; height: 100%;">)" + around +
                       "</VisualElement></UXML>",
                   phone);
        world.Root().AddStyleSheet(::UI::StyleSheet::Parse(".hidden { display: none; }"));
        carousel = &world.Get<VariantsCarousel>("carousel");
        carousel->ActiveItemChangedEvent.Add(Engine::EventKey::Tag(this, 1), [this](int i) { active.push_back(i); });
        carousel->ItemHoveredEvent.Add(Engine::EventKey::Tag(this, 2), [this](int i) { hovered.push_back(i); });
        carousel->CarouselMoved.Add(Engine::EventKey::Tag(this, 3), [this](float v) { moved.push_back(v); });
        ::UI::Element* variants = world.Root().Q("variants");
        ::UI::Element* tooltips = world.Root().Q("tooltips");
        for (int i = 0; i < count; ++i) {
            auto& item = variants->Add<::UI::TemplateContainer>("variant-template");
            auto& variant = item.Add<::UI::Button>();
            variant.SetName("variant-" + std::to_string(i));
            variant.AddToClassList("variant");
            variant.Style().SetWidth(::UI::Length::Px(itemWidth));
            variant.Style().SetHeight(::UI::Length::Px(40));
            variant.RegisterCallback<::UI::PointerUpEvent>([this, name = variant.GetName()](::UI::PointerUpEvent& e) {
                if (e.button == 0) clicked.push_back(name);
            });
            variant.Clicked.Add(Engine::EventKey::Tag(this, 10 + static_cast<std::size_t>(i)),
                                [this, name = variant.GetName()] { buttonClicks.push_back(name); });
            auto& tip = tooltips->Add<::UI::TemplateContainer>("tooltip-template");
            auto& tooltip = tip.Add<::UI::Label>("Variant " + std::to_string(i));
            tooltip.SetName("tooltip-" + std::to_string(i));
            tooltip.AddToClassList("variant__tooltip");
        }
        world.Frame();
        carousel->Init();
        carousel->UpdateGeometry();
        Settle();
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) world.Frame();
    }
    ::UI::Element& Variant(int i) { return world.Element("variant-" + std::to_string(i)); }
    ::UI::Element& Tooltip(int i) { return world.Element("tooltip-" + std::to_string(i)); }
    bool Hover(int i) { return Variant(i).ClassListContains("hover") && Tooltip(i).ClassListContains("hover"); }
    ::UI::Visibility Visibility(::UI::Element* e) { return e->ResolvedStyle().visibility; }
};

// ---- desktop -------------------------------------------------------------------------------

TEST(VariantsCarouselDesktop, SixItemsThatNeedTwoPagesGetThreeAPageBesideTheButtons) {
    // A 1470-pixel screen leaves 1470 - 2 x 16 % = 999.6 for items: 4 of 242 would fit, which
    // makes 2 pages; beside the 126 the buttons take, 3 fit (726 wide), still 2 pages.
    CarouselWorld c(1470, 6, 242);
    EXPECT_NEAR(c.carousel->BaseViewportWidth(), 999.6f, 0.01f);
    EXPECT_FLOAT_EQ(c.carousel->ItemWidth(), 242);
    EXPECT_EQ(c.carousel->ItemsByPage(), 3);
    EXPECT_EQ(c.carousel->PagesCount(), 2);
    EXPECT_FLOAT_EQ(c.carousel->CurrentViewportWidth(), 726);
    EXPECT_FLOAT_EQ(c.carousel->VariantsScrollView()->ContentViewport().Layout().width, 726);
    EXPECT_FLOAT_EQ(c.world.Element("scrollview-container").Layout().width, 726);
    // The dots: one per page, the first selected, shown.
    auto* steps = c.carousel->StepIndicator();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->ChildCount(), 2u);
    EXPECT_EQ(steps->Value(), 0);
    EXPECT_EQ(steps->ResolvedStyle().display, ::UI::Display::Flex);
    // Both buttons are there; the previous one is invisible on the first page but keeps its place.
    auto* previous = c.carousel->PreviousPageButton();
    auto* next = c.carousel->NextPageButton();
    ASSERT_TRUE(previous && next);
    EXPECT_TRUE(previous->ClassListContains("visible") && next->ClassListContains("visible"));
    EXPECT_EQ(previous->ResolvedStyle().display, ::UI::Display::Flex);
    EXPECT_EQ(c.Visibility(previous), ::UI::Visibility::Hidden);
    EXPECT_EQ(c.Visibility(next), ::UI::Visibility::Visible);
    EXPECT_GT(previous->Layout().width, 0.0f);

    c.carousel->Desktop_ScrollToPage(1);
    EXPECT_EQ(c.carousel->CurrentPage(), 1);
    EXPECT_EQ(steps->Value(), 1);
    c.world.Frame();
    EXPECT_EQ(c.Visibility(previous), ::UI::Visibility::Visible);
    EXPECT_EQ(c.Visibility(next), ::UI::Visibility::Hidden);
    c.world.Seconds(0.25);
    EXPECT_TRUE(c.moved.empty()) << "raised when the 0.5 s animation completes";
    EXPECT_GT(c.carousel->ScrollerValue(), 363.0f) << "out-cubic: well past half way at half time";
    c.world.Seconds(0.3);
    // Page 1 starts 726 in, which is also as far as six items of 242 in a 726 viewport can go.
    EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), 726);
    EXPECT_EQ(c.moved, (std::vector<float>{726}));
    EXPECT_FLOAT_EQ(c.carousel->TooltipsScrollView()->HorizontalScroller().Value(), 726) << "tooltips follow";
}

TEST(VariantsCarouselDesktop, ThePageButtonsTurnThePagesAndStopAtTheEnds) {
    CarouselWorld c(1470, 8, 242);  // 3 a page: 3 pages
    ASSERT_EQ(c.carousel->PagesCount(), 3);
    auto press = [&](::UI::Element* button) {
        Gesture(c.world, true).Down(ControlsWorld::Centre(*button)).Up();
        c.world.Seconds(0.6);
    };
    press(c.carousel->NextPageButton());
    press(c.carousel->NextPageButton());
    EXPECT_EQ(c.carousel->CurrentPage(), 2);
    EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), c.carousel->ScrollerHighValue()) << "the last page is as far as it goes";
    EXPECT_FLOAT_EQ(c.carousel->ScrollerHighValue(), 8 * 242 - 726);
    EXPECT_EQ(c.moved, (std::vector<float>{726, 8 * 242 - 726}));
    // The next button is invisible on the last page: a press there is no press of it.
    press(c.carousel->NextPageButton());
    EXPECT_EQ(c.carousel->CurrentPage(), 2);
    EXPECT_EQ(c.moved.size(), 2u);
    // A page past the end stays on the last one; a new target replaces the way to the old one.
    c.carousel->Desktop_ScrollToPage(5);
    EXPECT_EQ(c.carousel->CurrentPage(), 2);
    press(c.carousel->PreviousPageButton());
    EXPECT_EQ(c.carousel->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), 726);
    EXPECT_EQ(c.moved, (std::vector<float>{726, 8 * 242 - 726, 726}));
}

TEST(VariantsCarouselDesktop, ItemsThatAllFitAreCentredWithoutButtonsOrDots) {
    CarouselWorld c(1920, 4, 242);  // 1920 x 0.68 = 1305.6: 5 fit
    EXPECT_EQ(c.carousel->PagesCount(), 1);
    EXPECT_EQ(c.carousel->StepIndicator()->ResolvedStyle().display, ::UI::Display::None);
    EXPECT_FALSE(c.carousel->NextPageButton()->ClassListContains("visible"));
    EXPECT_EQ(c.carousel->NextPageButton()->ResolvedStyle().display, ::UI::Display::None);
    EXPECT_NEAR(c.carousel->CurrentViewportWidth(), 1305.6f, 0.01f);
    // Centred in the viewport: the same room on both sides of the row of four.
    const ::UI::Rect view = c.carousel->VariantsScrollView()->ContentViewport().WorldBound();
    const float left = c.Variant(0).WorldBound().x - view.x;
    const float right = view.xMax() - c.Variant(3).WorldBound().xMax();
    EXPECT_NEAR(left, right, 0.5f);
    EXPECT_NEAR(left, (1305.6f - 4 * 242) / 2, 0.5f);
    // Paging asks for nothing here.
    c.carousel->Desktop_ScrollToPage(1);
    c.world.Seconds(0.6);
    EXPECT_TRUE(c.moved.empty());
}

TEST(VariantsCarouselDesktop, AScreenWiderThanTheLayoutIsTreatedAs2068) {
    struct Case {
        int screen;
        float base;  // min(screen, 2068) x (1 - 2 x 0.16)
    };
    for (const Case k : {Case{4000, 1406.24f}, Case{2068, 1406.24f}, Case{1280, 870.4f}}) {
        CarouselWorld c(k.screen, 3, 242);
        EXPECT_NEAR(c.carousel->BaseViewportWidth(), k.base, 0.01f) << k.screen;
    }
}

TEST(VariantsCarouselDesktop, ItemsWithoutAWidthOrWiderThanTheRoomStillMakeWholePages) {
    {
        // Before the items were laid out their width reads 0: everything counts as one page.
        CarouselWorld none(1470, 5, 0);
        EXPECT_EQ(none.carousel->PagesCount(), 1);
    }
    // An item wider than the room beside the buttons makes a page of its own.
    CarouselWorld wide(1470, 3, 900);  // 999.6 holds one; 999.6 - 126 none: still one a page
    EXPECT_EQ(wide.carousel->ItemsByPage(), 1);
    EXPECT_EQ(wide.carousel->PagesCount(), 3);
    EXPECT_FLOAT_EQ(wide.carousel->CurrentViewportWidth(), 900);
}

TEST(VariantsCarouselDesktop, TheMouseHighlightsTheVariantAndItsTooltipAndOnlyOnePair) {
    CarouselWorld c(1920, 4, 242);
    Gesture::MouseTo(c.world, ControlsWorld::Centre(c.Variant(1)));
    EXPECT_TRUE(c.Hover(1));
    c.world.Seconds(0.3);
    EXPECT_FLOAT_EQ(c.Tooltip(1).ResolvedStyle().opacity, 1.0f) << "the shipped sheet shows a highlighted tooltip";
    EXPECT_FLOAT_EQ(c.Tooltip(0).ResolvedStyle().opacity, 0.0f);
    Gesture::MouseTo(c.world, ControlsWorld::Centre(c.Variant(2)));
    EXPECT_FALSE(c.Variant(1).ClassListContains("hover") || c.Tooltip(1).ClassListContains("hover"));
    EXPECT_TRUE(c.Hover(2));
    EXPECT_EQ(c.carousel->HoveredVariant(), std::make_pair(&c.Variant(2), &c.Tooltip(2)));
    Gesture::MouseTo(c.world, {5, 1000});
    EXPECT_FALSE(c.Variant(2).ClassListContains("hover") || c.Tooltip(2).ClassListContains("hover"));
    EXPECT_TRUE(c.hovered.empty()) << "the centre notification is the phone's";
}

TEST(VariantsCarouselDesktop, TheWheelNeitherScrollsTheCarouselNorReachesTheViewAroundIt) {
    CarouselWorld c(1470, 8, 242, false,
                    R"(<ScrollView name="outer" style="height: 300px;"><VariantsCarousel name="carousel"/>
                       <VisualElement style="height: 2000px;"/></ScrollView>)");
    auto& outer = c.world.Get<::UI::ScrollView>("outer");
    c.world.Panel().Wheel(ControlsWorld::Centre(c.Variant(1)), {0, 3});
    c.world.Frame();
    EXPECT_EQ(c.carousel->ScrollerValue(), 0.0f);
    EXPECT_EQ(outer.ScrollOffset().y, 0.0f);
    // Beside the carousel the outer view still scrolls.
    c.world.Panel().Wheel({5, 280}, {0, 3});
    EXPECT_GT(outer.ScrollOffset().y, 0.0f);
}

TEST(VariantsCarouselDesktop, AHiddenVariantLeavesTheIndexSpaceAtTheNextGeometryUpdate) {
    CarouselWorld c(1470, 7, 242);  // 3 pages of 3
    EXPECT_EQ(c.carousel->PagesCount(), 3);
    c.Variant(6).AddToClassList("hidden");
    EXPECT_EQ(c.carousel->VisibleItemsCount(), 7) << "until the next update";
    c.carousel->UpdateGeometry();
    EXPECT_EQ(c.carousel->VisibleItemsCount(), 6);
    EXPECT_EQ(c.carousel->PagesCount(), 2);
    auto visible = c.carousel->VisibleVariants();
    ASSERT_EQ(visible.size(), 6u);
    EXPECT_EQ(visible[5], std::make_pair(&c.Variant(5), &c.Tooltip(5)));
    // The panel's index picks the page: index 5 is on page 5 / 3 = 1.
    c.carousel->SetCurrentIndex(5);
    c.carousel->UpdateGeometry();
    EXPECT_EQ(c.carousel->CurrentPage(), 1);
    EXPECT_EQ(c.carousel->CurrentIndex(), 5);
}

TEST(VariantsCarouselDesktop, ScrollingToAnIndexAlreadyReportedDoesNotReportItAgain) {
    CarouselWorld c(1470, 8, 242);
    c.carousel->ScrollToIndex(4, true);
    c.carousel->ScrollToIndex(4, true);
    EXPECT_EQ(c.active, (std::vector<int>{4}));
    EXPECT_EQ(c.carousel->CurrentPage(), 1);
    c.carousel->ScrollToIndex(7, false);  // remembered without a report
    c.carousel->ScrollToIndex(7, true);
    c.carousel->ScrollToIndex(4, true);
    EXPECT_EQ(c.active, (std::vector<int>{4, 4}));
    EXPECT_EQ(c.carousel->CurrentPage(), 1);
}

// ---- phone ---------------------------------------------------------------------------------

constexpr float W = 68;  // a colour swatch

TEST(VariantsCarouselPhone, HalfAViewportOnEachSideLetsTheFirstAndLastItemReachTheCentre) {
    CarouselWorld c(390, 8, W, true);
    EXPECT_TRUE(c.carousel->ClassListContains(VariantsCarousel::TouchClass));
    EXPECT_FLOAT_EQ(c.carousel->BaseViewportWidth(), 390);
    for (auto* view : {c.carousel->VariantsScrollView(), c.carousel->TooltipsScrollView()}) {
        EXPECT_EQ(view->ContentContainer().ResolvedStyle().paddingLeft, ::UI::Length::Px(195));
        EXPECT_EQ(view->ContentContainer().ResolvedStyle().paddingRight, ::UI::Length::Px(195));
    }
    EXPECT_FLOAT_EQ(c.carousel->ScrollerHighValue(), 8 * W);
    EXPECT_EQ(c.carousel->CurrentIndex(), 0);
    EXPECT_EQ(c.carousel->PreviousPageButton(), nullptr) << "no pages on a phone";
    // The names follow their variants and take no touch of their own.
    EXPECT_NE(c.world.Panel().Pick(ControlsWorld::Centre(c.Tooltip(1))), &c.Tooltip(1));
    EXPECT_EQ(c.carousel->TooltipsScrollView()->GetPickingMode(), ::UI::PickingMode::Ignore);

    c.carousel->ScrollToIndex(7, true);
    c.world.Seconds(0.6);
    EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), 7 * W + W / 2);
    EXPECT_NEAR(ControlsWorld::Centre(c.Variant(7)).x, 195, 0.01f) << "the last item in the middle";
    EXPECT_NEAR(ControlsWorld::Centre(c.Tooltip(7)).x, 195, 0.01f) << "with its tooltip over it";
    EXPECT_EQ(c.carousel->CurrentIndex(), 7);
    EXPECT_EQ(c.active, (std::vector<int>{7}));
    EXPECT_EQ(c.moved, (std::vector<float>{7 * W + W / 2}));
    ASSERT_FALSE(c.hovered.empty());
    EXPECT_EQ(c.hovered.back(), 7);
    EXPECT_EQ(c.carousel->HoveredVariant().first, &c.Variant(7));
    EXPECT_FALSE(c.Variant(7).ClassListContains("hover")) << "a phone records the item, the classes are the mouse's";
}

TEST(VariantsCarouselPhone, AFewItemsStillScrollAcrossTheWholeWidth) {
    CarouselWorld c(390, 2, W, true);
    EXPECT_FLOAT_EQ(c.carousel->BaseViewportWidth(), 390);
    EXPECT_FLOAT_EQ(c.carousel->ScrollerHighValue(), 2 * W);
    c.carousel->ScrollToIndex(1, true);
    c.world.Seconds(0.6);
    EXPECT_NEAR(ControlsWorld::Centre(c.Variant(1)).x, 195, 0.01f);
}

TEST(VariantsCarouselPhone, TheItemNearestTheCentreIsCurrentHalvesGoingToTheEvenOne) {
    CarouselWorld c(390, 8, W, true);
    struct Case {
        float scroll;
        int index;
    };
    // Item i is centred at i x 68 + 34; (scroll - 34) / 68 rounded half to even, within 0..7.
    for (const Case k : {Case{0, 0}, Case{34, 0}, Case{68, 0}, Case{69, 1}, Case{102, 1}, Case{136, 2}, Case{204, 2},
                         Case{544, 7}}) {
        c.carousel->VariantsScrollView()->HorizontalScroller().SetValue(k.scroll);
        EXPECT_EQ(c.carousel->CurrentIndex(), k.index) << k.scroll;
    }
    // Every move tells which item is under the centre.
    EXPECT_EQ(c.hovered, (std::vector<int>{0, 0, 1, 1, 2, 2, 7}));
}

TEST(VariantsCarouselPhone, AShortMoveIsATapOnTheVariantAndALongerOneSnapsToTheNearestItem) {
    struct Case {
        float drag;  // leftwards from item 2 centred (scroll 170)
        bool tap;
        int snapped;
        std::vector<int> reported;  // item 2 was the last one reported: only another is news
    };
    // 9 px is a tap; 10 px moves the strip to 180, still nearest item 2; 40 px to 210, item 3;
    // 40 px the other way to 130, item 1.
    for (const Case& k : {Case{9, true, 2, {}}, Case{10, false, 2, {}}, Case{40, false, 3, {3}}, Case{-40, false, 1, {1}}}) {
        CarouselWorld c(390, 8, W, true);
        c.carousel->ScrollToIndex(2, true);
        c.world.Seconds(0.6);
        c.active.clear();
        Gesture finger(c.world);
        finger.Down(ControlsWorld::Centre(c.Variant(2))).MoveBy(-k.drag);
        EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), 170 + k.drag) << "the strip follows the finger";
        finger.Up();
        c.world.Seconds(0.6);
        EXPECT_EQ(c.active, k.reported) << k.drag;
        EXPECT_EQ(c.buttonClicks, c.clicked) << k.drag << ": pointer-up and click agree";
        if (k.tap) {
            EXPECT_EQ(c.clicked, (std::vector<std::string>{"variant-2"})) << k.drag;
            EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), 170 + k.drag) << "no snap after a tap";
        } else {
            EXPECT_TRUE(c.clicked.empty()) << k.drag << ": a drag is no click for the variant under the finger";
            EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), static_cast<float>(k.snapped) * W + W / 2) << k.drag;
            EXPECT_EQ(c.carousel->CurrentIndex(), k.snapped) << k.drag;
        }
    }
}

TEST(VariantsCarouselPhone, AFingerTakesTheStripOverFromASnapOnItsWay) {
    CarouselWorld c(390, 8, W, true);
    c.carousel->ScrollToIndex(6, true);
    c.world.Seconds(0.1);
    const float caught = c.carousel->ScrollerValue();
    Gesture finger(c.world);
    finger.Down({195, ControlsWorld::Centre(c.Variant(0)).y});
    c.world.Seconds(0.6);
    EXPECT_FLOAT_EQ(c.carousel->ScrollerValue(), caught) << "held where the finger caught it";
    EXPECT_TRUE(c.moved.empty());
    finger.Up();
}

TEST(VariantsCarouselPhone, AHiddenVariantDropsOutAndWhileTheViewChangesNothingIsHovered) {
    CarouselWorld c(390, 8, W, true);
    c.Variant(1).AddToClassList("hidden");
    c.carousel->UpdateGeometry();
    c.Settle();
    EXPECT_EQ(c.carousel->VisibleItemsCount(), 7);
    EXPECT_FLOAT_EQ(c.carousel->ScrollerHighValue(), 7 * W);
    // Index 1 is now the third variant.
    c.carousel->ScrollToIndex(1, true);
    c.world.Seconds(0.6);
    EXPECT_EQ(c.carousel->HoveredVariant().first, &c.Variant(2));
    EXPECT_NEAR(ControlsWorld::Centre(c.Variant(2)).x, 195, 0.01f);

    // A view change under way: the strip moves without hover reports.
    c.hovered.clear();
    c.world.Manager().ChangeView(c.world.Asset("view-config-trim"), 1.0f, false);
    ASSERT_TRUE(c.world.Manager().IsChangingView());
    c.carousel->VariantsScrollView()->HorizontalScroller().SetValue(300);
    EXPECT_TRUE(c.hovered.empty());
}

TEST(VariantsCarouselPhone, VariantsTakenOutBeforeTheNextInitAreNotReached) {
    CarouselWorld c(390, 4, W, true);
    c.carousel->ScrollToIndex(3, false);
    c.world.Seconds(0.6);
    // A rebuild takes the items out; the shrinking content pulls the scroller back.
    c.world.Root().Q("variants")->Clear();
    c.world.Root().Q("tooltips")->Clear();
    c.Settle();
    EXPECT_TRUE(c.carousel->VisibleVariants().empty());
    EXPECT_EQ(c.carousel->HoveredVariant(), std::make_pair(static_cast<::UI::Element*>(nullptr), static_cast<::UI::Element*>(nullptr)));
    c.carousel->Init();
    c.carousel->UpdateGeometry();
    EXPECT_EQ(c.carousel->CurrentIndex(), -1) << "no item: below the first";
}

}  // namespace
}  // namespace Talvex::Testing
