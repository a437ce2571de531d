// The orbital and pivot cameras stepped with the manual clock: axis input and its locks, the
// turn a drag gives, the coast after a grab, zoom by wheel and pinch within its range, and the
// hotspot visibility that follows the distance.
#include <gtest/gtest.h>

#include <vector>

#include "CameraWorld.h"
#include "cameras/TalvexPivotCamera.h"

namespace Talvex::Cameras {
namespace {

using namespace Testing;

// Reads the axes inside the frame, where the pan/tilt stage reads them.
class AxisProbe : public Engine::Component {
public:
    // Must be set before the next frame runs, because Update dereferences it without a check; the
    // tests assign it right after adding the probe.
    CamRig::IAxisInputProvider* provider = nullptr;
    float x = 0, y = 0, other = 0;
    void Update() override {
        x = provider->GetAxisValue(0);
        y = provider->GetAxisValue(1);
        // Axis 2 is neither pan nor tilt. It is read so the tests can show that a provider answers
        // 0 for an axis it does not drive.
        other = provider->GetAxisValue(2);
    }
};

// The member order matters: stage and follow are read through orbit, so orbit must be initialised
// first, and the base world has to exist before any of them.
struct OrbitWorld : CameraWorld {
    TalvexOrbitalCamera* orbit = Orbital();
    CamRig::PanTiltStage* stage = orbit->Camera()->PanTilt();
    CamRig::FollowStage* follow = orbit->Camera()->Framing();

