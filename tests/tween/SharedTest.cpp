#include <gtest/gtest.h>

#include "Engine/Runtime.h"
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
