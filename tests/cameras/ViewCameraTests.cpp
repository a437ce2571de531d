// The views show their cameras on the real scene: a change of view makes the view's camera live
// through the camera manager, the rig blends over the time the transition rule gives that pair,
// and the change ends only once the blend has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "CamRig/Brain.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Render/Camera.h"
#include "cameras/CameraTransitionBlend.h"
#include "cameras/TalvexCamera.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "cameras/TalvexPivotCamera.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"
#include "views/ViewCamera.h"

namespace Talvex::Cameras {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

Views::TalvexViewSO* ViewAsset(const std::string& name) {
    return Engine::Resources::Load<Views::TalvexViewSO>("Views/" + name);
}

// The virtual camera of the camera object whose identity is Cameras/<name>; null when that
// camera was never created.
CamRig::VirtualCamera* VirtualCameraOf(const std::string& name) {
    for (auto* camera : Engine::FindObjectsOfType<TalvexCamera>(true))
        if (camera->CameraSO && camera->CameraSO->Path() == "Cameras/" + name) return camera->CamRigVirtualCamera.Get();
    return nullptr;
}

// What one view change did, frame by frame.
struct Change {
    CamRig::VirtualCamera *from = nullptr, *to = nullptr;
    float blendTime = -1, ruleTime = -1;
    long switchedAt = -1, blendEndedAt = -1, endedAt = -1;
    int ended = 0;
    bool changingUntilEnd = true;
};

struct ViewCameraWorld {
    Testing::ModuleWorld world;
    CamRig::Brain* brain = nullptr;
    Views::TalvexViewManager* views = nullptr;

    explicit ViewCameraWorld(fs::path content = TALVEX_CONTENT_DIR) : world(std::move(content)) {}

    bool Start() {
        if (!world.Start(Testing::SampleDocument("en-US"))) return false;
        world.rt.StepSeconds(1.0);
        auto* main = TalvexCameraManager::ActiveCamera();
        brain = main ? main->GetComponent<CamRig::Brain>() : nullptr;
        views = Views::TalvexViewManager::Instance();
        return brain && views;
    }

    std::string CurrentView() const {
        return views->CurrentView() ? views->CurrentView()->ViewSO->Name() : "none";
    }

