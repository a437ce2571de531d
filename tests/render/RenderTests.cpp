/*
 * Draws small scenes and judges them by what comes back: pixels picked from a captured image,
 * golden images, log lines and the render system's own counters. The fixture tests mostly run the
 * same way: add a camera, shapes and lights, capture, then classify a pixel with the colour
 * predicates or compare channel sums. A change to a slot, material, variant or environment is
 * followed by a new capture, because an image already taken doesn't follow the scene. A log
 * capture is opened just before the step whose lines it counts, so earlier output stays out. The
 * plain tests at the end of the sections on environment maps and cameras need no drawn frame and
 * check map validation, projection, layer bits, JSON reading and the failure to start rendering.
 */
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "EnvironmentMap.h"
#include "Engine/Layers.h"
#include "Engine/Serialization.h"
#include "Kavra/MaterialSlot.h"
#include "Kavra/SceneActions.h"
#include "Render/LineRenderer.h"
#include "Render/Model.h"
#include "Render/Texture2D.h"
#include "RenderFixture.h"

using namespace RenderTest;

namespace {

// Takes a pixel as red, green, blue, alpha from 0 to 255. The other two channels must be under 40,
// so white isn't green, and 200 rather than 255 leaves room for rounding. Shading or a tone curve
// could move a pure colour out of these bounds, so the tests that rely on these predicates use
// linear tone mapping.
bool IsGreen(std::array<int, 4> p) { return p[1] > 200 && p[0] < 40 && p[2] < 40; }
bool IsRed(std::array<int, 4> p) { return p[0] > 200 && p[1] < 40 && p[2] < 40; }
bool IsBlue(std::array<int, 4> p) { return p[2] > 200 && p[0] < 40 && p[1] < 40; }

}  // namespace

// ---- golden images ----

using RenderGolden = RenderFixture;

// Puts several lit shaders and a line into one picture, so a change in shading, light or line
// drawing shows up as a difference from the stored image.
TEST_F(RenderGolden, LitShapesWithLines) {
    AddCamera({0, 1.2f, -4}, {0, 0.3f, 0});
    AddSun({0.9f, 0.5f, 0});
    AddShape("Floor", Render::Shape::Plane, Render::Shader::Rubber, {0.35f, 0.35f, 0.35f, 1}, {0, -0.5f, 0}, glm::vec3(0.3f));
    AddShape("Paint", Render::Shape::Sphere, Render::Shader::CarPaint, {0.8f, 0.05f, 0.05f, 1}, {-1.1f, 0, 0});
    auto* chrome = AddShape("Chrome", Render::Shape::Cube, Render::Shader::Metal, {0.9f, 0.9f, 0.9f, 1}, {0.1f, 0, 0}, glm::vec3(0.8f));
    // The material is changed after the shape is made and before the first capture, so the golden
    // image already holds the polished metal.
    chrome->Materials[0].Metallic = 1.0f;
    chrome->Materials[0].Smoothness = 0.8f;
    AddShape("Seat", Render::Shape::Sphere, Render::Shader::Fabric, {0.2f, 0.3f, 0.7f, 1}, {1.2f, 0, 0}, glm::vec3(0.8f));
    auto* line = Engine::CreateGameObject("Outline")->AddComponent<Render::LineRenderer>();
    // Four corners are enough for a closed rectangle: Loop joins the last point back to the first.
    line->Positions = {{-1.8f, 0.8f, 0}, {1.8f, 0.8f, 0}, {1.8f, 1.0f, 0}, {-1.8f, 1.0f, 0}};
    line->Loop = true;
    // One colour for each position, in the same order. The two left corners are yellow and the two
    // right ones green, so the long sides run from one to the other while each short side has
    // equal ends.
    line->Colors = {{1, 0.9f, 0.2f, 1}, {0.2f, 1, 0.3f, 1}, {0.2f, 1, 0.3f, 1}, {1, 0.9f, 0.2f, 1}};
    EXPECT_TRUE(MatchesGolden("lit-shapes", Capture()));
}

// The overlay camera draws only its layer, on top of the base camera's image without clearing it.
TEST_F(RenderGolden, OverlayStackAndCullingMasks) {
    UseLinearToneMapping();
    auto* base = AddCamera({0, 0, -4}, {0, 0, 0});
    // The base camera's mask leaves out both the Overlay and the Hidden layer, so of the three
    // cubes it can draw only the back one.
    base->CullingMask = Render::Layers::Mask({"Default"});
    auto* overlayObject = Engine::CreateGameObject("Overlay camera");
    overlayObject->GetTransform().localPosition = {0, 0, -4};
    auto* overlay = overlayObject->AddComponent<Render::Camera>();
    overlay->Type = Render::Camera::RenderType::Overlay;
    overlay->CullingMask = Render::Layers::Mask({"Overlay"});
    // The overlay is drawn as part of the base camera's stack, which is why the captures below
    // name the base camera and not the overlay.
    base->Stack.push_back(overlay);
    AddShape("Back", Render::Shape::Cube, Render::Shader::Unlit, {0, 0, 1, 1}, {0, 0, 2}, {3, 3, 0.1f});
    // In front of the back quad but only in the overlay's layer.
    auto* front = AddShape("Front", Render::Shape::Cube, Render::Shader::Unlit, {1, 0, 0, 1}, {0.6f, 0, 0}, glm::vec3(0.6f));
    // The layer is set on the renderer, not on the game object, and it is what the cameras' masks
    // are compared with.
    front->Layer = "Overlay";
    // Drawn by nobody: its layer is in neither mask.
    AddShape("Hidden", Render::Shape::Cube, Render::Shader::Unlit, {0, 1, 0, 1}, {-0.6f, 0, 0}, glm::vec3(0.6f))->Layer = "Hidden";

    // One image serves the golden comparison and the pixel checks, so the messages below can tell
    // which rule was broken when the golden one fails.
    const auto image = Capture(base);
    EXPECT_TRUE(MatchesGolden("overlay-stack", image));
    // The overlay cube sits right of centre (+X is right in our space), the hidden one left.
    EXPECT_TRUE(IsRed(Pixel(image, Width / 2 + 28, Height / 2))) << "overlay not drawn";
    // The Hidden cube is green and stands nearer than the blue one, so it would cover this pixel
    // if either camera drew it.
    EXPECT_TRUE(IsBlue(Pixel(image, Width / 2 - 28, Height / 2))) << "hidden layer drawn";
    // This pixel lies above the small overlay cube but still on the back one. If the overlay pass
    // cleared the colour, the blue would be gone here even though the red cube looked right.
    EXPECT_TRUE(IsBlue(Pixel(image, Width / 2, Height / 2 - 30))) << "overlay cleared the base image";

    // The overlay stays in the base camera's stack, so this checks that the enabled state is
    // looked at when the stack is drawn. The pixel that was red must show the back cube again.
    overlay->SetEnabled(false);
    EXPECT_TRUE(IsBlue(Pixel(Capture(base), Width / 2 + 28, Height / 2))) << "a disabled overlay still draws";
}

