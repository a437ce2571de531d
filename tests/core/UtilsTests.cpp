/*
 * Tests the core helpers: deferred actions, Bezier conversion, two small components, per-frame
 * input and the loading circle. Apart from the curve test, each one builds a Runtime and steps it
 * by hand with fixed frame times, so it can check the exact frame in which something happens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Time.h"
#include "core/AnimationCurveUtils.h"
#include "core/CloseableModal.h"
#include "core/TalvexBootstrap.h"
#include "core/TalvexLoadingCircleManager.h"
#include <filesystem>
#include "Input/Input.h"
#include "core/DestroyOnSpawn.h"
#include "core/RoutineRunner.h"
#include "core/TalvexUtils.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"

using namespace Talvex;

TEST(DeferredActions, RunInTheirFrames) {
    struct Case {
        const char* name;
        std::function<void(std::function<void()>)> schedule;
        int expectedFrame;  // frames stepped before the action ran; 0 = inside the call
    };
    // Lives outside the table because the GuardedAction row captures it by reference; it is closed
    // again before each case.
    bool guard = false;
    const Case cases[] = {
        {"FrameDelayAction(0)", [](auto a) { TalvexUtils::FrameDelayAction(0, a); }, 0},
        {"FrameDelayAction(-1)", [](auto a) { TalvexUtils::FrameDelayAction(-1, a); }, 0},
        {"FrameDelayAction(2)", [](auto a) { TalvexUtils::FrameDelayAction(2, a); }, 2},
        {"NextFrameAction", [](auto a) { TalvexUtils::NextFrameAction(a); }, 1},
        {"EOFAction", [](auto a) { TalvexUtils::EOFAction(a); }, 1},
        // 0.5 s of real time at 0.1 s a frame, under time scale 0.
        {"DelayedAction", [](auto a) { TalvexUtils::DelayedAction(0.5f, a); }, 5},
        {"GuardedAction", [&guard](auto a) { TalvexUtils::GuardedAction([&guard] { return guard; }, a); }, 4},
    };
    for (const Case& c : cases) {
        // A new runtime for each case starts the frame count at 0 and leaves no action over from
        // the case before.
        Engine::Runtime rt;
        Engine::Time::SetTimeScale(0.0f);
        guard = false;
        int ranAt = -1, stepped = 0;
        // Stores the frame count at the moment the action runs. An action run inside the call
        // stores 0, and the loop below is then skipped; -1 means it has not run yet.
        c.schedule([&] { ranAt = static_cast<int>(Engine::Time::FrameCount()); });
        while (ranAt < 0 && stepped < 10) {
            // Three steps pass with the guard closed. It opens just before the fourth, so the
            // action sees frame 4.
            if (stepped == 3) guard = true;  // the guard opens during the fourth frame's wait
            rt.Step(0.1f);
            ++stepped;
        }
        EXPECT_EQ(ranAt, c.expectedFrame) << c.name;
    }
}

TEST(DeferredActions, EndOfFrameRunsInTheSameFrameAfterUpdates) {
    Engine::Runtime rt;
    std::vector<std::string> order;
    struct Late : Engine::Component {
        std::vector<std::string>* order;
        void LateUpdate() override { order->push_back("late"); }
    };
    Engine::CreateGameObject("l")->AddComponent<Late>()->order = &order;
    // This first frame also records a "late", which is cleared so that only the frame with the
    // action is compared.
    rt.Step(0.016f);
    order.clear();
    TalvexUtils::EOFAction([&] { order.push_back("eof"); });
    rt.Step(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "eof"}));
}

TEST(DeferredActions, NoneActionIsSkippedAndTheOthersStillRun) {
    Engine::Runtime rt;
    Engine::LogCapture log;
    int ran = 0;
    TalvexUtils::NextFrameAction(nullptr);
    // A delay of 0 runs inside the call, so the empty action has to be skipped right here and not
    // in a later frame.
    TalvexUtils::FrameDelayAction(0, nullptr);
    TalvexUtils::EOFAction(nullptr);
    TalvexUtils::NextFrameAction([&] { ++ran; });
    rt.StepFrames(2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST(AnimationCurveUtils, BezierBecomesTwoWeightedKeys) {
    // The numbers are x1, y1, x2, y2 of a curve from (0, 0) to (1, 1). The first slope is 0.1 /
    // 0.25 = 0.4 and the last is 0 / -0.75 = 0.
    auto curve = AnimationCurveUtils::ConvertBezierCurveControlPointsToAnimationCurve({0.25f, 0.1f, 0.25f, 1.0f});
    ASSERT_EQ(curve.Length(), 2u);
    const auto& k0 = curve.Keys()[0];
    const auto& k1 = curve.Keys()[1];
    EXPECT_FLOAT_EQ(k0.outTangent, 0.4f);   // y1 / x1
    EXPECT_FLOAT_EQ(k0.outWeight, 0.25f);   // x1
    EXPECT_FLOAT_EQ(k0.inWeight, 0.0f);
    EXPECT_FLOAT_EQ(k1.inTangent, 0.0f);    // (y2 - 1) / (x2 - 1)
    EXPECT_FLOAT_EQ(k1.inWeight, 0.75f);    // 1 - x2
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    // The CSS "ease-out" (0, 0, 0.58, 1) has its first handle on the key: no NaN.
    auto easeOut = AnimationCurveUtils::ConvertBezierCurveControlPointsToAnimationCurve({0.0f, 0.0f, 0.58f, 1.0f});
    // With x1 and y1 both 0, the slope y1 / x1 would be 0 / 0. A NaN fails both comparisons below,
    // so it cannot slip through.
    for (float t : {0.1f, 0.5f, 0.9f}) {
        float v = easeOut.Evaluate(t);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << t << " -> " << v;
    }
    EXPECT_GT(easeOut.Evaluate(0.5f), 0.5f) << "ease-out is ahead of linear half-way";
}

TEST(DestroyOnSpawn, DestroysItselfOrDisablesChildren) {
    Engine::Runtime rt;
    auto* a = Engine::CreateGameObject("a");
    Engine::Handle<Engine::GameObject> ha(a);
    a->AddComponent<DestroyOnSpawn>();
    auto* b = Engine::CreateGameObject("b");
    auto* child = b->CreateChild("child");
    // Built by hand so that the flag is set before the component is attached. The raw pointer owns
    // the object only until AddComponent takes it over.
    auto* d = std::make_unique<DestroyOnSpawn>().release();
    d->_disableChildrenInstead = true;
    b->AddComponent(std::unique_ptr<Engine::Component>(d));
    rt.Step(0.016f);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

TEST(CloseableModal, StartsHiddenOpensAndClosesOnPress) {
    Engine::Runtime rt;
    auto* window = Engine::CreateGameObject("window");
    auto* backdrop = Engine::CreateGameObject("backdrop");
    auto* modal = backdrop->AddComponent<CloseableModal>();
    // The component sits on the backdrop and points to the window, so opening and closing have to
    // switch two objects.
    modal->_modal = window;
    // The first frame runs Start, which hides both objects.
    rt.Step(0.016f);
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_FALSE(backdrop->ActiveSelf());
    modal->OpenModal();
    EXPECT_TRUE(window->ActiveSelf());
    EXPECT_TRUE(backdrop->ActiveSelf());
    rt.Step(0.016f);
    EXPECT_TRUE(backdrop->ActiveSelf()) << "Start runs once: reopening does not hide it again";
    modal->OnPointerDown();
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_FALSE(backdrop->ActiveSelf());
}

TEST(PlatformHooks, InputFramesCloseAtTheEndOfEachFrame) {
    Engine::Runtime rt;
    Input::SetMouseButton(0, true);
    Input::AddScroll({0.0f, 2.0f});
    bool downDuringFrame = false;
    struct Probe : Engine::Component {
        bool* seen;
        // Written on every update, so the second frame replaces the true left by the first.
        void Update() override { *seen = Input::GetMouseButtonDown(0); }
    };
    Engine::CreateGameObject("probe")->AddComponent<Probe>()->seen = &downDuringFrame;
    rt.Step(0.016f);
    EXPECT_TRUE(downDuringFrame) << "the press is visible to the frame's updates";
    rt.Step(0.016f);
    EXPECT_FALSE(downDuringFrame) << "and only to that frame";
    // The button was never released: the press lasts one frame, the held state goes on.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MouseScrollDelta(), glm::vec2(0.0f));
}

TEST(LoadingCircle, TintsWhileLoadingAndHidesOnReady) {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "core" / "content"}};
    // The hook is shared beyond this test, so the old one is kept and put back at the end.
    auto saved = TalvexLoadingCircleManager::ThemeMainColor();
    TalvexLoadingCircleManager::ThemeMainColor() = [](const std::string& id) -> std::optional<glm::vec4> {
        // Answers for one id only, so the tint checked below also proves which theme id was asked
        // for.
        if (id == "dark-theme") return glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
        return std::nullopt;
    };
    auto* ui = Engine::CreateGameObject("splash-ui");
    auto* doc = ui->AddComponent<UI::UIDocument>();
    doc->sourceAsset = "Loading";
    // The asset name is set after the component was added, so the document is switched off and on
    // again to be enabled with it in place.
    doc->SetEnabled(false);
    doc->SetEnabled(true);
    auto* anim = Engine::CreateGameObject("animation");
    // Starts inactive, so finding it active later shows that the manager switched it on.
    anim->SetActive(false);
    auto* circle = Engine::CreateGameObject("loading")->AddComponent<TalvexLoadingCircleManager>();
    circle->TextObj = {doc, "loading-text"};
    circle->DarkAnimationOBJ = anim;
    rt.Step(0.016f);
    auto* text = doc->RootVisualElement()->Q("loading-text");
    ASSERT_NE(text, nullptr);
    rt.Step(0.016f);  // the panel resolves styles at the start of the frame
    EXPECT_EQ(text->ResolvedStyle().color, UI::Color::Rgba(1.0f, 0.5f, 0.0f, 1.0f))
        << "tinted with the theme's main colour";
    EXPECT_TRUE(anim->ActiveSelf());
    // Raised directly, with no start-up running. The animation is switched off within this call,
    // while the text's style needs another frame to be resolved.
    TalvexBootstrap::Ready.Raise();
    EXPECT_FALSE(anim->ActiveSelf());
    EXPECT_FALSE(circle->ShowAnimation);
    rt.Step(0.016f);
    EXPECT_EQ(text->ResolvedStyle().display, UI::Display::None) << "the text is hidden";
    TalvexLoadingCircleManager::ThemeMainColor() = saved;
}