    OrbitWorld() { Frames(1); }  // Start runs
    // One frame in which the mouse moves by `pixels`.
    void Drag(glm::vec2 pixels, float dt = kFrame) {
        // The move is relative to the last pointer position, so a test first parks the pointer and
        // steps one frame. Without that frame the jump to the parking place would be part of the
        // drag.
        Input::SetMousePosition(Input::MousePosition() + pixels);
        rt.Step(dt);
    }
    float Pan() const { return stage->HorizontalAxis.Value; }
    float Tilt() const { return stage->VerticalAxis.Value; }
};

TEST(OrbitalCamera, StartLocksTakesTheOrientationAndTheSpeedAndPlacesTheCamera) {
    OrbitWorld w;
    EXPECT_TRUE(w.orbit->IsLocked());
    EXPECT_FLOAT_EQ(w.follow->CameraDistance, 12.0f);
    EXPECT_FLOAT_EQ(w.stage->HorizontalAxis.MaxSpeed, 75.0f);
    EXPECT_FLOAT_EQ(w.stage->VerticalAxis.MaxSpeed, 75.0f);
    // 0.9 x 14 is 12.6, beyond the starting distance of 12, so the hotspots start out visible. The
    // zoom range test below relies on that.
    EXPECT_FLOAT_EQ(w.orbit->hotspotsVisibilityMaxDistance, 0.9f * 14.0f);
    // Measured from the world origin, so this checks that the rig has really moved the main camera
    // and not only stored a distance.
    EXPECT_NEAR(glm::length(w.main->GetTransform().Position()), 12.0f, 1e-4f);
}

TEST(OrbitalCamera, AxisValuesFollowLocksAndTheScriptedDirection) {
    struct Case {
        const char* name;
        bool locked, animated, lockX, lockY;
        float x, y;
    };
    // The mouse moves (20, -10) pixels in the frame: "Mouse X" 2, "Mouse Y" 1 (y up).
    const Case cases[] = {
        {"unlocked: the pointer", false, false, false, false, 2.0f, 1.0f},
        {"locked: nothing", true, false, false, false, 0.0f, 0.0f},
        {"lockX silences only pan", false, false, true, false, 0.0f, 1.0f},
        {"lockY silences only tilt", false, false, false, true, 2.0f, 0.0f},
        {"animated ignores the lock", true, true, false, false, 0.25f, -0.5f},
        {"animated ignores lockX and lockY", false, true, true, true, 0.25f, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitWorld w;
        auto* probe = w.main->AddComponent<AxisProbe>();
        probe->provider = w.orbit;
        w.orbit->SetIsLocked(c.locked);
        w.orbit->IsDrivenByAnimation = c.animated;
        w.orbit->lockX = c.lockX;
        w.orbit->lockY = c.lockY;
        // Set in all the cases, so those with animated false also prove that a scripted direction
        // is ignored until it is asked for. The 7 in the third component must not leak into axis
        // 2.
        w.orbit->SetAnimationDirection({0.25f, -0.5f, 7.0f});
        Input::SetMousePosition({400, 300});
        w.Frames(1);
        w.Drag({20, -10});
        EXPECT_NEAR(probe->x, c.x, 1e-5f);
        EXPECT_NEAR(probe->y, c.y, 1e-5f);
        EXPECT_EQ(probe->other, 0.0f);
    }
}

// A phone whose fingers do not play the mouse: one finger steers as the mouse would, a second
// one (a pinch) steers nothing, and the mouse still steers when no finger is down.
TEST(OrbitalCamera, OneFingerSteersAsTheMouseWouldAndTwoSteerNothing) {
    struct Case {
        const char* name;
        int fingers;
        bool simulateMouse;
        float x, y;
    };
    // The first finger moves (20, -10) pixels in the frame: 2 and 1 (y up), as the mouse would.
    const Case cases[] = {
        {"one finger", 1, false, 2.0f, 1.0f},
        {"two fingers pinch", 2, false, 0.0f, 0.0f},
        {"a finger that plays the mouse counts once", 1, true, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitWorld w;
        // With simulation on, the same finger reaches the camera both as a touch and as the mouse.
        // Adding the two would read 4 and 2 instead of 2 and 1.
        Input::SetSimulateMouseWithTouches(c.simulateMouse);
        auto* probe = w.main->AddComponent<AxisProbe>();
        probe->provider = w.orbit;
        w.orbit->SetIsLocked(false);
        Input::BeginTouch(1, {400, 300});
        if (c.fingers == 2) Input::BeginTouch(2, {600, 300});
        // The touches land in a frame of their own, so the move that follows counts as a 20 by 10
        // pixel step of a finger already down.
        w.Frames(1);
        Input::MoveTouch(1, {420, 290});
        w.Frames(1);
        EXPECT_NEAR(probe->x, c.x, 1e-5f);
        EXPECT_NEAR(probe->y, c.y, 1e-5f);
        Input::EndTouch(1);
        if (c.fingers == 2) Input::EndTouch(2);
        w.Frames(1);
        EXPECT_EQ(probe->x, 0.0f) << "the finger lifted";
        // Input is shared by the worlds of all the cases, so the setting is put back before the
        // next one.
        Input::SetSimulateMouseWithTouches(false);
    }
}

TEST(OrbitalCamera, ADragTurnsByTheSensitivityPerReferenceFrameAtAnyFrameRate) {
    // 100 pixels: "Mouse X" 10, turned at 75 degrees per second for a 60 Hz frame: 12.5 degrees.
    for (float fps : {60.0f, 30.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        OrbitWorld w;
        w.orbit->SetIsLocked(false);
        Input::SetMousePosition({400, 300});
        w.Frames(1, 1.0f / fps);
        // Taken after the parking frame, so whatever that frame turned is left out of the
        // measurement.
        const float before = w.Pan();
        w.Drag({100, 0}, 1.0f / fps);
        // The turn depends on the pixels and not on the length of the frame. Scaling by the
        // frame's own time would give 25 degrees at 30 fps and about 5.2 at 144 fps.
        EXPECT_NEAR(w.Pan() - before, 12.5f, 1e-3f);
        w.Frames(5, 1.0f / fps);
        EXPECT_NEAR(w.Pan() - before, 12.5f, 1e-3f) << "no inertia by default: the turn stops with the pointer";
    }
}

TEST(OrbitalCamera, AfterAGrabTheTurnCoastsOutAlikeAtAnyFrameRate) {
    // Half a second at 600 pixels per second, then let go and wait two seconds.
    std::vector<float> totals;
    for (float fps : {30.0f, 60.0f, 120.0f}) {
        OrbitWorld w;
        w.orbit->rotationInertia = 0.35f;
        w.orbit->SetIsLocked(false);
        Input::SetMousePosition({400, 300});
        w.Frames(1, 1.0f / fps);
        const float start = w.Pan();
        // 15, 30 or 60 frames of 20, 10 or 5 pixels: 300 pixels at each rate.
        const int frames = static_cast<int>(0.5f * fps);
        for (int i = 0; i < frames; ++i) w.Drag({600.0f / fps, 0}, 1.0f / fps);
        const float released = w.Pan() - start;
        EXPECT_NEAR(released, 37.5f, 1e-2f);  // 300 px x 0.1 x 75 / 60
        // Locking is what lets go here: the axis input falls to zero and only the inertia keeps
        // turning the camera.
        w.orbit->SetIsLocked(true);
        // Two seconds are about 5.7 time constants, so the coast is all but over: 26.25 x 0.9967,
        // about 26.16 degrees.
        w.Frames(static_cast<int>(2.0f * fps), 1.0f / fps);
        totals.push_back(w.Pan() - start);
        // The coast: "Mouse X" rate 1 at 75 degrees per second over a 0.35 s time constant.
        EXPECT_NEAR(totals.back() - released, 75.0f * 0.35f * (1.0f - std::exp(-2.0f / 0.35f)), 0.05f);
    }
    EXPECT_NEAR(totals[0], totals[2], 0.05f);
}

TEST(OrbitalCamera, TiltStaysWithinTheStagesLimitsEvenCoastingIntoThem) {
    OrbitWorld w;
    w.stage->VerticalAxis.MinValue = 2.0f;
    w.stage->VerticalAxis.MaxValue = 35.0f;
    w.orbit->rotationInertia = 0.35f;
    w.orbit->SetIsLocked(false);
    Input::SetMousePosition({400, 300});
    w.Frames(1);
    for (int i = 0; i < 30; ++i) {
        // Each drag asks for 4 x 75 / 60 = 5 degrees, 150 over the loop, so the limit is reached
        // well before the release.
        w.Drag({0, -40});  // upwards on screen: tilt grows
        EXPECT_LE(w.Tilt(), 35.0f);
    }
    w.orbit->SetIsLocked(true);
    for (int i = 0; i < 60; ++i) {
        w.Frames(1);
        // Checked on each frame, since an overshoot that the stage corrected later would not show
        // in the final value.
        EXPECT_LE(w.Tilt(), 35.0f);
    }
    EXPECT_FLOAT_EQ(w.Tilt(), 35.0f);
}

struct ZoomWorld : OrbitWorld {
    ZoomDriver* driver = main->AddComponent<ZoomDriver>();
    // The values HotspotsVisible raised, in order. The subscription comes after the base world's
    // first frame, so anything raised at start is not in here.
    std::vector<bool> events;
    ZoomWorld() {
        driver->camera = orbit;
        TalvexOrbitalCamera::HotspotsVisible.Add(Engine::EventKey::Tag(this), [this](bool v) { events.push_back(v); });
    }
    // Adds the notches again before each step, so Wheel(1, 120) is 120 notches and not one spread
    // over 120 frames. Positive brings the camera nearer, negative takes it out.
    void Wheel(float notches, int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            Input::AddScroll({0, notches});
            rt.Step(dt);
        }
    }
};

TEST(OrbitalCamera, OneWheelNotchMovesASixthOfHalfAUnitThatFrameAndTheRestAfter) {
    ZoomWorld w;
    w.Wheel(1);
    // delta 30; target 12 - 30/60 = 11.5; distance moves clamp01(10/60) of the way.
    EXPECT_FLOAT_EQ(w.orbit->ZoomTarget(), 11.5f);
    EXPECT_NEAR(w.follow->CameraDistance, 12.0f - 0.5f / 6.0f, 1e-5f);
    // Each frame leaves five sixths of the gap, so after these 60 only some hundred-thousandths of
    // a unit remain.
    w.Frames(60);
    EXPECT_NEAR(w.follow->CameraDistance, 11.5f, 1e-3f);
}

TEST(OrbitalCamera, ZoomEasesAlikeAtAnyFrameRateWithinATenthOfAUnit) {
    // Three notches in one frame: a target 1.5 units nearer.
    std::vector<std::vector<float>> samples;
    for (float fps : {30.0f, 60.0f, 120.0f}) {
        ZoomWorld w;
        w.Wheel(3, 1, 1.0f / fps);
        std::vector<float> at;
        // Starts at one frame and not at zero, because the wheel step above has already eased
        // once.
        double t = 1.0 / fps;
        for (double sample : {0.1, 0.2, 0.5}) {
            // The slack keeps rounding in the summed frame times from adding a step when t should
            // land exactly on the sample.
            while (t < sample - 1e-6) {
                w.rt.Step(1.0f / fps);
                t += 1.0 / fps;
            }
            at.push_back(w.follow->CameraDistance);
        }
        samples.push_back(at);
    }
    for (std::size_t i = 0; i < samples[0].size(); ++i) {
        // The rates agree closely but not exactly. With a share of 10 x dt per frame, the 1.5
        // units have shrunk after 0.1 s to about 0.44 at 30 fps, 0.50 at 60 and 0.53 at 120.
        EXPECT_NEAR(samples[0][i], samples[1][i], 0.1f) << "sample " << i;
        EXPECT_NEAR(samples[2][i], samples[1][i], 0.1f) << "sample " << i;
    }
    EXPECT_NEAR(samples[1][2], 10.5f, 1e-2f);
}

TEST(OrbitalCamera, ZoomNeverLeavesItsRangeAndRaisesVisibilityOnlyWhenItFlips) {
    ZoomWorld w;
    // 300 notches ask for 150 units of travel in a range only 6 wide, so the limit is pressed long
    // after it is reached.
    for (int i = 0; i < 300; ++i) {
        w.Wheel(1);
        ASSERT_GE(w.follow->CameraDistance, 8.0f);
    }
    EXPECT_FLOAT_EQ(w.follow->CameraDistance, 8.0f);
    EXPECT_TRUE(w.events.empty()) << "visible all along";

    for (int i = 0; i < 300; ++i) {
        w.Wheel(-1);
        ASSERT_LE(w.follow->CameraDistance, 14.0f);
    }
    EXPECT_FLOAT_EQ(w.follow->CameraDistance, 14.0f);
    EXPECT_EQ(w.events, std::vector<bool>{false}) << "past 12.6 once";

    // This works only if the zoom target is held to the range as well as the distance. A target
    // left to run would stand at 158 after the 300 notches out, and these 120 would bring it back
    // only to 98.
    w.Wheel(1, 120);
    EXPECT_EQ(w.events, (std::vector<bool>{false, true}));
    EXPECT_TRUE(w.orbit->couldSeeHotspots);
}

TEST(OrbitalCamera, APinchComparesSquaredDistancesFromItsFirstMoveAndStartsAgainAfterAFingerLifts) {
    ZoomWorld w;
    Input::BeginTouch(1, {100, 100});
    w.Frames(1);
    // Zero stands for no pinch being measured.
    EXPECT_EQ(w.orbit->oldTouchDist, 0.0f) << "one finger";
    Input::BeginTouch(2, {200, 100});
    w.Frames(1);
    EXPECT_EQ(w.orbit->oldTouchDist, 0.0f) << "two fingers that have not moved";
    Input::MoveTouch(2, {300, 100});
    w.Frames(1);
    // The first moving frame only measures: 200 pixels apart, 40000 squared; the zoom stays.
    EXPECT_FLOAT_EQ(w.orbit->oldTouchDist, 40000.0f);
    EXPECT_FLOAT_EQ(w.orbit->ZoomTarget(), 12.0f) << "a pinch that starts does not jump";
    w.Frames(1);
    EXPECT_FLOAT_EQ(w.orbit->oldTouchDist, 40000.0f) << "stationary fingers keep it";
    Input::MoveTouch(2, {350, 100});
    w.Frames(1);
    // Fingers apart: delta (62500 - 40000) x 0.01 = 225, bringing the target in by 225/60.
    EXPECT_FLOAT_EQ(w.orbit->oldTouchDist, 62500.0f);
    // The target lands on 8.25, still inside the lower limit of 8, so the clamp does not hide the
    // size of the step and the way back can return to 12.
    EXPECT_NEAR(w.orbit->ZoomTarget(), 12.0f - 225.0f / 60.0f, 1e-4f);
    Input::MoveTouch(2, {300, 100});
    w.Frames(1);
    // Together again: delta (40000 - 62500) x 0.01 = -225, out by as much.
    EXPECT_FLOAT_EQ(w.orbit->oldTouchDist, 40000.0f);
    EXPECT_NEAR(w.orbit->ZoomTarget(), 12.0f, 1e-4f);
    Input::EndTouch(2);
    w.Frames(1);
    EXPECT_EQ(w.orbit->oldTouchDist, 0.0f) << "a finger lifted";
    Input::BeginTouch(3, {100, 300});
    w.Frames(1);
    // The fingers go from 200 to 500 pixels apart. Had the old 40000 been kept, the delta would be
    // 2100 and the target would drop by 35, down to the limit.
    Input::MoveTouch(3, {100, 600});
    w.Frames(1);
    EXPECT_NEAR(w.orbit->ZoomTarget(), 12.0f, 1e-4f) << "the next pinch measures afresh";
}

TEST(OrbitalCamera, ResetRestoresTheDistanceAndOnRequestTheOrientation) {
    ZoomWorld w;
    const glm::vec2 start{w.Pan(), w.Tilt()};
    w.orbit->SetIsLocked(false);
    Input::SetMousePosition({400, 300});
    w.Frames(1);
    w.Drag({80, -30});
    w.Wheel(-2, 30);
    // Without a real turn, the two checks of the pan below would prove nothing.
    ASSERT_NE(w.Pan(), start.x);
    w.orbit->ResetSettings(false);
    EXPECT_FLOAT_EQ(w.follow->CameraDistance, 12.0f);
    EXPECT_NE(w.Pan(), start.x);
    w.orbit->ResetSettings(true);
    EXPECT_FLOAT_EQ(w.Pan(), start.x);
    EXPECT_FLOAT_EQ(w.Tilt(), start.y);
    // Had only the distance been reset, these frames would ease it back towards the wheel's target
    // at 14, to about 13.7.
    w.Frames(10);
    EXPECT_FLOAT_EQ(w.follow->CameraDistance, 12.0f) << "the zoom target went back too";
}

struct PivotWorld : CameraWorld {
    TalvexPivotCamera* pivot = nullptr;
    AxisProbe* probe = nullptr;
    PivotWorld() {
        auto target = Engine::CreateGameObject("Seat Target");
        auto r = Camera("Cabin", {-0.4f, 1.2f, 0.0f}, glm::quat(1, 0, 0, 0), nullptr, 11);
        // Given a target on purpose, so that a test can see the pivot camera clear it.
        r.cam->Follow = target;
        r.cam->GetGameObject()->AddComponent<CamRig::PanTiltStage>();
        pivot = r.cam->GetGameObject()->AddComponent<TalvexPivotCamera>();
        probe = main->AddComponent<AxisProbe>();
        probe->provider = pivot;
        Input::SetMousePosition({400, 300});
        // Runs the pivot's start and uses up the pointer's jump to the parking place.
        Frames(1);
    }
};

TEST(PivotCamera, TurnsInPlaceOnlyWithThePrimaryButtonAndAtMostOneFinger) {
    struct Case {
        const char* name;
        bool locked, button, twoFingers, invert;
        float x, y;
    };
    const Case cases[] = {
        {"button held", false, true, false, false, 2.0f, 1.0f},
        {"inverted", false, true, false, true, -2.0f, -1.0f},
        {"no button", false, false, false, false, 0.0f, 0.0f},
        {"two fingers", false, true, true, false, 0.0f, 0.0f},
        {"locked", true, true, false, false, 0.0f, 0.0f},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PivotWorld w;
        EXPECT_FALSE(w.pivot->Camera()->Follow) << "the follow target is cleared at start";
        w.pivot->SetIsLocked(c.locked);
        w.pivot->invertMovement = c.invert;
        // The button goes down in the same frame as the pointer moves, and that frame must already
        // turn the camera.
        Input::SetMouseButton(0, c.button);
        if (c.twoFingers) {
            Input::BeginTouch(1, {10, 10});
            Input::BeginTouch(2, {50, 10});
        }
        Input::SetMousePosition(Input::MousePosition() + glm::vec2(20, -10));
        w.Frames(1);
        EXPECT_NEAR(w.probe->x, c.x, 1e-5f);
        EXPECT_NEAR(w.probe->y, c.y, 1e-5f);
        EXPECT_EQ(w.probe->other, 0.0f);
    }
}

TEST(PivotCamera, OneFingerTurnsItAsTheHeldButtonWould) {
    // No test unlocks the pivot here: it starts unlocked, unlike the orbital camera.
    PivotWorld w;
    Input::BeginTouch(1, {400, 300});
    w.Frames(1);
    Input::MoveTouch(1, {420, 290});
    w.Frames(1);
    EXPECT_NEAR(w.probe->x, 2.0f, 1e-5f);
    EXPECT_NEAR(w.probe->y, 1.0f, 1e-5f);
    Input::BeginTouch(2, {600, 300});
    // The same 20 by 10 pixel move that gave 2 and 1 above, so the zero below comes from the
    // second finger, in the very frame it lands.
    Input::MoveTouch(1, {440, 280});
    w.Frames(1);
    EXPECT_EQ(w.probe->x, 0.0f) << "a second finger stops the turn";
}

TEST(PivotCamera, StaysWhereItStandsWhileTurning) {
    PivotWorld w;
    Input::SetMouseButton(0, true);
    for (int i = 0; i < 20; ++i) {
        Input::SetMousePosition(Input::MousePosition() + glm::vec2(15, 0));
        w.Frames(1);
    }
    // Proves the camera did turn; otherwise the unchanged position below would say nothing.
    EXPECT_GT(w.pivot->Camera()->PanTilt()->HorizontalAxis.Value, 10.0f);
    EXPECT_NEAR(glm::distance(w.main->GetTransform().Position(), glm::vec3(-0.4f, 1.2f, 0.0f)), 0.0f, 1e-5f);
    // Called directly, with no frame after it: zooming must leave the seat's position alone.
    w.pivot->HandleZoom();
    EXPECT_NEAR(glm::distance(w.main->GetTransform().Position(), glm::vec3(-0.4f, 1.2f, 0.0f)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace Talvex::Cameras