// ---- named material properties and scene actions ----

using RenderMaterials = RenderFixture;

// Runs scene actions on a real object and looks at the drawn result, so the whole way from action
// through slot to GPU material is covered. The steps build on each other: the green set first must
// survive the action meant for another material.
TEST_F(RenderMaterials, SceneActionsChangeWhatIsDrawn) {
    UseLinearToneMapping();
    AddCamera({0, 0, -3}, {0, 0, 0});
    auto* body = AddShape("Body", Render::Shape::Cube, Render::Shader::Unlit, {1, 0, 0, 1}, {0, 0, 0});
    auto* slot = body->GetGameObject()->AddComponent<Kavra::MaterialSlot>();
    slot->Material = "Body";
    // Asserts the starting colour, since the later green would prove nothing if the cube were not
    // drawn red first.
    ASSERT_TRUE(IsRed(Center(Capture())));

    Engine::GameObject& root = *body->GetGameObject();
    const Kavra::SceneActionContext context{root, "Paint", "color-c04"};
    Kavra::SetMaterialColor paint;
    // The path "." means the context's root itself, which is the object that carries the slot.
    paint.Targets = {"."};
    paint.Property = "_BaseColor";
    paint.Value = {0, 1, 0, 1};
    paint.Apply(context);
    EXPECT_TRUE(IsGreen(Center(Capture()))) << "the colour set through the action is not drawn";

    // A slot naming another material leaves this one alone.
    Kavra::SetMaterialColor other = paint;
    // The copy keeps the target and property and differs in material name and value. The slot is
    // called "Body", so an action for "Rim" has to pass it by; a blue pixel would mean the name
    // was ignored.
    other.Material = "Rim";
    other.Value = {0, 0, 1, 1};
    other.Apply(context);
    EXPECT_TRUE(IsGreen(Center(Capture())));

    Kavra::SetObjectsActive hide;
    hide.Targets = {"."};
    hide.Active = false;
    hide.Apply(context);
    const auto hidden = Center(Capture());
    EXPECT_FALSE(IsGreen(hidden));
    // Not being green could also mean a wrongly coloured cube, so the green channel must be low as
    // well, as it is where only the background shows.
    EXPECT_LT(hidden[1], 60) << "an inactive object is still drawn";
}

// A lens shift draws the picture where the camera's own projection (and the pointer rays built on
// the same lens) puts it: -0.25 in y lifts a cube ahead from the middle to a quarter from the top.
TEST_F(RenderMaterials, ALensShiftMovesThePictureWhereTheProjectionSays) {
    // Compares two ways to the same place: the point the camera computes and the pixel where the
    // cube is really drawn. Both have to agree, or pointer hits would miss what the user sees.
    UseLinearToneMapping();
    Render::Camera* camera = AddCamera({0, 0, -3}, {0, 0, 0});
    AddShape("Marker", Render::Shape::Cube, Render::Shader::Unlit, {1, 0, 0, 1}, {0, 0, 0}, glm::vec3(0.2f));
    ASSERT_TRUE(IsRed(Center(Capture())));
    camera->LensShift = {0.0f, -0.25f};
    // The aspect ratio must be that of the captured image. The cube's centre is at 0.5 without a
    // shift, and 0.5 - (-0.25) gives 0.75.
    const glm::vec3 at = camera->WorldToViewportPoint({0, 0, 0}, float(Width) / Height);
    ASSERT_NEAR(at.y, 0.75f, 1e-4f);
    const auto image = Capture();
    // Viewport y grows upwards while image rows grow downwards, so y is turned round: 1 - 0.75 =
    // 0.25, a quarter of the height below the top edge.
    EXPECT_TRUE(IsRed(Pixel(image, Width / 2, int(std::lround((1.0f - at.y) * Height))))) << "not where the projection says";
    // The cube is small enough to leave the centre when shifted, so a picture that did not move is
    // caught here.
    EXPECT_FALSE(IsRed(Center(image))) << "the shift moved nothing";
}

TEST_F(RenderMaterials, FloatPropertiesMapOntoTheShader) {
    AddCamera({0, 0, -3}, {0, 0, 0});
    AddSun({0.3f, 0.2f, 0});
    auto* ball = AddShape("Paint", Render::Shape::Sphere, Render::Shader::Lamp, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0}, glm::vec3(2));
    // The slot names no material, and its values still reach the ball's one.
    auto* slot = ball->GetGameObject()->AddComponent<Kavra::MaterialSlot>();
    const auto before = Center(Capture());
    slot->SetColor("_EmissionColor", {1, 1, 1, 1});
    slot->SetFloat("_Smoothness", 0.9f);
    const auto after = Center(Capture());
    // White emission raises all three channels, so their sum is compared. The margin of 100 out of
    // 765 keeps small shading differences from passing as emission.
    EXPECT_GT(after[0] + after[1] + after[2], before[0] + before[1] + before[2] + 100) << "emission not drawn";
}

