// The user's fingers, mouse and wheel on the real module, as a host feeds them through the module
// entry: on the default touch device (whose fingers do not play the mouse) one finger orbits the
// car and two pinch; the wheel zooms on a phone and over the car on a desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CamRig/Brain.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Messages.h"
#include "Engine/Resources.h"
#include "Input/Input.h"
#include "app/TalvexModule.h"
#include "bridges/TalvexRecordingTransport.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "core/TalvexBootstrap.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace Talvex {
namespace {

constexpr float Frame = 1.0f / 60;
// Screen 1920 x 1080: the exterior camera shows the car in the middle third.
constexpr float CarX = 900.0f, CarY = 500.0f;
// 0.1 axis units per pixel, 75 degrees per second per unit, per 60 Hz frame.
constexpr float DegreesPerPixel = 0.1f * 75.0f / 60.0f;

class Session {
public:
    // `handheld`: the device the host reports; `mobileHost`: what its transport says (a native
    // app says mobile).
    Session(bool handheld, bool mobileHost) : host(std::make_unique<Bridges::TalvexRecordingTransport>(mobileHost)) {
        module = App::TalvexModule::Start(TALVEX_CONTENT_DIR, handheld);
    }

    // The start-up on the sample document, then the main view with the splash gone.
    bool StartOnMainView() {
        if (!module) return false;
        bool answered = false;
        for (int i = 0; i < 600 && !TalvexBootstrap::InitCompleted(); ++i) {
            if (!answered && host->Count(Bridges::TalvexOutbound::RequestData) > 0) {
                module->Send("TalvexBridge", "InitData", Testing::SampleDocument("nb-NO"));
                answered = true;
            }
            module->Step(Frame);
        }
        if (!TalvexBootstrap::InitCompleted() || module->RequestView("view-main") != 1) return false;
        auto* views = Views::TalvexViewManager::Instance();
        for (int i = 0; i < 120 && (views->IsChangingView() || !views->CurrentView()); ++i) module->Step(Frame);
        Steps(150);
        return views->CurrentView() && views->CurrentView()->GetGameObject()->Name() == "view-main";
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) module->Step(Frame);
    }
    void Play(const std::string& kind, float a = 0, float b = 0, float c = 0) {
        ASSERT_EQ(module->PointerInput(kind, a, b, c), "") << kind;
    }
    Cameras::TalvexOrbitalCamera* Orbit() const {
        auto* brain = Cameras::TalvexCameraManager::ActiveCamera()->GetComponent<CamRig::Brain>();
        CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
        return live ? live->GetGameObject()->GetComponent<Cameras::TalvexOrbitalCamera>() : nullptr;
    }
    float Pan() const { return Orbit()->Camera()->PanTilt()->HorizontalAxis.Value; }

    // Before the module: its bridge's request for data may come in the first frame.
    std::unique_ptr<Bridges::TalvexRecordingTransport> host;
    std::unique_ptr<App::TalvexModule> module;
};

float Turned(float from, float to) {
    const float d = std::fmod(std::abs(to - from), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

TEST(PointerSteering, OneFingerOnTheCarOrbitsItOnTheDefaultTouchDevice) {
    Session s(/*handheld=*/true, /*mobileHost=*/true);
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
    Session s(true, true);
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
        Session s(true, true);
        ASSERT_TRUE(s.StartOnMainView());
        s.Play("pointer", overTheCar ? CarX : 960.0f, overTheCar ? CarY : 200.0f);
        const float start = s.Orbit()->ZoomTarget();
        s.Play("wheel", 5);
        EXPECT_NEAR(s.Orbit()->ZoomTarget(), start - 2.5f, 1e-4f);
    }
}

TEST(PointerSteering, TheWheelZoomsOverTheCarOnADesktop) {
    Session s(/*handheld=*/false, /*mobileHost=*/false);
    ASSERT_TRUE(s.StartOnMainView());
    s.Play("pointer", CarX, CarY);
    s.Steps(2);  // the rotate cursor becomes current
    const float start = s.Orbit()->ZoomTarget();
    s.Play("wheel", 5);
    EXPECT_NEAR(s.Orbit()->ZoomTarget(), start - 2.5f, 1e-4f);
}

}  // namespace
}  // namespace Talvex
