#include <gtest/gtest.h>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Tween/Shared.h"

// The shared manager is advanced by the frame loop, honours the time scale for
// game-time tweens, and starts empty in every runtime.
TEST(SharedTweens, FrameLoopAdvancesThemAndEachRuntimeStartsClean) {
    float game = 0.0f, real = 0.0f;
    {
        Engine::Runtime rt;
        Tween::Shared().FromTo<float>([&](float v) { game = v; }, 0.0f, 1.0f, 0.5f).SetEase(Tween::Ease::Linear);
        Tween::Shared().FromTo<float>([&](float v) { real = v; }, 0.0f, 1.0f, 0.5f).SetEase(Tween::Ease::Linear).SetUpdate(true);
        Engine::Time::SetTimeScale(0.5f);
        rt.StepFrames(5, 0.1f);
        EXPECT_NEAR(game, 0.5f, 1e-4);
        EXPECT_FLOAT_EQ(real, 1.0f);
        EXPECT_EQ(Tween::Shared().ActiveCount(), 1u);
    }
    Engine::Runtime next;
    EXPECT_EQ(Tween::Shared().ActiveCount(), 0u);
}

namespace {
struct Panel : Engine::Component {
    float opacity = 1.0f;
};
}  // namespace

// A tween hosted by a component stops with it: a deferred destroy still lets the frame
// finish, and from the next frame on neither the setter nor any callback runs.
TEST(SharedTweens, AHostComponentDestroyedMidTweenTakesItsTweensAlong) {
    Engine::Runtime rt;
    auto* panel = Engine::CreateGameObject("panel")->AddComponent<Panel>();
    int calls = 0;
    Tween::Handle fade = Tween::Shared()
                             .FromTo<float>([panel](float v) { panel->opacity = v; }, 1.0f, 0.0f, 1.0f)
                             .SetEase(Tween::Ease::Linear)
                             .SetUpdate(true)
                             .SetLink(panel)
                             .OnComplete([&calls] { ++calls; })
                             .OnKill([&calls] { ++calls; });
    rt.StepFrames(4, 0.125f);
    EXPECT_FLOAT_EQ(panel->opacity, 0.5f);
    Engine::Destroy(panel->GetGameObject());
    rt.StepFrames(8, 0.125f);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tween::Shared().ActiveCount(), 0u);
}