// Slots' values are written to the GPU's materials when a slot changes, not every frame: syncs
// without a change write nothing, and each change (a new value, a slot disabled, enabled or added)
// writes its renderer's once and is drawn.
TEST_F(RenderMaterials, PropertiesAreWrittenWhenASlotChangesAndOnlyThen) {
    // Follows the write counter through a sequence of changes. Each expected number builds on the
    // one before, so steps can't be reordered or added without adjusting those after them.
    UseLinearToneMapping();
    AddCamera({0, 0, -3}, {0, 0, 0});
    auto* body = AddShape("Body", Render::Shape::Cube, Render::Shader::Unlit, {1, 0, 0, 1}, {0, 0, 0});
    auto* slot = body->GetGameObject()->AddComponent<Kavra::MaterialSlot>();
    slot->SetColor("_BaseColor", {0, 1, 0, 1});
    // These three renderers make the counts meaningful: if one slot's change rewrote every
    // renderer, the counter would rise by four instead of one.
    for (float x : {-3.0f, 3.0f, 4.0f})  // off screen, with slots of their own
        AddShape("Other", Render::Shape::Cube, Render::Shader::Unlit, {1, 1, 1, 1}, {x, 5, 0})
            ->GetGameObject()->AddComponent<Kavra::MaterialSlot>()->SetColor("_BaseColor", {0, 0, 1, 1});
    ASSERT_TRUE(IsGreen(Center(Capture())));
    // The capture above has already synced, so this is the count after the first full write: the
    // body plus the three others make 4.
    const std::uint64_t first = system->MaterialPropertyWrites();
    EXPECT_EQ(first, 4u) << "the first sync writes every renderer's slots";

    // Sync is called without drawing, since the writes happen in the sync and not in the draw.
    for (int i = 0; i < 10; ++i) system->Sync();
    EXPECT_EQ(system->MaterialPropertyWrites(), first) << "syncs without a change write nothing";
    // Setting an equal value must be recognised by comparison; marking the slot changed on every
    // call would make this sync write again.
    slot->SetColor("_BaseColor", {0, 1, 0, 1});
    system->Sync();
    EXPECT_EQ(system->MaterialPropertyWrites(), first) << "a value set again as it was is no change";

    slot->SetColor("_BaseColor", {0, 0, 1, 1});
    EXPECT_TRUE(IsBlue(Center(Capture())));
    // Only the body's renderer is written, which takes the count from 4 to 5.
    EXPECT_EQ(system->MaterialPropertyWrites(), first + 1);
    slot->SetEnabled(false);
    // The sync between disabling and enabling lets each of the two be seen as a change of its own.
    // The count goes from 5 to 6 here and to 7 after the next sync.
    system->Sync();
    slot->SetEnabled(true);
    system->Sync();
    EXPECT_EQ(system->MaterialPropertyWrites(), first + 3) << "disabling and enabling a slot are changes";
    // A second slot comes after the first on the object, so its colour wins.
    body->GetGameObject()->AddComponent<Kavra::MaterialSlot>()->SetColor("_BaseColor", {1, 0, 0, 1});
    EXPECT_TRUE(IsRed(Center(Capture())));
    // Adding the second slot is one more write, from 7 to 8, although the renderer now has two
    // slots to apply.
    EXPECT_EQ(system->MaterialPropertyWrites(), first + 4);
    for (int i = 0; i < 10; ++i) system->Sync();
    EXPECT_EQ(system->MaterialPropertyWrites(), first + 4);
}

// Mixes two bad values with a good one on the same slot, to show that a bad one is reported once
// and doesn't stop the others.
TEST_F(RenderMaterials, UnknownPropertyAndMissingTextureAreOneLineEach) {
    UseLinearToneMapping();
    AddCamera({0, 0, -3}, {0, 0, 0});
    auto* body = AddShape("Body", Render::Shape::Cube, Render::Shader::Unlit, {1, 0, 0, 1}, {0, 0, 0});
    auto* slot = body->GetGameObject()->AddComponent<Kavra::MaterialSlot>();
    slot->SetFloat("_Sparkle", 2.0f);
    slot->SetTexture("_BaseMap", "Images/NoSuchImage.png");
    slot->SetColor("_BaseColor", {0, 1, 0, 1});
    // Opened after the values are set, so the lines counted are those written while the scene is
    // captured.
    Engine::LogCapture log;
    // The image of this first capture is not needed. It gives a repeated warning the chance to
    // appear, so that the counts of 1 below cover two captures.
    Capture();
    const auto image = Capture();
    EXPECT_EQ(log.Count("'_Sparkle'"), 1u);
    EXPECT_EQ(log.Count("NoSuchImage.png"), 1u);
    EXPECT_TRUE(IsGreen(Center(image))) << "the valid property must still apply";
}

TEST_F(RenderMaterials, TextureByContentPath) {
    UseLinearToneMapping();
    AddCamera({0, 0, -3}, {0, 0, 0});
    auto* body = AddShape("Body", Render::Shape::Cube, Render::Shader::Unlit, {1, 1, 1, 1}, {0, 0, 0});
    // The pixel list starts empty and is filled with four RGBA pixels, 16 bytes in all, which is
    // what a 2 by 2 image needs.
    Render::Image blue{2, 2, {}};
    for (int i = 0; i < 4; ++i) blue.pixels.insert(blue.pixels.end(), {0, 0, 255, 255});
    const auto path = OutDir() / "blue.png";
    ASSERT_TRUE(Render::WriteImage(blue, path.string()));
    // Green is the channel to watch: it is high on the white cube and has to fall to nearly
    // nothing once the blue texture is on it.
    ASSERT_GT(Center(Capture())[1], 200) << "white before the texture";
    body->GetGameObject()->AddComponent<Kavra::MaterialSlot>()->SetTexture("_BaseMap", path.string());
    EXPECT_TRUE(IsBlue(Center(Capture()))) << "the texture named by the slot is not drawn";
}

// A spot light lights what it points at and leaves the rest dark.
TEST_F(RenderMaterials, SpotLightLightsItsCone) {
    // With the environment's intensity at zero the spot is the scene's only light, so a bright
    // pixel can only come from its cone.
    system->SetEnvironment({.Intensity = 0.0f});
    AddCamera({0, 0, -4}, {0, 0, 0});
    AddShape("Wall", Render::Shape::Cube, Render::Shader::Leather, {1, 1, 1, 1}, {0, 0, 1}, {8, 5, 0.1f});
    auto* go = Engine::CreateGameObject("Spot");
    // The light stands left of the camera's axis and in front of the wall. The lit probe is
    // therefore taken left of the centre and the dark one right of it.
    go->GetTransform().localPosition = {-1.5f, 0, -1};
    auto* spot = go->AddComponent<Render::Light>();
    spot->Type = Render::Light::LightType::Spot;
    spot->Intensity = 200000.0f;
    spot->SpotAngle = 30.0f;
    spot->InnerSpotAngle = 20.0f;
    const auto image = Capture();
    const auto lit = Pixel(image, Width / 2 - 60, Height / 2), dark = Pixel(image, Width / 2 + 80, Height / 2);
    // Compared with each other rather than with fixed values, so the test doesn't depend on
    // exposure.
    EXPECT_GT(lit[0], dark[0] + 60) << "lit " << lit[0] << ", outside the cone " << dark[0];
}

