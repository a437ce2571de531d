// The user's fingers, mouse and wheel on the real module, as a host feeds them through the module
// entry: on the default touch device (whose fingers do not play the mouse) one finger orbits the
// car and two pinch; the wheel zooms on a phone and over the car on a desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CamRig/PanTiltStage.h"
#include "Input/Input.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "ModuleSession.h"

namespace Talvex {
namespace {

// Screen 1920 x 1080: the exterior camera shows the car in the middle third.
constexpr float CarX = 900.0f, CarY = 500.0f;
// 0.1 axis units per pixel, 75 degrees per second per unit, per 60 Hz frame.
constexpr float DegreesPerPixel = 0.1f * 75.0f / 60.0f;

float Turned(float from, float to) {
    const float d = std::fmod(std::abs(to - from), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

TEST(PointerSteering, OneFingerOnTheCarOrbitsItOnTheDefaultTouchDevice) {
    Testing::ModuleSession s(/*handheld=*/true, /*mobileHost=*/true);
    ASSERT_TRUE(s.StartOnMainView());
    ASSERT_FALSE(Input::SimulateMouseWithTouches()) << "the case is a phone whose fingers do not play the mouse";
    ASSERT_NE(s.Orbit(), nullptr);
    const float before = s.Pan();
    s.Play("touch-began", 1, CarX, CarY);
    EXPECT_FALSE(s.Orbit()->IsLocked()) << "the finger grabbed the car";
    for (int i = 1; i <= 20; ++i) s.Play("touch-moved", 1, CarX + 10.0f * static_cast<float>(i), CarY);
    // 200 pixels to the right.
    EXPECT_NEAR(Turned(before, s.Pan()), 200.0f * DegreesPerPixel, 0.01f);
    s.Play("touch-ended", 1, CarX + 200.0f, CarY);
    EXPECT_TRUE(s.Orbit()->IsLocked()) << "lifted, the camera is locked again";
}

TEST(PointerSteering, TwoFingersMovingApartBringTheCameraCloserAndTogetherTakeItBack) {
    Testing::ModuleSession s(true, true);
    ASSERT_TRUE(s.StartOnMainView());
    const float start = s.Orbit()->ZoomTarget();
    const float pan = s.Pan();
    s.Play("touch-began", 1, CarX - 50.0f, CarY);
    s.Play("touch-began", 2, CarX + 50.0f, CarY);
    // Each finger 5 pixels further out a frame, 10 frames: 100 pixels apart to 200.
    for (int i = 1; i <= 10; ++i) {
        s.Play("touch-moved", 1, CarX - 50.0f - 5.0f * static_cast<float>(i), CarY);
        s.Play("touch-moved", 2, CarX + 50.0f + 5.0f * static_cast<float>(i), CarY);
    }
    const float pinched = s.Orbit()->ZoomTarget();
    EXPECT_LT(pinched, start - 1.0f) << "fingers apart zoom in";
    EXPECT_GE(pinched, s.Orbit()->zoomRange.x);
    EXPECT_NEAR(Turned(pan, s.Pan()), 0.0f, 0.01f) << "a pinch does not turn the car";
    for (int i = 9; i >= 0; --i) {
        s.Play("touch-moved", 1, CarX - 50.0f - 5.0f * static_cast<float>(i), CarY);
        s.Play("touch-moved", 2, CarX + 50.0f + 5.0f * static_cast<float>(i), CarY);
    }
    EXPECT_GT(s.Orbit()->ZoomTarget(), pinched + 1.0f) << "fingers together zoom out";
    s.Play("touch-ended", 2, CarX + 50.0f, CarY);
    s.Play("touch-ended", 1, CarX - 50.0f, CarY);
    s.Steps(60);
    EXPECT_NEAR(s.Orbit()->Distance(), s.Orbit()->ZoomTarget(), 1e-3f) << "the distance follows the target";
}

// Five notches forward: delta 5 x 30, the target 150/60 = 2.5 units nearer.
TEST(PointerSteering, TheWheelZoomsOnAPhoneWhereverThePointerIs) {
    for (const bool overTheCar : {true, false}) {
        SCOPED_TRACE(overTheCar ? "over the car" : "over the sky");
        Testing::ModuleSession s(true, true);
        ASSERT_TRUE(s.StartOnMainView());
        s.Play("pointer", overTheCar ? CarX : 960.0f, overTheCar ? CarY : 200.0f);
        const float start = s.Orbit()->ZoomTarget();
        s.Play("wheel", 5);
        EXPECT_NEAR(s.Orbit()->ZoomTarget(), start - 2.5f, 1e-4f);
    }
}

TEST(PointerSteering, TheWheelZoomsOverTheCarOnADesktop) {
    Testing::ModuleSession s(/*handheld=*/false, /*mobileHost=*/false);
    ASSERT_TRUE(s.StartOnMainView());
    s.Play("pointer", CarX, CarY);
    s.Steps(2);  // the rotate cursor becomes current
    const float start = s.Orbit()->ZoomTarget();
    s.Play("wheel", 5);
    EXPECT_NEAR(s.Orbit()->ZoomTarget(), start - 2.5f, 1e-4f);
}

}  // namespace
}  // namespace Talvex
