// Ray casts against colliders: shapes, layers, nearest and all hits, transforms
// followed, and what bad shapes and rays do.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Physics/Collider.h"
#include "Physics/PointerRaycaster.h"
#include "Physics/Layers.h"
#include "Physics/Physics.h"
#include "Physics/TriangleMesh.h"

namespace Physics {
namespace {

using Engine::CreateGameObject;
using Engine::GameObject;

// Allowed difference per component in scene units, used for distances, points and unit normals
// alike; a check that needs more room passes its own.
constexpr float Tol = 1e-3f;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Checks the axes one by one, so a failure names the axis that is off. A NaN component fails too,
// because a NaN difference is never within the tolerance.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = Tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The position is set before the caller adds a collider. It is a local position, so the tests use
// it as a world position only for objects they give no parent.
GameObject* Place(const char* name, glm::vec3 position) {
    GameObject* g = CreateGameObject(name);
    g->GetTransform().localPosition = position;
    return g;
}

// A square of two triangles in the plane z = 0, from (-1, -1) to (1, 1).
std::shared_ptr<const TriangleMesh> Square() {
    // Both triangles run counter-clockwise seen from +z and share the diagonal from (-1, -1) to
    // (1, 1). A ray through (0, 0) or (0.5, 0.5) therefore falls exactly on the shared edge and
    // must still count as a hit.
    std::vector<glm::vec3> v = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    std::vector<std::uint32_t> i = {0, 1, 2, 0, 2, 3};
    return TriangleMesh::Create("square", v, i);
}

// GoogleTest builds a new fixture for each test, so each starts with its own runtime. Objects can
// only be placed while it lives, which is why it is a member and not a local of some helper.
class Raycasts : public ::testing::Test {
protected:
    Engine::Runtime rt;
    // Starts at y = 10 on the y axis, so a surface at height h there is hit at distance 10 - h.
    Ray down{{0, 10, 0}, {0, -1, 0}};
};

// Each shape at the origin, hit by a ray straight down from y = 10; the top of each
// shape is at the height in the table.
TEST_F(Raycasts, EachShapeReportsPointNormalDistanceAndOwner) {
    struct Case {
        const char* name;
        void (*build)(GameObject*);
        float top;
    };
    // The tops follow from half extents: a box of height 3 reaches 1.5, and a default unit box
    // centred at y = 1 reaches 1 + 0.5 = 1.5.
    const Case cases[] = {
        {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({2, 3, 2}); }, 1.5f},
        {"box centred above", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetCenter({0, 1, 0}); }, 1.5f},
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(2); }, 2.0f},
        // Height counts the caps: the top is at half the height.
        {"capsule along y", [](GameObject* g) { g->AddComponent<CapsuleCollider>()->SetHeight(4); }, 2.0f},
        {"capsule along x", [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             // Direction 0 lays the capsule along x, so its height of 4 runs sideways and the top
             // is just the default radius, 0.5.
             c->SetDirection(0);
             c->SetHeight(4);
         }, 0.5f},
        {"mesh lying flat", [](GameObject* g) {
             // Without the turn the ray would run edge-on within the square's plane. The turn
             // takes the winding's +z normal to -y, so the ray meets the back, and the +y normal
             // expected below is the one flipped to face it.
             g->GetTransform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
             g->AddComponent<MeshCollider>()->SetMesh(Square());
         }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = Place(c.name, {0, 0, 0});
        c.build(g);
        RaycastHit hit;
        // No frame is stepped between adding the collider and this cast: a new collider can be hit
        // at once.
        ASSERT_TRUE(Raycast(down, hit));
        EXPECT_NEAR(hit.distance, 10.0f - c.top, Tol);
        ExpectVec(hit.point, {0, c.top, 0});
        ExpectVec(hit.normal, {0, 1, 0});
        EXPECT_EQ(hit.gameObject, g);
        EXPECT_EQ(hit.collider, g->GetComponent<Collider>());
        // All cases share the origin, so the shape has to go before the next one is built. A
        // capsule with its top at 2 would otherwise hide the next one, whose top is at 0.5.
        Engine::DestroyImmediate(g);
        EXPECT_FALSE(Raycast(down, hit)) << "a destroyed collider is never hit";
    }
}