// The cmgen environment lights and backs the scene; the generated one stands in without it.
TEST_F(RenderMaterials, EnvironmentFromCmgenKtx) {
    AddCamera({0, 0, -3}, {0, 0, 0});
    AddShape("Ball", Render::Shape::Sphere, Render::Shader::Leather, {1, 1, 1, 1}, {0, 0, 0}, glm::vec3(1.5f));
    // No environment has been set yet, so this ball is lit by the default one.
    const auto generated = Center(Capture());
    EXPECT_GT(generated[2], generated[0]) << "the default sky is blue";

    Render::Environment sunset;
    // The two maps do different work: this one lights the ball, the skybox fills the background.
    // Each is checked with a pixel of its own below.
    sunset.IblKtx = TALVEX_TEST_ENVIRONMENT_DIR "/sunset_ibl.ktx";
    sunset.SkyboxKtx = TALVEX_TEST_ENVIRONMENT_DIR "/sunset_skybox.ktx";
    system->SetEnvironment(sunset);
    const auto image = Capture();
    // The pixel near the corner lies well outside the ball and shows the background alone.
    const auto lit = Center(image), sky = Pixel(image, 10, 10);
    EXPECT_GT(lit[0], lit[2] + 30) << "the ball takes the sunset's colour";
    EXPECT_GT(sky[0], sky[2] + 60) << "the skybox shows the sunset";

    Engine::LogCapture log;
    system->SetEnvironment({.IblKtx = "/nonexistent/env_ibl.ktx"});
    // Counted before the next capture, so the line has to be written by SetEnvironment itself and
    // not by a later frame.
    EXPECT_EQ(log.Count("nonexistent"), 1u);
    const auto fallback = Center(Capture());
    EXPECT_GT(fallback[2], fallback[0]) << "a missing map falls back to the generated sky";
}

