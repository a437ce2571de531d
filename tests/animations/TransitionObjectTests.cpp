// The UI's transition objects and element operations on elements and 3D labels built in code,
// stepped in frames of 1/64 s (tweens run on real time, so the game's time scale is set to 0 to
// show that it does not slow them).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "UI/Element.h"
#include "animations/TalvexExtensions.h"
#include "animations/UI_Animation.h"
#include "animations/UI_AnimationTransitionObject.h"
#include "core/AnimationCurveUtils.h"

namespace Talvex::Animations {
namespace {

using Props = UI_AnimationTransitionProperties;
// 1/64 is exact in binary floating point, so a run of frames adds up without drift: 8 frames are
// exactly 0.125 s and 32 exactly 0.5 s. The durations and delays used below are mostly multiples
// of it, so that checks fall on exact points of a tween.
constexpr float Frame = 1.0f / 64.0f;

// A curve the test can evaluate itself: the CSS "ease-in-out" the settings would describe.
Tween::AnimationCurve EaseInOut() {
    // The control points mirror each other around the middle, so the curve eases out the way it
    // eases in.
    return AnimationCurveUtils::ConvertBezierCurveControlPointsToAnimationCurve({0.42f, 0.0f, 0.58f, 1.0f});
}

// With the defaults, a slide waits 8 frames, moves for 32 and so ends 0.625 s after it is played,
// 40 units further along +y.
Props::Position Slide(float distance = 40.0f, float duration = 0.5f, float delay = 0.125f) {
    Props::Position p;
    p.distance = distance;
    p.direction = {0.0f, 1.0f, 0.0f};
    p.duration = duration;
    p.delay = delay;
    p.easing = EaseInOut();
    return p;
}

// Works for any preset type with duration, delay and easing fields; the height preset has to be
// named explicitly, as opacity is the default.
template <class P = Props::Opacity>
P Timing(float duration = 0.5f, float delay = 0.125f) {
    P p;
    p.duration = duration;
    p.delay = delay;
    p.easing = EaseInOut();
    return p;
}

// Prefers the inline value, which is where the fades write, and falls back to the resolved style
// for an element that has no inline opacity.
float Opacity(const UI::Element& e) {
    const auto* o = e.Style().Find(UI::PropertyId::Opacity);
    return o ? o->number : e.ResolvedStyle().opacity;
}
// An element without an inline display counts as shown; only an inline None makes it hidden.
bool Hidden(const UI::Element& e) {
    const auto* d = e.Style().Find(UI::PropertyId::Display);
    return d && d->keyword == static_cast<std::uint8_t>(UI::Display::None);
}
// The second length of the translate is its y part. No inline translate reads as 0, the same as an
// element that was never moved.
float TranslateY(const UI::Element& e) {
    const auto* t = e.Style().Find(UI::PropertyId::Translate);
    return t ? t->length2.value : 0.0f;
}
// Returns -1 when no inline height is set, so that a missing height can't be mistaken for one
// collapsed to 0.
float InlineHeight(const UI::Element& e) {
    const auto* h = e.Style().Find(UI::PropertyId::Height);
    return h ? h->length.value : -1.0f;
}

// The callbacks capture this object's address, so it must outlive every transition they are handed
// to and must not be copied or moved in between.
struct Calls {
    int starts = 0, completes = 0;
    std::function<void()> Start() { return [this] { ++starts; }; }
    std::function<void()> Complete() { return [this] { ++completes; }; }
};

struct TransitionTest : ::testing::Test {
    Engine::Runtime rt;
    Engine::LogCapture log;
    std::unique_ptr<UI::Element> element = std::make_unique<UI::Element>();
    Calls calls;

    void SetUp() override { Engine::Time::SetTimeScale(0.0f); }
    // Rounds to whole frames, so times off the 1/64 s grid shift a little: 0.3 s is 19.2 frames
    // and runs as 19, or 0.297 s.
    void Seconds(float s) { rt.StepFrames(static_cast<int>(std::lround(s / Frame)), Frame); }
};

TEST_F(TransitionTest, OpacityFadesOutToZeroAndHidesThenFadesBackInToItsRestValue) {
    // Must come before the transition object is built, as that is when the rest opacity is picked
    // up from the element.
    element->Style().SetOpacity(0.8f);
    UI_AnimationTransitionObject t(element.get(), Timing());
    EXPECT_FLOAT_EQ(t.DefaultOpacity(), 0.8f);

    t.PlayFadeOutOpacity(calls.Start(), calls.Complete(), true);
    Seconds(0.125f);
    EXPECT_FLOAT_EQ(Opacity(*element), 0.8f) << "nothing moves during the preset's delay";
    // 16 of the 32 moving frames have now run, which is a progress of 0.5.
    Seconds(0.25f);
    EXPECT_NEAR(Opacity(*element), 0.8f * (1.0f - EaseInOut().Evaluate(0.5f)), 1e-3f) << "half way along the easing";
    EXPECT_EQ(calls.starts, 1);
    EXPECT_EQ(calls.completes, 0);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Opacity(*element), 0.0f);
    EXPECT_TRUE(Hidden(*element)) << "hidden once invisible";
    EXPECT_EQ(calls.completes, 1);