TEST_F(Raycasts, MissesBesideShapesAndBeyondMaxDistance) {
    Place("sphere", {0, 0, 0})->AddComponent<SphereCollider>()->SetRadius(1);
    RaycastHit hit;
    EXPECT_FALSE(Raycast({{1.01f, 10, 0}, {0, -1, 0}}, hit));
    // The top of the sphere is at y = 1, 9 units below the origin of the ray, so limits of 8.9 and
    // 9.1 fall just short of it and just past it.
    EXPECT_FALSE(Raycast(down, hit, 8.9f));
    EXPECT_TRUE(Raycast(down, hit, 9.1f));
    EXPECT_FALSE(Raycast({{0, 10, 0}, {0, 1, 0}}, hit)) << "nothing behind the origin";
    EXPECT_FALSE(Raycast({{0, 0.5f, 0}, {0, -1, 0}}, hit)) << "nor a shape the ray starts inside";
    // The direction need not be normalised; distances stay in scene units.
    ASSERT_TRUE(Raycast({{0, 10, 0}, {0, -5, 0}}, hit));
    // Were the distance counted in lengths of the given direction, it would be 9 / 5 = 1.8 here.
    EXPECT_NEAR(hit.distance, 9.0f, Tol);
}

TEST_F(Raycasts, MeshTrianglesHitFromBothSidesWithNormalFacingTheRay) {
    Place("wall", {0, 0, 5})->AddComponent<MeshCollider>()->SetMesh(Square());
    RaycastHit hit;
    // This ray runs along +z and the next one comes back along -z through the same point. The
    // normal changes sign with the ray, so it depends on the side that is hit and not only on the
    // winding.
    ASSERT_TRUE(Raycast({{0.5f, 0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 5.0f, Tol);
    ExpectVec(hit.normal, {0, 0, -1});
    ASSERT_TRUE(Raycast({{0.5f, 0.5f, 10}, {0, 0, -1}}, hit));
    ExpectVec(hit.normal, {0, 0, 1});
    EXPECT_FALSE(Raycast({{1.5f, 0, 0}, {0, 0, 1}}, hit));
}

TEST_F(Raycasts, LayerMasksChooseWhatIsHit) {
    ASSERT_TRUE(Layers::SetName(8, "Car"));
    ASSERT_TRUE(Layers::SetName(9, "Close"));
    // The near box has its top at 5.5 and the far one at 0.5, both under the same ray, so only the
    // mask decides which one is reported.
    auto* nearBox = Place("near", {0, 5, 0})->AddComponent<BoxCollider>();
    nearBox->SetLayer(Layers::NameToLayer("Close"));
    auto* farBox = Place("far", {0, 0, 0})->AddComponent<BoxCollider>();
    farBox->SetLayer(Layers::NameToLayer("Car"));

    RaycastHit hit;
    // Layer n is bit n of the mask, so "Car" on layer 8 gives 256. The near box on layer 9 is
    // passed through; it does not block the ray.
    ASSERT_TRUE(Raycast(down, hit, Unbounded, Layers::GetMask({"Car"})));
    EXPECT_EQ(hit.collider, farBox);
    ASSERT_TRUE(Raycast(down, hit, Unbounded, Layers::GetMask({"Car", "Close"})));
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_FALSE(Raycast(down, hit, Unbounded, 0)) << "an empty mask hits nothing";
    // A name that no layer has must not add a bit that either box could match.
    EXPECT_FALSE(Raycast(down, hit, Unbounded, Layers::GetMask({"Nope"})));
    // The default mask leaves out "Ignore Raycast".
    nearBox->SetLayer(IgnoreRaycastLayer);
    // Both boxes have to move to this layer, or the default cast would still find the other one.
    farBox->SetLayer(IgnoreRaycastLayer);
    EXPECT_FALSE(Raycast(down, hit));
    EXPECT_TRUE(Raycast(down, hit, Unbounded, AllLayers));
}

TEST_F(Raycasts, LayerTableNamesAndRefusals) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(40), "");
    Engine::LogCapture log;
    EXPECT_FALSE(Layers::SetName(32, "Car"));
    EXPECT_FALSE(Layers::SetName(7, "UI")) << "a name belongs to one layer";
    // One error for each of the two refusals above. The count is taken before the bad layer number
    // further down, which logs a message of its own.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(Layers::SetName(31, "Hotspot"));
    // Layer 31 is the last one and uses the top bit of the mask, so the shifts are done on
    // unsigned values.
    EXPECT_EQ(Layers::GetMask({"Hotspot", "UI"}), (1u << 31) | (1u << 5));
    auto* box = Place("b", {0, 0, 0})->AddComponent<BoxCollider>();
    box->SetLayer(-1);
    // A layer number out of range is replaced by the default layer, and the collider stays usable.
    EXPECT_EQ(box->Layer(), DefaultLayer);
    EXPECT_TRUE(log.Contains("outside 0-31"));
}

TEST_F(Raycasts, AllHitsNearestFirstOnePerColliderAndBufferKeepsTheNearest) {
    std::vector<Collider*> boxes;
    // Centres at y = 8, 6, 4, 2 and 0 put the tops at 8.5, 6.5, 4.5, 2.5 and 0.5. The boxes are
    // made from the top down, so their index is also the expected hit order.
    for (int i = 0; i < 5; ++i) boxes.push_back(Place("box", {0, 8.0f - 2.0f * i, 0})->AddComponent<BoxCollider>());
    // A mesh folded in two is crossed twice but reported once, at its nearer face.
    std::vector<glm::vec3> v = {{-1, -4, -1}, {1, -4, -1}, {1, -4, 1}, {-1, -5, -1}, {1, -5, -1}, {1, -5, 1}};
    std::vector<std::uint32_t> idx = {0, 1, 2, 3, 4, 5};
    // The offset moves the ray to x = 0.5, z = -0.5 in the mesh's own space, inside both triangles
    // and away from their slanted edge. The faces at y = -4 and y = -5 are 24 and 25 units from
    // the ray's origin.
    auto* folded = Place("folded", {-0.5f, 0, 0.5f})->AddComponent<MeshCollider>();
    folded->SetMesh(v, idx);

    std::vector<RaycastHit> all = RaycastAll({{0, 20, 0}, {0, -1, 0}});
    // Five boxes and one mesh; reporting each crossed triangle would give 7.
    ASSERT_EQ(all.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)].collider, boxes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(all[5].collider, folded);
    EXPECT_NEAR(all[5].distance, 24.0f, Tol);

    RaycastHit buffer[2];
    // The result is the number of hits written, not the number found: six colliders lie on the
    // ray, but the buffer has room for two. With an empty buffer the result is 0.
    ASSERT_EQ(RaycastNonAlloc({{0, 20, 0}, {0, -1, 0}}, buffer), 2u);
    EXPECT_EQ(buffer[0].collider, boxes[0]);
    EXPECT_EQ(buffer[1].collider, boxes[1]);
    EXPECT_NEAR(buffer[1].distance, 20.0f - 6.5f, Tol);
    EXPECT_EQ(RaycastNonAlloc({{0, 20, 0}, {0, -1, 0}}, std::span<RaycastHit>{}), 0u);
}