namespace {

// Damage done to the cmgen cubemap of the sunset (offsets of KTX 1's header fields), with a word
// of the reason each is refused for: every field Filament's reader and upload trust.
struct KtxDamage {
    // Names the damage in failure messages and plays no part in the check.
    const char* name;
    // Changes the bytes in place and may shorten them, so it must be given a copy. Lambdas without
    // captures convert to this plain function pointer.
    void (*damage)(std::vector<std::uint8_t>& ktx);
    // Only a piece of the expected message: it is searched for as a substring, so the full wording
    // may change as long as this word stays.
    const char* reason;
};

// Copies the four bytes out instead of casting the pointer, which avoids alignment and aliasing
// trouble. There is no range check: at + 4 must not pass the end. The value is read in the
// machine's own byte order.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// The counterpart of Get32, with the same need for four bytes at the offset. It overwrites and
// never grows the buffer.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
// Byte offsets of 32-bit header fields. The metadata field holds a length in bytes, and FirstLevel
// adds it to the 64-byte header: a length of 32 puts the first level's size at 96. FirstLevel must
// therefore run while that field is still intact.
constexpr std::size_t KtxWidth = 36, KtxHeight = 40, KtxArrays = 48, KtxFaces = 52, KtxLevels = 56, KtxMetadata = 60;
// Where the first level's size stands: after the header and the metadata block.
std::size_t FirstLevel(const std::vector<std::uint8_t>& b) { return 64 + Get32(b, KtxMetadata); }

// Each entry starts from the intact map and expects one reason. Where width and height are changed
// together the map stays square, so it is the size itself that must be refused. Seven levels would
// need a side of at least 64 pixels. The metadata length 0xFFFFFFF0 plus the 64 header bytes wraps
// to 48 in 32 bits, which would look like a place inside the file, so a check that adds in 32 bits
// would let it through.
const KtxDamage KtxDamages[] = {
    {"truncated to 100 bytes", [](auto& b) { b.resize(100); }, "metadata"},
    {"shorter than its header", [](auto& b) { b.resize(40); }, "header"},
    {"cut inside its last level", [](auto& b) { b.resize(b.size() - 10); }, "cut off"},
    {"another identifier", [](auto& b) { b[1] = 'X'; }, "identifier"},
    {"the other byte order", [](auto& b) { Put32(b, 12, 0x01020304); }, "byte order"},
    {"compressed", [](auto& b) { Put32(b, 24, 0); }, "compressed"},
    {"an unknown pixel type", [](auto& b) { Put32(b, 16, 0x1234); }, "pixel"},
    {"4 billion levels", [](auto& b) { Put32(b, KtxLevels, 0xFFFFFFFFu); }, "levels"},
    {"more levels than its size has", [](auto& b) { Put32(b, KtxLevels, 7); }, "levels"},
    {"4 billion array elements", [](auto& b) { Put32(b, KtxArrays, 0xFFFFFFFFu); }, "array"},
    {"3 faces", [](auto& b) { Put32(b, KtxFaces, 3); }, "faces"},
    {"one face", [](auto& b) { Put32(b, KtxFaces, 1); }, "faces"},
    {"wider than high", [](auto& b) { Put32(b, KtxHeight, 16); }, "square"},
    {"no width", [](auto& b) { Put32(b, KtxWidth, 0); Put32(b, KtxHeight, 0); }, "square"},
    {"a million pixels a side", [](auto& b) { Put32(b, KtxWidth, 1u << 20); Put32(b, KtxHeight, 1u << 20); }, "square"},
    {"a metadata block past the end", [](auto& b) { Put32(b, KtxMetadata, 0xFFFFFFF0u); }, "metadata"},
    {"a metadata entry past its block", [](auto& b) { Put32(b, 64, 0xFFFFFF00u); }, "metadata"},
    {"a metadata entry shorter than its key", [](auto& b) { Put32(b, 64, 1); }, "key"},
    {"a level larger than the file", [](auto& b) { Put32(b, FirstLevel(b), 0x7FFFFFFFu); }, "cut off"},
    {"faces smaller than their pixels", [](auto& b) { Put32(b, FirstLevel(b), 16); }, "fewer"},
};

// A file that can't be opened gives an empty vector and no error, so callers assert the size
// before they use the bytes.
std::vector<std::uint8_t> SunsetKtx() {
    std::ifstream in(TALVEX_TEST_ENVIRONMENT_DIR "/sunset_ibl.ktx", std::ios::binary);
    // The empty braces are the end-of-stream iterator. Binary mode keeps the bytes exactly as they
    // are in the file.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Without a display: each damage is refused with its reason, and the maps the content ships and
// cmgen makes pass whole.
TEST(EnvironmentMapCheck, RefusesEachDamageWithItsReasonAndPassesIntactMaps) {
    const auto intact = SunsetKtx();
    // Stops here if the map is absent, because the damages below write at fixed offsets and would
    // run past the end of an empty buffer.
    ASSERT_GT(intact.size(), 1000u) << "cmgen did not make the sunset";
    // An empty result means the map passed; anything else is the reason for refusing it.
    EXPECT_EQ(Render::Detail::CheckEnvironmentMap(intact), "");
    std::vector<std::filesystem::path> maps{TALVEX_TEST_ENVIRONMENT_DIR "/sunset_skybox.ktx"};
    for (const auto& entry : std::filesystem::directory_iterator(TALVEX_CONTENT_DIR "/Environments/Lighting"))
        if (entry.path().extension() == ".ktx") maps.push_back(entry.path());
    // The skybox is already in the list, so at least six maps must come from the content
    // directory. Without this the loop could pass having looked at almost nothing.
    ASSERT_GE(maps.size(), 7u);
    for (const auto& path : maps) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(Render::Detail::CheckEnvironmentMap(bytes), "") << path;
    }
    for (const KtxDamage& c : KtxDamages) {
        // A fresh copy for each case keeps the damages from adding up, which would let an earlier
        // one supply the reason for a later one.
        auto bytes = intact;
        c.damage(bytes);
        const std::string why = Render::Detail::CheckEnvironmentMap(bytes);
        // A map that wrongly passes gives an empty string, in which no reason is found, so it
        // fails here too and is printed as "passed".
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << (why.empty() ? "passed" : why);
    }
}

// A damaged map is one line and the generated sky lights the scene, as without a map; the next
// good map is read as ever.
TEST_F(RenderMaterials, DamagedEnvironmentMapsAreOneLineEachAndTheGeneratedSkyStandsIn) {
    // Sends the same damages through files and the running renderer, where the earlier check
    // called the validation directly. This also shows that a refused map leaves the renderer able
    // to draw.
    AddCamera({0, 0, -3}, {0, 0, 0});
    AddShape("Ball", Render::Shape::Sphere, Render::Shader::Leather, {1, 1, 1, 1}, {0, 0, 0}, glm::vec3(1.5f));
    const auto intact = SunsetKtx();
    ASSERT_GT(intact.size(), 1000u) << "cmgen did not make the sunset";
    // Some damages touch the level count, so the map they start from must have more than one
    // level.
    ASSERT_GT(Get32(intact, KtxLevels), 1u);
    for (const KtxDamage& c : KtxDamages) {
        auto bytes = intact;
        c.damage(bytes);
        // Every round uses the same name, so a result remembered by path from an earlier round
        // would show up as a missing log line.
        const auto path = OutDir() / "damaged_ibl.ktx";
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before SetEnvironment reads it. Truncating matters because a shortened map may
        // follow a longer one.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Created anew in each round, so the counts start from zero for every damage.
        Engine::LogCapture log;
        system->SetEnvironment({.IblKtx = path});
        const auto lit = Center(Capture());
        EXPECT_EQ(log.Count("damaged_ibl.ktx"), 1u) << c.name;
        // The total is checked as well as the name, so a second message that doesn't mention the
        // file is also caught.
        EXPECT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_GT(lit[2], lit[0]) << c.name << ": the generated (blue) sky lights the ball";
    }
    // The intact map is loaded last, after all the refusals, to show that none of them left a
    // state behind that blocks a good one.
    system->SetEnvironment({.IblKtx = TALVEX_TEST_ENVIRONMENT_DIR "/sunset_ibl.ktx"});
    const auto sunset = Center(Capture());
    EXPECT_GT(sunset[0], sunset[2] + 30) << "a good map after damaged ones lights the scene";
}

// Bloom spreads a bright lamp's light past its edge.
TEST_F(RenderMaterials, BloomSpreadsBrightLight) {
    AddCamera({0, 0, -4}, {0, 0, 0}, {0, 0, 0, 1});
    // Without environment light the lamp's own emission is what lights the picture, so light
    // beside it can be put down to bloom.
    system->SetEnvironment({.Intensity = 0.0f});
    auto* lamp = AddShape("Lamp", Render::Shape::Sphere, Render::Shader::Lamp, {0, 0, 0, 1}, {0, 0, 0}, glm::vec3(0.6f));
    lamp->Materials[0].EmissionColor = {16, 16, 16, 1};  // far past white, as lamps are
    const int probeX = Width / 2 + 16;
    // Must be taken before bloom is switched on; the same pixel is then read again with only the
    // bloom settings changed.
    const int without = Pixel(Capture(), probeX, Height / 2)[0];
    // Changes the live settings of the render system, so it takes effect from the next capture on.
    system->GetPostProcessing().Bloom = true;
    system->GetPostProcessing().BloomStrength = 0.5f;
    // Under llvmpipe the lamp does not exceed white by enough to pass the threshold.
    system->GetPostProcessing().BloomThreshold = false;
    const int with = Pixel(Capture(), probeX, Height / 2)[0];
    EXPECT_GT(with, without) << "beside the lamp: " << without << " without bloom, " << with << " with";
}

// ---- captures and encoding ----

using RenderCapture = RenderFixture;

// Goes through both ways out of the renderer, the PNG file of the main camera and the texture, and
// decodes the results again instead of trusting the return values.
TEST_F(RenderCapture, PngHasTheSizeAndIsNotFlat) {
    AddCamera({0, 0.5f, -3}, {0, 0, 0});
    AddSun({0.7f, 0.6f, 0});
    AddShape("Paint", Render::Shape::Sphere, Render::Shader::CarPaint, {0.1f, 0.3f, 0.8f, 1}, {0, 0, 0}, glm::vec3(1.5f));
    runtime->Step(1.0f / 60);
    const auto path = OutDir() / "main-camera.png";
    // Removes what an earlier run may have left, so the file read below can only come from this
    // call.
    std::filesystem::remove(path);
    ASSERT_TRUE(Render::RenderMainCameraToPng(*runtime, path, 200, 120));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto image = Render::DecodeImage(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 200);
    EXPECT_EQ(image->height, 120);
    // Holds each distinct colour once, packed into one number without alpha: a pixel of 1, 2, 3
    // becomes 1 + 512 + 196608 = 197121. A flat picture would leave a single entry.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < image->pixels.size(); i += 4)
        colours.insert(image->pixels[i] | image->pixels[i + 1] << 8 | image->pixels[i + 2] << 16);
    EXPECT_GT(colours.size(), 50u) << "a lit sphere shades smoothly";

    auto texture = system->CaptureToTexture(Render::Camera::Main(), 64, 32);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 64);
    EXPECT_EQ(texture->Height(), 32);
    // The width and height given here must match the texture's pixels, since the image takes them
    // as they are.
    const auto jpeg = Render::EncodeJpeg(Render::Image{64, 32, texture->Pixels()});
    auto decoded = Render::DecodeImage(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 64);
    const auto a = texture->GetPixel(32, 16);
    // Compares the blue byte of the middle pixel: (16 * 64 + 32) * 4 + 2 = 4226. JPEG loses
    // detail, so a difference of up to 24 is accepted.
    EXPECT_NEAR(int(decoded->pixels[(16 * 64 + 32) * 4 + 2]), int(a[2]), 24);
}