    // Runs `request` and steps frames until the change has ended and the rig is still.
    template <class Request>
    Change Run(Request request, int maxFrames = 600) {
        Change c;
        const auto start = static_cast<long>(Engine::Time::FrameCount());
        auto at = [start] { return static_cast<long>(Engine::Time::FrameCount()) - start; };
        const auto key = Engine::EventKey::Tag(this);
        brain->BlendFinished.Add(key, [&](CamRig::VirtualCamera*) { c.blendEndedAt = at(); });
        views->ChangeViewEnded.Add(key, [&](auto*, auto*) {
            c.endedAt = at();
            ++c.ended;
        });
        CamRig::VirtualCamera* live = brain->ActiveVirtualCamera();
        request();
        for (int i = 0; i < maxFrames && !(c.ended && !brain->IsBlending()); ++i) {
            world.rt.Step(kFrame);
            if (brain->ActiveVirtualCamera() != live && c.switchedAt < 0) {
                c.from = live;
                c.to = brain->ActiveVirtualCamera();
                c.switchedAt = at();
                c.blendTime = brain->IsBlending() ? brain->ActiveBlend().Time : 0.0f;
                // What the installed rule gives this pair, asked the way the rig asks it.
                c.ruleTime = CameraTransitionBlend::GetBlendOverrideDelegate(c.from, c.to, brain->DefaultBlend, *brain).Time;
            }
            if (!c.ended && c.blendEndedAt < 0 && c.switchedAt >= 0) c.changingUntilEnd &= views->IsChangingView();
        }
        brain->BlendFinished.Remove(key);
        views->ChangeViewEnded.Remove(key);
        return c;
    }
};

// The blend took the time it was given (within a frame), and the view change ended only after it.
void ExpectBlendThenEnd(const Change& c) {
    EXPECT_GT(c.blendTime, 0.0f) << "a blend, not a cut";
    EXPECT_FLOAT_EQ(c.blendTime, c.ruleTime) << "the brain took the transition rule's time";
    ASSERT_GE(c.blendEndedAt, 0) << "the blend ended";
    EXPECT_NEAR((c.blendEndedAt - c.switchedAt) * kFrame, c.blendTime, kFrame + 1e-4f);
    EXPECT_EQ(c.ended, 1);
    EXPECT_GE(c.endedAt, c.blendEndedAt) << "ChangeViewEnded waited for the blend";
    EXPECT_LE(c.endedAt, c.blendEndedAt + 2) << "and came right after it";
    EXPECT_TRUE(c.changingUntilEnd) << "the view was changing for the whole blend";
}

TEST(ViewCamerasOnTheRealScene, MainToCabinBlendsToThePivotCameraAndBackBlendsBack) {
    ViewCameraWorld w;
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(w.CurrentView(), "view-main");
    const auto* props = CameraTransitionBlend::Properties();
    ASSERT_NE(props, nullptr);
    CamRig::VirtualCamera* exterior = VirtualCameraOf("camera-exterior");
    CamRig::VirtualCamera* cabin = VirtualCameraOf("camera-cabin");
    ASSERT_NE(exterior, nullptr);
    ASSERT_NE(cabin, nullptr);
    ASSERT_EQ(w.brain->ActiveVirtualCamera(), exterior) << "the main view shows the orbit";
    ASSERT_NE(exterior->GetGameObject()->GetComponent<TalvexOrbitalCamera>(), nullptr);
    ASSERT_NE(cabin->GetGameObject()->GetComponent<TalvexPivotCamera>(), nullptr);

    const Change in = w.Run([&] { w.views->ChangeView(ViewAsset("view-config-interior")); });
    EXPECT_EQ(in.from, exterior);
    EXPECT_EQ(in.to, cabin);
    ExpectBlendThenEnd(in);
    // The orbit stands some 9 m out and the seat faces forward: the rule's time is set by the
    // distance and the turn, not the rig's default.
    EXPECT_FLOAT_EQ(in.ruleTime, CameraTransitionBlend::BlendTime(*props, *exterior, *cabin));
    EXPECT_GT(in.blendTime, props->minDuration);
    EXPECT_NE(in.blendTime, w.brain->DefaultBlend.Time);
    EXPECT_GE(in.switchedAt, static_cast<long>(0.3f / kFrame) - 1) << "after the default change delay";
    EXPECT_EQ(w.CurrentView(), "view-config-interior");
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), cabin);
    ASSERT_NE(Views::ViewCamera::Current(), nullptr);
    EXPECT_EQ(Views::ViewCamera::Current()->Camera(), cabin->GetGameObject()->Parent());
    // The engine camera draws through the seat's wide lens, not the orbit's.
    auto* lens = TalvexCameraManager::ActiveCamera()->GetComponent<Render::Camera>();
    ASSERT_NE(lens, nullptr);
    EXPECT_NE(cabin->Lens.FieldOfView, exterior->Lens.FieldOfView);
    EXPECT_FLOAT_EQ(lens->FieldOfView, cabin->Lens.FieldOfView);
    EXPECT_FLOAT_EQ(lens->NearClipPlane, cabin->Lens.NearClipPlane);

    // The cabin is listed among the cameras whose outgoing blends keep the rig's time.
    const Change out = w.Run([&] { w.views->ChangeToPreviousView(); });
    EXPECT_EQ(out.from, cabin);
    EXPECT_EQ(out.to, exterior);
    ExpectBlendThenEnd(out);
    EXPECT_FLOAT_EQ(out.blendTime, props->DefaultBlendDuration);
    EXPECT_EQ(w.CurrentView(), "view-main");
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), exterior);
    EXPECT_FLOAT_EQ(lens->FieldOfView, exterior->Lens.FieldOfView);
}

