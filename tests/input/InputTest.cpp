// The pointer, touch and keyboard state that hosts feed and code reads per frame.
#include <gtest/gtest.h>

#include "Input/Input.h"

namespace Input {
namespace {

// The input state is shared by the whole process, so it is reset on both sides of each test and
// nothing held in one leaks into the next.
class InputState : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

TEST_F(InputState, ButtonEdgesLastOneFrame) {
    SetMouseButton(0, true);
    EXPECT_TRUE(GetMouseButtonDown(0));
    EXPECT_TRUE(GetMouseButton(0));
    // Ending the frame clears the down edge but not the held state, which lasts until the release.
    EndFrame();
    EXPECT_FALSE(GetMouseButtonDown(0));
    EXPECT_TRUE(GetMouseButton(0));
    SetMouseButton(0, false);
    EXPECT_TRUE(GetMouseButtonUp(0));
    EndFrame();
    EXPECT_FALSE(GetMouseButtonUp(0));
    EXPECT_FALSE(GetMouseButton(7));  // out of range reads as not pressed
}

TEST_F(InputState, AxesWheelAndText) {
    SetMousePosition({10, 10});
    // Makes (10, 10) the starting point for the next frame's movement. Going to (15, 4) then gives
    // 15 - 10 = 5 across and 10 - 4 = 6 up.
    EndFrame();
    SetMousePosition({15, 4});
    EXPECT_FLOAT_EQ(GetAxis("Mouse X"), 5);
    EXPECT_FLOAT_EQ(GetAxis("Mouse Y"), 6);  // moving up the screen is positive
    AddScroll({0, 1});
    AddScroll({0, 2});
    // Scroll steps within one frame add up: 1 + 2 = 3.
    EXPECT_FLOAT_EQ(GetAxis("Mouse ScrollWheel"), 3);
    EXPECT_FLOAT_EQ(GetAxis("Nope"), 0);
    TypeText("hi");
    EXPECT_EQ(InputString(), "hi");
    EndFrame();
    EXPECT_EQ(MouseScrollDelta(), glm::vec2(0, 0));
    EXPECT_EQ(InputString(), "");
    EXPECT_FLOAT_EQ(GetAxis("Mouse X"), 0);
}

TEST_F(InputState, TouchPhasesAcrossFrames) {
    BeginTouch(1, {5, 5});
    ASSERT_EQ(TouchCount(), 1);
    EXPECT_EQ(GetTouch(0).phase, TouchPhase::Began);
    EndFrame();
    EXPECT_EQ(GetTouch(0).phase, TouchPhase::Stationary);
    MoveTouch(1, {8, 9});
    EXPECT_EQ(GetTouch(0).phase, TouchPhase::Moved);
    // Movement since the last frame: (8, 9) - (5, 5) = (3, 4).
    EXPECT_EQ(GetTouch(0).deltaPosition, glm::vec2(3, 4));
    // A touch that begins and is cancelled within one frame stays listed until EndFrame, so
    // readers still see it. GetTouch takes a list index, not a finger id: finger 2 is at index 1.
    BeginTouch(2, {1, 1});
    CancelTouch(2);
    EndTouch(1);
    EXPECT_EQ(GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(GetTouch(1).phase, TouchPhase::Canceled);
    EndFrame();
    EXPECT_EQ(TouchCount(), 0);
    // An index past the end gives a touch with finger id 0.
    EXPECT_EQ(GetTouch(5).fingerId, 0);
}

TEST_F(InputState, KeysAndCursor) {
    SetKey(Key::Enter, true);
    EXPECT_TRUE(GetKeyDown(Key::Enter));
    EndFrame();
    EXPECT_TRUE(GetKey(Key::Enter));
    EXPECT_FALSE(GetKeyDown(Key::Enter));
    SetKey(Key::Enter, false);
    EXPECT_TRUE(GetKeyUp(Key::Enter));
    SetCursorVisible(false);
    EXPECT_FALSE(CursorVisible());
    // Reset also brings a hidden cursor back.
    Reset();
    EXPECT_TRUE(CursorVisible());
}

}  // namespace
}  // namespace Input
