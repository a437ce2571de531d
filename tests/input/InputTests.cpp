// The pointer, touch, key, cursor and on-screen keyboard state that hosts feed and code reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Engine/Log.h"
#include "Input/Input.h"
#include "Input/Keyboard.h"

namespace Input {
namespace {

class InputState : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

TEST_F(InputState, ButtonEdgesLastOneFrame) {
    SetMouseButton(0, true);
    EXPECT_TRUE(GetMouseButtonDown(0));
    EXPECT_TRUE(GetMouseButton(0));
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
    EndFrame();
    SetMousePosition({15, 4});
    EXPECT_EQ(MouseDelta(), glm::vec2(5, -6));
    // A tenth of an axis unit per pixel; moving up the screen is positive.
    EXPECT_FLOAT_EQ(GetAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(GetAxis("Mouse Y"), 0.6f);
    AddScroll({0, 1});
    AddScroll({0, 2});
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
    EXPECT_EQ(GetTouch(0).deltaPosition, glm::vec2(3, 4));
    BeginTouch(2, {1, 1});
    CancelTouch(2);
    EndTouch(1);
    EXPECT_EQ(GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(GetTouch(1).phase, TouchPhase::Canceled);
    EndFrame();
    EXPECT_EQ(TouchCount(), 0);
    EXPECT_EQ(GetTouch(5).fingerId, 0);
}

TEST_F(InputState, TheFirstMousePositionIsNoMovement) {
    EXPECT_FALSE(MousePresent());
    SetMousePosition({500, 400});
    EXPECT_TRUE(MousePresent());
    EXPECT_EQ(MouseDelta(), glm::vec2(0, 0));
    SetMousePosition({510, 400});  // movement within the frame adds up
    EXPECT_FLOAT_EQ(GetAxis("Mouse X"), 1.0f);
}

TEST_F(InputState, TouchPhasesWithinOneFrame) {
    // Begun and moved in one frame stays Began (the move shows in the delta); begun and
    // ended in one frame is seen once, as Ended.
    BeginTouch(4, {0, 0});
    MoveTouch(4, {3, 0});
    EXPECT_EQ(GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(GetTouch(0).deltaPosition, glm::vec2(3, 0));
    BeginTouch(5, {9, 9});
    EndTouch(5);
    EXPECT_EQ(GetTouch(1).phase, TouchPhase::Ended);
    // A lifted finger id may begin again in the same frame as a new touch.
    BeginTouch(5, {1, 1});
    ASSERT_EQ(TouchCount(), 3);
    EXPECT_EQ(GetTouch(2).phase, TouchPhase::Began);
    EndFrame();
    ASSERT_EQ(TouchCount(), 2);
    EXPECT_EQ(GetTouch(0).fingerId, 4);
    EXPECT_EQ(GetTouch(1).fingerId, 5);
    EXPECT_EQ(GetTouch(1).position, glm::vec2(1, 1));
}

// What hosts get wrong is ignored or bounded, with one log line per kind of fault
// until good input of that kind comes again.
TEST_F(InputState, BadInputFromHostsLeavesADefinedState) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Engine::LogCapture log;
    SetMousePosition({10, 10});
    EndFrame();
    SetMousePosition({nan, 5});
    SetMousePosition({inf, 5});
    EXPECT_EQ(MousePosition(), glm::vec2(10, 10));
    EXPECT_EQ(log.Count("mouse position is not a number"), 1u);
    SetMousePosition({1e30f, -1e30f});  // clamped, so the delta stays finite
    EXPECT_EQ(MousePosition(), glm::vec2(MaxCoordinate, -MaxCoordinate));
    EXPECT_TRUE(std::isfinite(GetAxis("Mouse X")));
    SetMousePosition({-20, 7000});  // off the screen is a fact, kept as it is
    EXPECT_EQ(MousePosition(), glm::vec2(-20, 7000));
    AddScroll({nan, 1});
    EXPECT_EQ(MouseScrollDelta(), glm::vec2(0, 0));

    log.Clear();
    EndTouch(9);     // never began
    MoveTouch(9, {1, 1});
    CancelTouch(9);
    EXPECT_EQ(TouchCount(), 0);
    EXPECT_EQ(log.Count("which is not down"), 1u);
    BeginTouch(1, {5, 5});
    BeginTouch(1, {50, 50});  // the same id twice: the first touch stands
    ASSERT_EQ(TouchCount(), 1);
    EXPECT_EQ(GetTouch(0).position, glm::vec2(5, 5));
    BeginTouch(-3, {1, 1});
    BeginTouch(2, {nan, 1});
    MoveTouch(1, {nan, nan});
    EXPECT_EQ(TouchCount(), 1);
    EXPECT_EQ(GetTouch(0).position, glm::vec2(5, 5));
    EXPECT_EQ(log.Count("began again"), 1u);
    EXPECT_EQ(log.Count("touch position is not a number"), 1u);

    log.Clear();
    TypeText("a\xff\xc3\xa9\xed\xa0\x80z");  // a stray byte and an encoded surrogate around "é"
    EXPECT_EQ(InputString(), "a\xc3\xa9z");
    EXPECT_EQ(log.Count("not UTF-8"), 1u);
}

TEST_F(InputState, TheFirstFingerCanPlayTheMouse) {
    BeginTouch(1, {100, 100});
    EXPECT_FALSE(GetMouseButton(0)) << "off by default";
    EndTouch(1);
    EndFrame();
    SetSimulateMouseWithTouches(true);
    BeginTouch(2, {100, 100});
    EXPECT_TRUE(GetMouseButtonDown(0));
    EXPECT_EQ(MousePosition(), glm::vec2(100, 100));
    EndFrame();
    BeginTouch(3, {500, 500});  // a second finger does not take the mouse over
    MoveTouch(2, {130, 90});
    EXPECT_FLOAT_EQ(GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(GetAxis("Mouse Y"), 1.0f);
    EndTouch(3);
    EXPECT_TRUE(GetMouseButton(0));
    CancelTouch(2);
    EXPECT_TRUE(GetMouseButtonUp(0));
    EXPECT_FALSE(GetMouseButton(0));
    EndFrame();
    BeginTouch(4, {1, 1});
    SetSimulateMouseWithTouches(false);  // switching off lets go of the button
    EXPECT_FALSE(GetMouseButton(0));
}

TEST_F(InputState, KeysAndCursor) {
    SetKey(Key::Enter, true);
    EXPECT_TRUE(GetKeyDown(Key::Enter));
    EndFrame();
    EXPECT_TRUE(GetKey(Key::Enter));
    EXPECT_FALSE(GetKeyDown(Key::Enter));
    SetKey(Key::Enter, false);
    EXPECT_TRUE(GetKeyUp(Key::Enter));
}

TEST_F(InputState, CursorImageVisibilityAndRevisions) {
    std::uint64_t r0 = CursorRevision();
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(CurrentCursorImage(), CursorImage{});
    SetCursorImage("grab", {16, 16});
    EXPECT_EQ(CurrentCursorImage(), (CursorImage{"grab", {16, 16}}));
    SetCursorImage("grab", {16, 16});  // no change, no new revision
    SetCursorVisible(true);
    EXPECT_EQ(CursorRevision(), r0 + 1);
    SetCursorVisible(false);
    EXPECT_FALSE(CursorVisible());
    EXPECT_EQ(CursorRevision(), r0 + 2);
    EndFrame();  // the cursor outlives frames
    EXPECT_EQ(CurrentCursorImage().imageId, "grab");
    Engine::LogCapture log;
    SetCursorImage("pointer", {-1, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(CurrentCursorImage(), (CursorImage{"pointer", {0, 0}}));
    EXPECT_EQ(log.Count("unusable click point"), 1u);
    SetDefaultCursor();
    EXPECT_EQ(CurrentCursorImage().imageId, "");
    std::uint64_t before = CursorRevision();
    Reset();
    EXPECT_TRUE(CursorVisible());
    EXPECT_GT(CursorRevision(), before) << "a host sees the reset as a change";
}

TEST_F(InputState, KeyboardOpenEditAndEnd) {
    EXPECT_EQ(Keyboard::Status(), KeyboardStatus::Hidden);
    std::uint64_t r0 = Keyboard::Revision();
    KeyboardRequest request;
    request.text = "AB 1234";
    request.autocorrection = false;
    request.characterLimit = 8;
    Keyboard::Open(request);
    EXPECT_TRUE(Keyboard::Visible());
    EXPECT_GT(Keyboard::Revision(), r0);
    EXPECT_EQ(Keyboard::Request().autocorrection, false);
    EXPECT_EQ(Keyboard::Text(), "AB 1234");
    Keyboard::HostSetText("AB 12345\xc3\x98X");  // cut to 8 code points
    EXPECT_EQ(Keyboard::Text(), "AB 12345");
    Keyboard::HostSetText("\xc3\x98\xc3\x98");
    EXPECT_EQ(Keyboard::Text(), "\xc3\x98\xc3\x98");
    EndFrame();
    EXPECT_EQ(Keyboard::Text(), "\xc3\x98\xc3\x98") << "the keyboard outlives frames";
    Keyboard::HostDone();
    EXPECT_EQ(Keyboard::Status(), KeyboardStatus::Done);
    EXPECT_EQ(Keyboard::Text(), "\xc3\x98\xc3\x98");

    struct Ending {
        void (*end)();
        KeyboardStatus status;
    };
    for (Ending e : {Ending{&Keyboard::HostCancel, KeyboardStatus::Canceled},
                     Ending{&Keyboard::HostLostFocus, KeyboardStatus::LostFocus},
                     Ending{&Keyboard::Close, KeyboardStatus::Hidden}}) {
        Keyboard::Open({});
        e.end();
        EXPECT_EQ(Keyboard::Status(), e.status);
    }

    // The host reporting into a closed keyboard is ignored, once logged.
    Engine::LogCapture log;
    Keyboard::HostSetText("late");
    Keyboard::HostDone();
    EXPECT_EQ(Keyboard::Status(), KeyboardStatus::Hidden);
    EXPECT_EQ(Keyboard::Text(), "");
    EXPECT_EQ(log.Entries().size(), 1u);
    Keyboard::Open({});
    Reset();
    EXPECT_EQ(Keyboard::Status(), KeyboardStatus::Hidden);
}

}  // namespace
}  // namespace Input