// The frame loop's render phase draws every frame once an output size is set, and only then.
TEST_F(RenderCapture, RenderPhaseDrawsWithAnOutputSize) {
    AddCamera({0, 0, -3}, {0, 0, 0});
    // Later counts are relative to this one, so frames drawn before don't matter.
    const auto start = system->FramesDrawn();
    runtime->StepFrames(3);
    EXPECT_EQ(system->FramesDrawn(), start);
    system->SetOutputSize(64, 36);
    runtime->StepFrames(3);
    EXPECT_EQ(system->FramesDrawn(), start + 3);
    // A size of zero by zero switches drawing in the render phase off again, and the two frames
    // that follow leave the counter where it was.
    system->SetOutputSize(0, 0);
    runtime->StepFrames(2);
    EXPECT_EQ(system->FramesDrawn(), start + 3);
}

TEST_F(RenderCapture, BadRequestsAreRefusedWithOneLine) {
    auto* camera = AddCamera({0, 0, -3}, {0, 0, 0});
    struct Case {
        int width, height;
    };
    // Covers a zero, a negative number and a width one past the limit. The other side is valid
    // each time, so a single bad side has to be enough for a refusal.
    for (Case c : {Case{0, 10}, Case{10, -1}, Case{Render::MaxCaptureSide + 1, 16}}) {
        // Opened inside the loop, so each bad size must produce exactly one error of its own.
        Engine::LogCapture log;
        EXPECT_FALSE(system->Capture(camera, c.width, c.height)) << c.width << "x" << c.height;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    }
    Engine::LogCapture log;
    EXPECT_FALSE(system->Capture(nullptr, 16, 16));
    EXPECT_EQ(log.Count("camera is missing"), 1u);
    EXPECT_TRUE(system->Capture(camera, 16, 16)) << "rendering goes on after refused requests";
}

// ---- models ----

using RenderModels = RenderFixture;

// Walks one model through its default material, both variants, an unknown variant, a slot and its
// destruction. Each step starts from the state the one before left, so the order matters.
TEST_F(RenderModels, VariantSwitchChangesTheDrawnMaterial) {
    UseLinearToneMapping();
    AddCamera({0, 0, -2}, {0, 0, 0});
    RenderTest::GlbBuilder glb;
    const int red = glb.AddMaterial("Paint red", {1, 0, 0, 1});
    const int green = glb.AddMaterial("Paint green", {0, 1, 0, 1});
    const int blue = glb.AddMaterial("Paint blue", {0, 0, 1, 1});
    glb.AddVariant("Green");
    glb.AddVariant("Blue");
    // Red is the default material. Each pair gives a material and the variants that use it, by the
    // order in which they were added: variant 0 is "Green" and variant 1 is "Blue".
    glb.AddQuad("Body", {0, 0, 0}, red, {{green, {0}}, {blue, {1}}});
    auto* root = Render::LoadModelFromMemory(glb.Build(), "Car", {});
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->Find("Body"), nullptr);
    auto* model = root->GetComponent<Render::Model>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Variants(), (std::vector<std::string>{"Green", "Blue"}));
    EXPECT_TRUE(IsRed(Center(Capture())));

    ASSERT_TRUE(model->SelectVariant("Green"));
    EXPECT_TRUE(IsGreen(Center(Capture())));
    ASSERT_TRUE(model->SelectVariant("Blue"));
    EXPECT_TRUE(IsBlue(Center(Capture())));

    Engine::LogCapture log;
    // An unknown name is refused with one line and must leave the last selection in place, which
    // the blue pixel below confirms.
    EXPECT_FALSE(model->SelectVariant("Purple"));
    EXPECT_EQ(log.Count("Purple"), 1u);
    EXPECT_TRUE(IsBlue(Center(Capture())));

    // Slots carry the glTF material names, so scene actions address the drawn one.
    auto* slot = root->Find("Body")->AddComponent<Kavra::MaterialSlot>();
    // Names the material bound now by the "Blue" variant, not the default one.
    slot->Material = "Paint blue";
    slot->SetColor("_BaseColor", {1, 0, 0, 1});
    EXPECT_TRUE(IsRed(Center(Capture())));

    // Destroying the model takes its renderables and geometry with it; drawing goes on.
    Engine::DestroyImmediate(root);
    const auto gone = Center(Capture());
    // The slot had made the quad red, so a low red channel shows that it is gone.
    EXPECT_LT(gone[0], 60) << "a destroyed model still draws";
}