    t.PlayFadeInOpacity(calls.Start(), calls.Complete(), true);
    Seconds(0.125f + Frame);
    EXPECT_TRUE(Hidden(*element)) << "the ease-in keeps it below the visible threshold on the first step";
    Seconds(0.125f);
    EXPECT_FALSE(Hidden(*element)) << "shown once visible again";
    // The fade in has had 9 + 8 + 24 = 41 frames by now, one more than its 40 of delay and
    // movement.
    Seconds(0.375f);
    EXPECT_FLOAT_EQ(Opacity(*element), 0.8f);
    EXPECT_EQ(calls.starts, 2);
    EXPECT_EQ(calls.completes, 2);
}

TEST_F(TransitionTest, PositionSlidesInFromTheOffsetAndOutToItAlongTheEasing) {
    element->Style().SetTranslate(UI::Length::Px(10.0f), UI::Length::Px(100.0f));
    UI_AnimationTransitionObject t(element.get(), Slide());
    ASSERT_EQ(t.DefaultPosition(), glm::vec3(10.0f, 100.0f, 0.0f));

    t.PlayFadeOutPosition(calls.Start(), calls.Complete());
    // The delay plus half of the 0.5 s duration, so the easing is read at 0.5.
    Seconds(0.125f + 0.25f);
    EXPECT_NEAR(TranslateY(*element), 100.0f + 40.0f * EaseInOut().Evaluate(0.5f), 1e-3f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(TranslateY(*element), 140.0f) << "rest + direction x distance, at the preset's duration";
    EXPECT_EQ(calls.completes, 1);

    t.PlayFadeInPosition(calls.Start(), calls.Complete());
    // 0.125 s of movement is a quarter of the duration, so the slide back from 140 has covered the
    // easing's value at 0.25.
    Seconds(0.125f + 0.125f);
    EXPECT_NEAR(TranslateY(*element), 140.0f - 40.0f * EaseInOut().Evaluate(0.25f), 1e-3f);
    Seconds(0.375f);
    EXPECT_FLOAT_EQ(TranslateY(*element), 100.0f);
    EXPECT_EQ(calls.completes, 2);
}

TEST_F(TransitionTest, HeightCollapsesToZeroHiddenAndGrowsBackToItsRestHeight) {
    element->Style().SetHeight(UI::Length::Px(120.0f));
    // No delay and a quarter of a second for the height: 16 frames from end to end, with the
    // half-way point after 8.
    UI_AnimationTransitionObject t(element.get(), Timing<Props::Height>(0.25f, 0.0f), Timing());
    EXPECT_FLOAT_EQ(t.DefaultHeight(), 120.0f);
    // No flag is passed for hiding: collapsing to 0 hides the element by itself, and growing back
    // shows it again.
    t.PlayFadeOutHeight();
    Seconds(0.125f);
    EXPECT_NEAR(InlineHeight(*element), 120.0f * (1.0f - EaseInOut().Evaluate(0.5f)), 1e-3f);
    Seconds(0.125f);
    EXPECT_FLOAT_EQ(InlineHeight(*element), 0.0f);
    EXPECT_TRUE(Hidden(*element));
    t.PlayFadeInHeight(calls.Start(), calls.Complete());
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(InlineHeight(*element), 120.0f);
    EXPECT_FALSE(Hidden(*element));
    EXPECT_EQ(calls.completes, 1);

    // Changes only the rest height. The element still stands at 120, so it collapses from there
    // and then grows to 80.
    t.SetDefaultHeight(80.0f);
    t.PlayFadeOutHeight();
    Seconds(0.25f);
    t.PlayFadeInHeight();
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(InlineHeight(*element), 80.0f) << "a new rest height is where it grows to";
}

// Fades that find nothing to do call neither callback; the ones that must run call both.
struct NoOpCase {
    const char* name;
    // May be null, which leaves the new element as it is. It runs before the transition objects
    // are built, so what it sets also becomes their rest value.
    std::function<void(UI::Element&)> prepare;
    bool onHeight;  // played on the height-and-opacity object, else on the position-and-opacity one
    std::function<void(UI_AnimationTransitionObject&, Calls&)> play;
    int expected;  // starts and completes
};

TEST_F(TransitionTest, FadesWithNothingToDoCallNoCallbacksAndOthersRunToTheirEnd) {
    // Being at the target already is treated differently by kind: an opacity fade out at 0 still
    // runs and calls both callbacks, while a position fade out at its offset is skipped.
    const std::vector<NoOpCase> cases = {
        {"fade in at the rest opacity", nullptr, false,
         [](auto& t, Calls& c) { t.PlayFadeInOpacity(c.Start(), c.Complete()); }, 0},
        {"fade out already at 0 still runs", [](UI::Element& e) { e.Style().SetOpacity(0.0f); }, false,
         [](auto& t, Calls& c) { t.PlayFadeOutOpacity(c.Start(), c.Complete()); }, 1},
        {"fade in at the rest position", nullptr, false,
         [](auto& t, Calls& c) { t.PlayFadeInPosition(c.Start(), c.Complete()); }, 0},
        // The first is brought to its end by the second, which then finds the element at the target.
        {"two quick fade outs", nullptr, false,
         [](auto& t, Calls& c) {
             t.PlayFadeOutPosition(c.Start(), c.Complete());
             t.PlayFadeOutPosition(c.Start(), c.Complete());
         },
         1},
        {"fade in at the rest height", [](UI::Element& e) { e.Style().SetHeight(UI::Length::Px(50.0f)); }, true,
         [](auto& t, Calls& c) { t.PlayFadeInHeight(c.Start(), c.Complete()); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new element for each case, so no inline style is left over from the one before.
        auto e = std::make_unique<UI::Element>();
        if (c.prepare) c.prepare(*e);
        Props::Height height = Timing<Props::Height>();
        // Both objects hold the same element, but a case plays just one of them, so their tweens
        // never compete.
        UI_AnimationTransitionObject positions(e.get(), Slide(), Timing());
        UI_AnimationTransitionObject heights(e.get(), height, Timing());
        // Hides the fixture's member of the same name, so the counts start at 0 for each case.
        Calls calls;
        c.play(c.onHeight ? heights : positions, calls);
        // 64 frames, well past the 40 that the longest of these fades needs.
        Seconds(1.0f);
        EXPECT_EQ(calls.starts, c.expected);
        EXPECT_EQ(calls.completes, c.expected);
    }
}

TEST_F(TransitionTest, KillingOrDroppingMidWayLeavesTheElementWhereItWasAndTheNextFadeStartsClean) {
    UI_AnimationTransitionObject t(element.get(), Slide(), Timing());
    t.PlayFadeOutPosition(calls.Start(), calls.Complete());
    Seconds(0.125f + 0.25f);
    const float halfway = TranslateY(*element);
    // The two bounds make sure the slide was really under way; at either end, the check after the
    // kill would prove nothing.
    ASSERT_GT(halfway, 0.0f);
    ASSERT_LT(halfway, 40.0f);
    // The handle refers to the object's own tween, so killing it here stops the slide without the
    // object being told.
    Tween::Handle running = t.PositionTween();
    running.Kill();
    // Twice the 0.25 s the slide had left, so a tween that survived would have reached 40.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(TranslateY(*element), halfway) << "a killed tween writes nothing more";
    EXPECT_EQ(calls.completes, 0);
    t.PlayFadeInPosition(calls.Start(), calls.Complete());
    Seconds(0.625f);
    EXPECT_FLOAT_EQ(TranslateY(*element), 0.0f) << "the fade in ends at rest";

    // The owner going away mid-fade: its tweens stop and nothing dangles.
    auto dropped = std::make_unique<UI_AnimationTransitionObject>(element.get(), Slide(), Timing());
    dropped->PlayFadeOutOpacity();
    Seconds(0.125f + 0.25f);
    const float opacity = Opacity(*element);
    dropped.reset();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Opacity(*element), opacity);
    EXPECT_TRUE(std::isfinite(opacity));
}

TEST_F(TransitionTest, AnElementTakenOutOfItsDocumentIsNoLongerWrittenNorFaded) {
    UI_AnimationTransitionObject t(element.get(), Slide(), Timing());
    t.PlayFadeOutOpacity(calls.Start(), calls.Complete());
    // Past the 0.125 s delay, so the start callback has already run when the element goes.
    Seconds(0.25f);
    element.reset();
    Seconds(0.5f);  // the tween steps on without its element
    t.PlayFadeInOpacity(calls.Start(), calls.Complete());
    t.PlayFadeOutHeight(calls.Start(), calls.Complete());
    Seconds(1.0f);
    EXPECT_EQ(calls.starts, 1) << "only the fade started before the element went";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);

    auto tween = TalvexExtensions::Fade(nullptr, true, calls.Complete());
    EXPECT_FALSE(tween.IsActive());
    // Nothing to compare for these two: the test only needs the calls to return on a null element.
    TalvexExtensions::SetOpacity(nullptr, 0.5f);
    TalvexExtensions::ToggleVisibility(nullptr, false);
}

TEST_F(TransitionTest, ALabelFadesItsLocalPositionAndAlphaAndIsDeactivatedWhenInvisible) {
    auto* object = Engine::CreateGameObject("Title 3D");
    object->GetTransform().localPosition = {1.0f, 2.0f, 3.0f};
    auto* label = object->AddComponent<TalvexTextLabel>();
    label->color = {1.0f, 1.0f, 1.0f, 0.9f};
    // Half a unit along -z, so the label's offset position is 3.0 - 0.5 = 2.5 in z.
    Props::Position p = Slide(0.5f);
    p.direction = {0.0f, 0.0f, -1.0f};
    UI_AnimationTransitionObject t(label, p, Timing());
    t.PlayFadeOutPosition();
    // Runs side by side with the slide, with the same delay and duration, so both are over after
    // 0.625 s.
    t.PlayFadeOutOpacity({}, {}, true);
    Seconds(0.625f);
    EXPECT_EQ(object->GetTransform().localPosition, glm::vec3(1.0f, 2.0f, 2.5f));
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);
    EXPECT_FALSE(object->ActiveSelf());
    // Started while the object is still inactive, so the fade can't depend on the object's own
    // updates; it has to activate it again.
    t.PlayFadeInOpacity({}, {}, true);
    t.PlayFadeInPosition();
    Seconds(0.625f);
    EXPECT_EQ(object->GetTransform().localPosition, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(label->color.a, 0.9f);
    EXPECT_TRUE(object->ActiveSelf());

    t.PlayFadeOutPosition();
    Seconds(0.25f);
    Engine::DestroyImmediate(object);
    Seconds(0.5f);  // a destroyed label is not written
    t.PlayFadeInPosition(calls.Start(), calls.Complete());
    EXPECT_EQ(calls.starts, 0);
}

TEST_F(TransitionTest, FadeShowsAndHidesByOpacityOverItsFixedTime) {
    TalvexExtensions::Fade(element.get(), false, calls.Complete());
    Seconds(0.15f - Frame);
    EXPECT_FALSE(Hidden(*element));
    // Rounding gives 9 frames and then 11, so 20 frames or 0.3125 s have passed when the fade must
    // be over.
    Seconds(0.15f + Frame);
    EXPECT_FLOAT_EQ(Opacity(*element), 0.0f);
    EXPECT_TRUE(Hidden(*element));
    EXPECT_EQ(calls.completes, 1);
    TalvexExtensions::Fade(element.get(), true);  // from the resolved opacity, 1 outside a panel
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Opacity(*element), 1.0f);
    EXPECT_FALSE(Hidden(*element));
}

// Zero-length and broken numbers end at once on the end value; nothing non-finite is written.
TEST_F(TransitionTest, AZeroLengthTransitionLandsOnItsEndValueAtOnce) {
    Props::Position p = Slide(40.0f, 0.0f, 0.0f);
    // A duration that is not a number and a negative delay, next to the slide's plain zeros.
    UI_AnimationTransitionObject t(element.get(), p, Timing(std::nanf(""), -1.0f));
    t.PlayFadeOutPosition(calls.Start(), calls.Complete());
    t.PlayFadeOutOpacity(calls.Start(), calls.Complete());
    // A single frame has to be enough for both fades to land and call their complete callbacks.
    rt.Step(Frame);
    EXPECT_FLOAT_EQ(TranslateY(*element), 40.0f);
    EXPECT_FLOAT_EQ(Opacity(*element), 0.0f);
    EXPECT_EQ(calls.completes, 2);
}

TEST(TransitionPresets, InstantiatingCopiesThePresetWithItsDirectionAndAScaledDelay) {
    UI_AnimationTransitionProperties props;
    props.contentItemPosition = Slide(20.0f, 0.4f, 0.1f);
    props.contentItemOpacity = Timing(0.3f, 0.05f);
    // The arguments after the direction are a factor on the preset's delay and an amount added to
    // it: 0.1 x 3 + 0.2 = 0.5 s.
    const auto p = props.InstantiateContentItemPosition({-1.0f, 0.0f, 0.0f}, 3.0f, 0.2f);
    EXPECT_EQ(p.direction, glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(p.delay, 0.1f * 3.0f + 0.2f);
    EXPECT_FLOAT_EQ(p.distance, 20.0f);
    EXPECT_EQ(p.easing, props.contentItemPosition.easing);
    EXPECT_FLOAT_EQ(props.InstantiateContentItemOpacity(2.0f, 0.0f).delay, 0.1f);
    EXPECT_EQ(props.contentItemPosition.direction, glm::vec3(0.0f, 1.0f, 0.0f)) << "the preset itself is untouched";
}

}  // namespace
}  // namespace Talvex::Animations