TEST_F(Raycasts, TriggersCanBeLeftOut) {
    auto* trigger = Place("trigger", {0, 5, 0})->AddComponent<SphereCollider>();
    trigger->SetTrigger(true);
    auto* solid = Place("solid", {0, 0, 0})->AddComponent<SphereCollider>();
    RaycastHit hit;
    // Triggers are hit unless the caller asks otherwise, so the nearer trigger wins here. The next
    // cast leaves it out and reaches the solid sphere behind it.
    ASSERT_TRUE(Raycast(down, hit));
    EXPECT_EQ(hit.collider, trigger);
    ASSERT_TRUE(Raycast(down, hit, Unbounded, AllLayers, TriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, solid);
}

TEST_F(Raycasts, FollowTransformsFromTheNextFrameOrASync) {
    GameObject* parent = Place("parent", {0, 0, 0});
    GameObject* child = parent->CreateChild("child");
    auto* box = child->AddComponent<BoxCollider>();
    RaycastHit hit;
    // This first cast makes the frame's read of the transforms, so the move below goes unseen
    // until a step or a sync.
    ASSERT_TRUE(Raycast(down, hit));

    parent->GetTransform().localPosition = {10, 0, 0};
    EXPECT_TRUE(Raycast(down, hit)) << "read once per frame: the old place until the next frame";
    rt.Step(1.0f / 60);
    EXPECT_FALSE(Raycast(down, hit));
    // Only the parent was moved. The hit at x = 10 shows that the collider on the child uses the
    // whole chain of transforms.
    ASSERT_TRUE(Raycast({{10, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, box);

    // Scale and rotation: a unit box turned 45 degrees about z and scaled by 2 shows an
    // edge at sqrt(2) above its centre.
    parent->GetTransform().localScale = glm::vec3(2);
    parent->GetTransform().localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    // Has the transforms read again without stepping a frame, so the new scale and rotation count
    // for the next cast.
    SyncTransforms();
    ASSERT_TRUE(Raycast({{10, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_NEAR(hit.point.y, std::sqrt(2.0f), Tol);

    child->SetActive(false);
    // Unlike moves, switching the object or the component off and on needs neither a step nor a
    // sync.
    EXPECT_FALSE(Raycast({{10, 10, 0}, {0, -1, 0}}, hit)) << "inactive objects sit out";
    child->SetActive(true);
    box->SetEnabled(false);
    EXPECT_FALSE(Raycast({{10, 10, 0}, {0, -1, 0}}, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Raycast({{10, 10, 0}, {0, -1, 0}}, hit));
    // Shape settings apply at once.
    parent->GetTransform().localRotation = glm::quat(1, 0, 0, 0);
    SyncTransforms();
    // Set after the sync on purpose, since a size must not need one. Height 10 under the parent's
    // scale of 2 is 20, so the top is at 10, and the ray starts at 30 to be clear of the box.
    box->SetSize({1, 10, 1});
    ASSERT_TRUE(Raycast({{10, 30, 0}, {0, -1, 0}}, hit));
    EXPECT_NEAR(hit.point.y, 10.0f, Tol);
}

TEST_F(Raycasts, BadRaysHitNothing) {
    Place("box", {0, 0, 0})->AddComponent<BoxCollider>();
    // In turn: a NaN origin, a NaN direction, a direction without length and an infinite one. The
    // last two cannot be normalised, as 0 / 0 and infinity / infinity are both NaN.
    const Ray rays[] = {
        {{NaN, 10, 0}, {0, -1, 0}},
        {{0, 10, 0}, {0, NaN, 0}},
        {{0, 10, 0}, {0, 0, 0}},
        {{0, 10, 0}, {0, -std::numeric_limits<float>::infinity(), 0}},
    };
    for (const Ray& r : rays) {
        RaycastHit hit;
        EXPECT_FALSE(Raycast(r, hit));
        EXPECT_TRUE(RaycastAll(r).empty());
    }
    RaycastHit hit;
    // The ray itself is good here and would hit the box; only the distance limit is unusable.
    EXPECT_FALSE(Raycast(down, hit, NaN));
    EXPECT_FALSE(Raycast(down, hit, -1.0f));
    // Far away rays still find the box and keep a precise distance.
    ASSERT_TRUE(Raycast({{0, 1e6f, 0}, {0, -1, 0}}, hit));
    // Near 1e6 neighbouring floats are 0.0625 apart, so the usual tolerance of 0.001 would demand
    // more than the type can hold.
    EXPECT_NEAR(hit.distance, 1e6f - 0.5f, 1.0f);
}

// Degenerate meshes lose their bad triangles with one log line; no triangle left means never hit.
TEST_F(Raycasts, DegenerateMeshesAreCleanedOrNeverHit) {
    // The first three vertices form a good triangle. The fourth is not finite, and the fifth lies
    // on the line through the first and third, so a triangle of those three has no area.
    std::vector<glm::vec3> v = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {NaN, 0, 0}, {2, 2, 0}};
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        std::size_t kept;
        // Text the single log line must contain, or null when nothing may be logged.
        const char* logged;
    };
    const Case cases[] = {
        {"clean", {0, 1, 2}, 1, nullptr},
        {"index past the vertices", {0, 1, 9, 0, 1, 2}, 1, "index past the 5 vertices"},
        {"non-finite vertex", {0, 1, 3}, 0, "non-finite vertices"},
        {"no area", {0, 2, 4}, 0, "without area"},
        {"left over indices", {0, 1, 2, 0}, 1, "left after the last triangle"},
        {"nothing", {}, 0, "never hit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        auto mesh = TriangleMesh::Create(c.name, v, c.indices);
        // A mesh that lost all its triangles is still returned as an object with a count of 0, not
        // as null.
        EXPECT_EQ(mesh->TriangleCount(), c.kept);
        EXPECT_EQ(log.Entries().size(), c.logged ? 1u : 0u);
        if (c.logged) EXPECT_TRUE(log.Contains(c.logged));
        GameObject* g = Place(c.name, {0, 0, 5});
        g->AddComponent<MeshCollider>()->SetMesh(mesh);
        RaycastHit hit;
        // The point (0.5, -0.5) is inside the good triangle, so the ray hits exactly when that
        // triangle was kept.
        EXPECT_EQ(Raycast({{0.5f, -0.5f, 0}, {0, 0, 1}}, hit), c.kept > 0);
        Engine::DestroyImmediate(g);
    }
    GameObject* g = Place("no mesh", {0, 0, 5});
    g->AddComponent<MeshCollider>();
    RaycastHit hit;
    EXPECT_FALSE(Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    // A collider without a mesh is not even counted as active. The count can be 0 only because the
    // loop destroyed the object of each case.
    EXPECT_EQ(ActiveColliderCount(), 0u);
}

TEST_F(Raycasts, UnusableShapesAndScalesSitOut) {
    Engine::LogCapture log;
    auto* sphere = Place("nan sphere", {0, 0, 0})->AddComponent<SphereCollider>();
    sphere->SetRadius(NaN);
    auto* flat = Place("zero scale", {0, 0, 0});
    flat->AddComponent<BoxCollider>();
    // Flattens the box to no height. It is set before the first cast, so no frame has yet read the
    // usable scale.
    flat->GetTransform().localScale = {1, 0, 1};
    RaycastHit hit;
    EXPECT_FALSE(Raycast(down, hit));
    EXPECT_EQ(log.Count("never hit"), 1u) << "one line for the bad radius; a zero scale is no content fault";
    // Recovered once the values are usable again.
    sphere->SetRadius(1);
    // The zero-scaled box is still unusable here, so only the repaired sphere can answer.
    EXPECT_TRUE(Raycast(down, hit));
    EXPECT_EQ(hit.collider, sphere);
    // A negative box size counts by its magnitude; a mirroring scale still hits.
    Engine::DestroyImmediate(sphere->GetGameObject());
    flat->GetTransform().localScale = {-1, 1, 1};
    flat->GetComponent<BoxCollider>()->SetSize({-2, -2, -2});
    SyncTransforms();
    ASSERT_TRUE(Raycast(down, hit));
    // Size 2 gives a top at 1. The sphere of radius 1 had its top there too, so it had to be
    // destroyed first for this height to prove anything about the box.
    EXPECT_NEAR(hit.point.y, 1.0f, Tol);
}

}  // namespace
}  // namespace Physics

namespace Physics {
namespace {

// Colliders and raycasters authored in a scene file; a bad field keeps its default.
TEST(ColliderContent, SceneFilesAuthorCollidersAndRaycasters) {
    Engine::Runtime rt(Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "physics" / "content"});
    Engine::LogCapture log;
    ASSERT_TRUE(Engine::SceneManager::LoadScene("Pick", Engine::LoadSceneMode::Additive));
    // Exactly one complaint is allowed for the whole scene; the check below ties it to the size
    // field.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error) + log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("size"));

    RaycastHit hit;
    // At x = 1.5 the ray is 0.5 from the centre of the cap, so it meets the surface at sqrt(1 -
    // 0.25) = 0.866.
    ASSERT_TRUE(Raycast({{1.5f, 10, 0}, {0, -1, 0}}, hit, Unbounded, MaskOf(8), TriggerInteraction::Ignore));
    // Off the axis the convex cast settles within about a thousandth of the shape size.
    EXPECT_NEAR(hit.point.y, std::sqrt(0.75f), 2e-3f) << "over the cap: a sphere of radius 1 at x = 1";
    ASSERT_TRUE(Raycast({{0.5f, 10, 0}, {0, -1, 0}}, hit, Unbounded, MaskOf(8), TriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject->Name(), "Wheel");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << "a capsule along x, radius 1";
    // This cast keeps triggers in, unlike the two before it.
    ASSERT_TRUE(Raycast({{0, 10, 0}, {0, -1, 0}}, hit, Unbounded, MaskOf(8)));
    EXPECT_EQ(hit.gameObject->Name(), "Mirror");
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f) << "the default unit box";

    auto* raycaster = Engine::FindGameObject("Camera")->GetComponent<PointerRaycaster>();
    ASSERT_NE(raycaster, nullptr);
    EXPECT_EQ(raycaster->eventMask, MaskOf(8));
    EXPECT_EQ(raycaster->lens.fieldOfView, 90.0f);
    EXPECT_EQ(raycaster->lens.nearClip, 0.5f);
}

}  // namespace
}  // namespace Physics