// Uploads reach the driver thread when a frame is drawn; a model gone before then (as when the
// environment changes between draws) leaves the driver bytes of its own to read, not freed ones.
TEST_F(RenderModels, AModelDestroyedBeforeItsUploadsAreReadLeavesTheDriverItsOwnCopy) {
    UseLinearToneMapping();
    AddCamera({0, 0, -2}, {0, 0, 0});
    // No frame is drawn inside the loop. A capture here would let the uploads be read while the
    // model is still alive, and the case under test would not occur.
    for (int round = 0; round < 3; ++round) {
        RenderTest::GlbBuilder glb;
        glb.AddQuad("Body", {0, 0, 0}, glb.AddMaterial("Paint", {1, 0, 0, 1}));
        auto* root = Render::LoadModelFromMemory(glb.Build(), "Car", {});
        ASSERT_NE(root, nullptr);
        system->Sync();  // the mesh's vertices and indices are handed to Filament
        Engine::DestroyImmediate(root);
        system->Sync();  // the model's geometry is released, nothing drawn yet
    }
    RenderTest::GlbBuilder glb;
    // Green, where the destroyed models were red, so geometry or a material left over from them
    // would be noticed.
    glb.AddQuad("Body", {0, 0, 0}, glb.AddMaterial("Paint", {0, 1, 0, 1}));
    ASSERT_NE(Render::LoadModelFromMemory(glb.Build(), "Car", {}), nullptr);
    EXPECT_TRUE(IsGreen(Center(Capture()))) << "the model that stayed is drawn";
}

// The material a variant switch binds, made fresh or kept from an earlier switch, takes the
// object's slots as they are now.
TEST_F(RenderModels, AVariantSwitchKeepsTheSlotsValuesOnTheMaterialItBinds) {
    UseLinearToneMapping();
    AddCamera({0, 0, -2}, {0, 0, 0});
    RenderTest::GlbBuilder glb;
    const int red = glb.AddMaterial("Paint red", {1, 0, 0, 1});
    const int green = glb.AddMaterial("Paint green", {0, 1, 0, 1});
    glb.AddVariant("Green");
    glb.AddVariant("Plain");  // no mapping: the default material
    // Only variant 0 is mapped, so "Plain" falls back to red, the material that was bound at the
    // start.
    glb.AddQuad("Body", {0, 0, 0}, red, {{green, {0}}});
    auto* root = Render::LoadModelFromMemory(glb.Build(), "Car", {});
    ASSERT_NE(root, nullptr);
    auto* model = root->GetComponent<Render::Model>();
    auto* slot = root->Find("Body")->AddComponent<Kavra::MaterialSlot>();  // every material of the object
    slot->SetColor("_BaseColor", {0, 0, 1, 1});
    // The slot already covers the default material with blue. That blue is the outdated value the
    // last check must not find.
    EXPECT_TRUE(IsBlue(Center(Capture())));
    ASSERT_TRUE(model->SelectVariant("Green"));
    EXPECT_TRUE(IsBlue(Center(Capture()))) << "the material made for the variant lacks the slot's colour";
    slot->SetColor("_BaseColor", {1, 1, 1, 1});
    // Draws once with "Green" bound, so the white value is applied while the default material is
    // out of use.
    Capture();
    ASSERT_TRUE(model->SelectVariant("Plain"));
    const auto back = Center(Capture());
    // White gives a sum near 765. The default material's own red or the slot's earlier blue would
    // stay near 255, far below 700.
    EXPECT_GT(back[0] + back[1] + back[2], 700) << "the material kept from before lacks the slot's latest colour";
}

TEST_F(RenderModels, BrokenFilesAreOneLineAndTheSceneDrawsOn) {
    UseLinearToneMapping();
    AddCamera({0, 0, -3}, {0, 0, 0});
    AddShape("Body", Render::Shape::Cube, Render::Shader::Unlit, {0, 1, 0, 1}, {0, 0, 0});
    // Well-formed JSON whose buffer names a file that isn't there, so it gets past parsing and
    // fails only when the buffer is loaded.
    const std::string missingBuffer =
        R"({"asset":{"version":"2.0"},"buffers":[{"uri":"nowhere.bin","byteLength":64}],"nodes":[{"name":"A"}]})";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The three fail at different stages: parsing the text, reading the container and loading a
    // buffer. The GLB case is a bare 12-byte header that claims a length of 200.
    const Case cases[] = {
        {"not JSON", {'{', 'x', '"', ':'}},
        {"truncated GLB", {'g', 'l', 'T', 'F', 2, 0, 0, 0, 200, 0, 0, 0}},
        {"missing buffer", {missingBuffer.begin(), missingBuffer.end()}},
    };
    for (const Case& c : cases) {
        Engine::LogCapture log;
        // The directory is where the relative buffer name is looked up, so it must not contain a
        // file called "nowhere.bin".
        EXPECT_EQ(Render::LoadModelFromMemory(c.bytes, "Broken", OutDir()), nullptr) << c.what;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u) << c.what;
    }
    EXPECT_TRUE(IsGreen(Center(Capture())));
}

// The text form with its buffer and texture in files beside it; a texture that is not there
// is one line and the model draws without it.
TEST_F(RenderModels, GltfWithFilesBesideIt) {
    UseLinearToneMapping();
    AddCamera({0, 0, -2}, {0, 0, 0});
    const auto dir = OutDir() / "gltf-files";
    std::filesystem::create_directories(dir);
    Render::Image blue{2, 2, {}};
    for (int i = 0; i < 4; ++i) blue.pixels.insert(blue.pixels.end(), {0, 0, 255, 255});
    ASSERT_TRUE(Render::WriteImage(blue, (dir / "blue.png").string()));
    // Writes a model as a text file and a binary file with the same base name and returns the path
    // of the text one. Only the texture's name differs between the two calls.
    auto write = [&](const std::string& name, const std::string& textureUri) {
        RenderTest::GlbBuilder b;
        b.AddTexture(b.AddMaterial("Paint", {1, 1, 1, 1}), textureUri);
        // Material 0 is the one added just above, as the builder starts out empty.
        b.AddQuad("Body", {0, 0, 0}, 0);
        // The buffer's file name is passed in because the text refers to it, and it must match the
        // name written below.
        auto [text, bin] = b.BuildGltf(name + ".bin");
        // Both streams are temporaries that close at the end of their statements, so the files are
        // complete before the path is returned and loaded.
        std::ofstream(dir / (name + ".gltf")) << text;
        std::ofstream(dir / (name + ".bin"), std::ios::binary).write(reinterpret_cast<const char*>(bin.data()), std::streamsize(bin.size()));
        return dir / (name + ".gltf");
    };
    auto* textured = Render::LoadModel(write("textured", "blue.png"));
    ASSERT_NE(textured, nullptr);
    EXPECT_TRUE(IsBlue(Center(Capture()))) << "the texture beside the file is not drawn";
    // Both models put their quad in the same place, so the first has to go before the second can
    // be judged by the centre pixel.
    Engine::DestroyImmediate(textured);

    Engine::LogCapture log;
    auto* untextured = Render::LoadModel(write("untextured", "missing.png"));
    ASSERT_NE(untextured, nullptr);
    EXPECT_EQ(log.Count("missing.png"), 1u);
    const auto white = Center(Capture());
    // A white quad comes close to 765, while a single pure colour gives about 255, so 600 tells
    // the plain material from a textured one.
    EXPECT_GT(white[0] + white[1] + white[2], 600) << "without its texture the material is its plain colour";
}

