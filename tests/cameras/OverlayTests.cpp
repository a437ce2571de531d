// What follows the active camera: the hotspot overlay camera, billboards and size keeping.
#include <gtest/gtest.h>

#include "CameraWorld.h"
#include "Engine/Log.h"
#include "Physics/Layers.h"
#include "Physics/PointerRaycaster.h"
#include "cameras/HotspotsCamera.h"
#include "cameras/TalvexCameraFacingBillboard.h"
#include "cameras/TalvexScaleRelativeToCamera.h"

namespace Talvex::Cameras {
namespace {

using namespace Testing;

// The masks below are built from this index: bit 9 is 512. The layer gets its name in
// OverlayWorld.
constexpr int kHotspotLayer = 9;

struct OverlayWorld : CameraWorld {
    CamRig::VirtualCamera* cam = nullptr;
    OverlayWorld() {
        // The name has to stand before a HotspotsCamera is added, because the tests find the layer
        // through it. One test takes the name away again.
        Physics::Layers::SetName(kHotspotLayer, "Hotspot");
        // Off the origin and turned about a slanted axis, so an object left at the default
        // position or rotation cannot match this camera by chance.
        auto r = Camera("Fixed", {3, 2, -6}, glm::angleAxis(glm::radians(25.0f), glm::normalize(glm::vec3(0.3f, 1, 0.1f))),
                        nullptr, 11);
        cam = r.cam;
        cam->Lens.FieldOfView = 40.0f;
        auto* manager = Engine::CreateGameObject("Camera Manager")->AddComponent<TalvexCameraManager>();
        Frames(1);
        manager->StartRoutine(manager->InitManager());
    }
};

TEST(HotspotsCamera, RidesOnTheMainCameraAndTakesTheHotspotLayerOutOfIt) {
    OverlayWorld w;
    auto* raycaster = w.main->AddComponent<Physics::PointerRaycaster>();
    int activated = 0, deactivated = 0;
    // Both handlers are added before the overlay exists, so its activation is counted. The address
    // of each counter serves as the key.
    HotspotsCamera::Activated.Add(Engine::EventKey::Tag(&activated), [&] { ++activated; });
    HotspotsCamera::Deactivated.Add(Engine::EventKey::Tag(&deactivated), [&] { ++deactivated; });
    auto* overlayObject = Engine::CreateGameObject("Hotspots Camera");
    // A place of its own, to show that the overlay gives it up: once parented to the main camera,
    // its local position must be zero.
    overlayObject->GetTransform().SetPosition({5, 5, 5});
    auto* overlay = overlayObject->AddComponent<HotspotsCamera>();
    // Checked before a frame is stepped, so the new parent must be in place when AddComponent
    // returns.
    EXPECT_EQ(overlayObject->Parent(), w.main);
    EXPECT_EQ(overlayObject->GetTransform().localPosition, glm::vec3(0.0f));
    w.Frames(1);

    const std::uint32_t hotspot = 1u << kHotspotLayer;
    EXPECT_EQ(overlay->CullingMask, hotspot);
    // The exact complement of the overlay's mask: the main camera gives up the hotspot layer and
    // no other.
    EXPECT_EQ(overlay->MainCameraCullingMask, ~hotspot);
    EXPECT_TRUE(overlay->IsInOverlayStack);
    EXPECT_EQ(raycaster->eventMask, Physics::MaskOf(Physics::Layers::NameToLayer("UI")));
    EXPECT_EQ(activated, 1);
    EXPECT_FLOAT_EQ(overlay->FieldOfView, 40.0f);
    // Half of the 40 degree field of view is 20, and 12 / tan(20 degrees) is about 32.97.
    EXPECT_NEAR(overlay->FocalLength, 12.0f / std::tan(glm::radians(20.0f)), 1e-3f);
    EXPECT_NEAR(glm::distance(overlayObject->GetTransform().Position(), w.main->GetTransform().Position()), 0.0f, 1e-5f);

    w.cam->Lens.FieldOfView = 55.0f;
    w.Frames(1);
    EXPECT_FLOAT_EQ(overlay->FieldOfView, 55.0f) << "the lens is copied every frame";
    // Destroyed at once rather than at the end of a frame, so the deactivation is counted without
    // another step.
    Engine::DestroyImmediate(overlayObject);
    EXPECT_EQ(deactivated, 1);
}

TEST(HotspotsCamera, AnUnnamedLayerIsOneLineAndTheOverlayDrawsNothing) {
    OverlayWorld w;
    Physics::Layers::SetName(kHotspotLayer, "");
    // Starts after the world is built, so the one error counted belongs to the overlay.
    Engine::LogCapture log;
    auto* overlay = Engine::CreateGameObject("Hotspots Camera")->AddComponent<HotspotsCamera>();
    w.Frames(1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("'Hotspot'"));
    // An unknown layer must give an empty mask, not a bit shifted by an index that does not exist.
    EXPECT_EQ(overlay->CullingMask, 0u);
    EXPECT_TRUE(overlay->IsInOverlayStack) << "no raycaster on the main camera: that step is skipped";
}

TEST(CameraFacingBillboard, LiesParallelToTheImagePlane) {
    OverlayWorld w;
    auto* marker = Engine::CreateGameObject("Marker");
    marker->GetTransform().SetPosition({1, 0.5f, 2});
    marker->AddComponent<TalvexCameraFacingBillboard>();
    w.Frames(2);
    const glm::quat camera = w.main->GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(marker->GetTransform().Rotation(), camera)), 1.0f - 1e-5f);
    // The marker takes over the camera's forward direction. Turning it towards the camera's
    // position instead would give another direction for a marker off the view axis.
    EXPECT_NEAR(glm::dot(marker->GetTransform().Forward(), w.main->GetTransform().Forward()), 1.0f, 1e-5f);
}

TEST(ScaleRelativeToCamera, ScalesWithDepthAndFieldOfViewWiderOnHandhelds) {
    for (bool handheld : {false, true}) {
        SCOPED_TRACE(handheld);
        OverlayWorld w;
        w.rt.Platform().isHandheld = handheld;
        auto* marker = Engine::CreateGameObject("Marker");
        marker->GetTransform().localScale = glm::vec3(2.0f);
        marker->AddComponent<TalvexScaleRelativeToCamera>();
        const auto& cam = w.main->GetTransform();
        // 10 units in front of the camera, 3 to the side: the depth is 10.
        marker->GetTransform().SetPosition(cam.Position() + cam.Forward() * 10.0f + cam.Right() * 3.0f);
        w.Frames(1);
        const float width = handheld ? 0.01f : 0.005f;
        // 2 x 0.005 x 10 x 40 = 4, and 8 on a handheld. The straight distance to the marker, about
        // 10.44 because of the sideways offset, would give 4.18 and fail.
        EXPECT_NEAR(marker->GetTransform().localScale.x, 2.0f * width * 10.0f * 40.0f, 1e-3f);
    }
}

TEST(ScaleRelativeToCamera, NothingHappensWithoutAnActiveCamera) {
    // The plain CameraWorld has a brain but no virtual camera and no manager, so both components
    // must leave the scale and rotation as they were.
    CameraWorld w;
    auto* marker = Engine::CreateGameObject("Marker");
    marker->GetTransform().localScale = glm::vec3(2.0f);
    marker->AddComponent<TalvexScaleRelativeToCamera>();
    marker->AddComponent<TalvexCameraFacingBillboard>();
    w.Frames(2);
    EXPECT_EQ(marker->GetTransform().localScale, glm::vec3(2.0f));
    EXPECT_EQ(marker->GetTransform().localRotation, glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace Talvex::Cameras