// Views that share a camera change without any blend, and the change still ends.
TEST(ViewCamerasOnTheRealScene, StepsOnTheOrbitChangeWithoutABlend) {
    ViewCameraWorld w;
    ASSERT_TRUE(w.Start());
    CamRig::VirtualCamera* exterior = w.brain->ActiveVirtualCamera();
    for (const char* step : {"view-config-trim", "view-config-color"}) {
        SCOPED_TRACE(step);
        const Change c = w.Run([&] { w.views->ChangeView(ViewAsset(step)); });
        EXPECT_EQ(c.switchedAt, -1) << "no other camera went live";
        EXPECT_EQ(c.ended, 1);
        EXPECT_EQ(w.CurrentView(), step);
        EXPECT_EQ(w.brain->ActiveVirtualCamera(), exterior);
    }
}

// Each view that shows a detail has its own camera, and it goes live with the view.
TEST(ViewCamerasOnTheRealScene, DetailViewsShowTheirCameras) {
    ViewCameraWorld w;
    ASSERT_TRUE(w.Start());
    struct Case {
        const char* view;
        const char* camera;
    };
    for (const Case& k : {Case{"view-config-wheels", "camera-wheel"}, Case{"view-content-battery", "camera-battery"},
                          Case{"view-content-charging", "camera-charging"},
                          Case{"view-interaction-screen", "camera-interior-details"},
                          Case{"view-interaction-trunk", "camera-rear"}, Case{"view-main", "camera-exterior"}}) {
        SCOPED_TRACE(k.view);
        CamRig::VirtualCamera* expected = VirtualCameraOf(k.camera);
        ASSERT_NE(expected, nullptr) << k.camera << " was created for its view";
        const Change c = w.Run([&] { w.views->ChangeView(ViewAsset(k.view)); });
        EXPECT_EQ(c.to, expected);
        ExpectBlendThenEnd(c);
        EXPECT_EQ(w.CurrentView(), k.view);
    }
}

// A copy of content/ whose wheel camera is broken: one line names it, the wheels step still
// opens on the camera that was live, and the next view's camera still goes live.
struct BrokenCameraCase {
    const char* name;
    const char* replacement;  // the new text of the wheel camera's template; null removes it
    const char* line;         // what the one error line names
};

class BrokenCamera : public ::testing::TestWithParam<BrokenCameraCase> {};

TEST_P(BrokenCamera, TheViewStillChangesWithOneLine) {
    const BrokenCameraCase& k = GetParam();
    const fs::path root = fs::temp_directory_path() / ("talvex-viewcams-" + std::to_string(::getpid()) + "-" + k.name);
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::copy(TALVEX_CONTENT_DIR, root, fs::copy_options::recursive);
    const fs::path wheel = root / "Cameras" / "Objects" / "camera-wheel.json";
    if (k.replacement) std::ofstream(wheel, std::ios::trunc) << k.replacement;
    else ASSERT_TRUE(fs::remove(wheel));
    {
        Engine::LogCapture log;
        ViewCameraWorld w(root);
        ASSERT_TRUE(w.Start());
        CamRig::VirtualCamera* live = w.brain->ActiveVirtualCamera();
        const Change c = w.Run([&] { w.views->ChangeView(ViewAsset("view-config-wheels")); });
        EXPECT_EQ(c.ended, 1);
        EXPECT_EQ(c.switchedAt, -1);
        EXPECT_EQ(w.CurrentView(), "view-config-wheels");
        EXPECT_FALSE(w.views->IsChangingView());
        EXPECT_EQ(w.brain->ActiveVirtualCamera(), live);

        const Change next = w.Run([&] { w.views->ChangeView(ViewAsset("view-config-interior")); });
        EXPECT_EQ(next.to, VirtualCameraOf("camera-cabin"));
        ExpectBlendThenEnd(next);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        EXPECT_EQ(log.Count(k.line), 1u);
    }
    fs::remove_all(root, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Content, BrokenCamera,
    ::testing::Values(BrokenCameraCase{"Missing", nullptr, "missing asset 'Cameras/Objects/camera-wheel'"},
                      BrokenCameraCase{"WithoutItsCamera", R"({"$type": "GameObject", "name": "Camera Wheel"})",
                                       "'Camera Wheel' carries no TalvexCamera"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Talvex::Cameras