// ---- without a GPU ----

TEST(RenderCamera, ViewportPointsWithoutRendering) {
    // The runtime comes first because the scene and the camera object are created in it. Rendering
    // is not enabled, so the projection has to work without a GPU.
    Engine::Runtime runtime;
    Engine::SceneManager::CreateScene("Main");
    auto* go = Engine::CreateGameObject("Camera");
    go->GetTransform().localPosition = {0, 0, -5};
    auto* camera = go->AddComponent<Render::Camera>();
    const glm::vec3 ahead = camera->WorldToViewportPoint({0, 0, 0}, 16.0f / 9.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    // The z value is the distance from the camera in scene units: from -5 to 0 is 5.
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    // +X is to the right of a camera looking along +Z, +Y is up.
    const glm::vec3 rightUp = camera->WorldToViewportPoint({1, 1, 0}, 1.0f);
    EXPECT_GT(rightUp.x, 0.5f);
    EXPECT_GT(rightUp.y, 0.5f);
    // A lens shift of -0.25 in y lifts the picture by a quarter of the viewport.
    camera->LensShift = {0.1f, -0.25f};
    const glm::vec3 shifted = camera->WorldToViewportPoint({0, 0, 0}, 16.0f / 9.0f);
    // The shift is subtracted on both axes: 0.5 - 0.1 = 0.4 here and 0.5 + 0.25 = 0.75 for y.
    EXPECT_NEAR(shifted.x, 0.4f, 1e-5f);
    EXPECT_NEAR(shifted.y, 0.75f, 1e-5f);
    camera->LensShift = {};
    EXPECT_EQ(Render::Camera::Main(), camera);
    // The default layer is the lowest bit, so its mask is 1.
    EXPECT_EQ(Render::Layers::Mask({"Default"}), 1u);
    const std::uint32_t ui = Render::Layers::Bit("UI"), hotspot = Render::Layers::Bit("Hotspot");
    // A name given twice sets the same bit again and changes nothing.
    EXPECT_EQ(Render::Layers::Mask({"UI", "Hotspot", "UI"}), ui | hotspot);
    EXPECT_NE(ui, hotspot);
    EXPECT_EQ(Render::Layers::Bit("UI"), ui) << "a name keeps its bit";
    // One table with physics: a render layer is the engine layer of that name.
    EXPECT_EQ(ui, Engine::Layers::MaskOf(Engine::Layers::NameToLayer("UI")));
    EXPECT_EQ(hotspot, Engine::Layers::MaskOf(Engine::Layers::NameToLayer("Hotspot")));
    // Together with Default, UI and Hotspot these five names fill the eight layers, so the next
    // new name finds no room.
    for (const char* name : {"L4", "L5", "L6", "L7", "L8"}) Render::Layers::Bit(name);
    Engine::LogCapture log;
    EXPECT_EQ(Render::Layers::Bit("Ninth"), 1u) << "past eight layers a name draws as the default layer";
    EXPECT_EQ(log.Count("Ninth"), 1u);
    // Rendering was never asked for: nothing of Filament exists.
    EXPECT_EQ(Render::RenderSystem::Get(), nullptr);
}

// Scene content names shapes, shaders and light types by name.
TEST(RenderContent, RenderersAndLightsReadFromJson) {
    const auto json = Engine::Json::parse(R"({
        "layer": "Hotspot", "shape": "Sphere",
        "materials": [{"name": "Paint", "shader": "CarPaint", "baseColor": [0.5, 0.1, 0.1, 1], "smoothness": 0.9}]})");
    // One context serves both readers and its errors add up, so the check at the end covers the
    // renderer and the light together.
    Engine::ReadContext ctx;
    Render::MeshRenderer renderer;
    Engine::JsonReader reader(json, ctx, "renderer");
    // Visit fills the object straight from the JSON, without a scene or a runtime, so this checks
    // the mapping of keys and names alone.
    renderer.Visit(reader);
    EXPECT_EQ(ctx.errors, 0);
    EXPECT_EQ(renderer.Layer, "Hotspot");
    EXPECT_EQ(renderer.BuiltinShape, Render::Shape::Sphere);
    ASSERT_EQ(renderer.Materials.size(), 1u);
    EXPECT_EQ(renderer.Materials[0].Kind, Render::Shader::CarPaint);
    EXPECT_FLOAT_EQ(renderer.Materials[0].Smoothness, 0.9f);

    const auto lightJson = Engine::Json::parse(R"({"type": "Spot", "intensity": 1200, "spotAngle": 50})");
    Render::Light light;
    Engine::JsonReader lightReader(lightJson, ctx, "light");
    light.Visit(lightReader);
    EXPECT_EQ(light.Type, Render::Light::LightType::Spot);
    EXPECT_FLOAT_EQ(light.Intensity, 1200.0f);
    EXPECT_EQ(ctx.errors, 0);
}

// Takes the display away for the length of the test to force the failure. The variable belongs to
// the whole process, so it must be put back for the tests that follow.
TEST(RenderWithoutDisplay, EnableFailsWithOneLine) {
    const char* saved = std::getenv("DISPLAY");
    // Copied at once, because the pointer from getenv may no longer be valid after unsetenv.
    const std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    {
        Engine::Runtime runtime;
        Engine::LogCapture log;
        EXPECT_EQ(Render::RenderSystem::Enable(runtime), nullptr);
        EXPECT_EQ(log.Count("Rendering unavailable"), 1u);
        // Asking for a picture must fail by its return value too, and not only when rendering is
        // enabled directly.
        EXPECT_FALSE(Render::RenderMainCameraToPng(runtime, "/nonexistent/x.png", 8, 8));
        // The runtime must still be able to step after the failed start.
        runtime.Step(1.0f / 60);
    }
    // Restored only if it held something, so a variable that was unset before stays unset. The
    // block above has ended by now, so its runtime is already gone.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}
