// The desktop preview's session on the shipped content, without a window or a display.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Kavra/MaterialSlot.h"
#include "PreviewSession.h"
#include "Render/Camera.h"

namespace {

// Reads the sample document in binary mode, so its bytes reach the session unchanged. A file that
// cannot be opened gives an empty string here rather than an error.
std::string Sample() {
    std::ifstream in(std::string(TALVEX_SAMPLES_DIR) + "/data-nb-NO.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The paint the renderer would draw on the body, as 0-255 RGB.
glm::ivec3 BodyPaint() {
    // Takes the first "Paint" slot on an object named "Body" that has a `_BaseColor`. Rounding
    // matters: a channel stored as 43/255 may come back as 42.999, which plain truncation would
    // turn into 42. The -1 result lies outside 0-255, so a missing slot cannot match an expected
    // paint.
    for (auto* slot : Engine::FindObjectsOfType<Kavra::MaterialSlot>())
        if (slot->GetGameObject()->Name() == "Body" && slot->Material == "Paint")
            if (auto c = slot->GetColor("_BaseColor")) return glm::ivec3(glm::round(glm::vec3(*c) * 255.0f));
    return glm::ivec3(-1);
}

// The names of the active wheel options (the brakes beside them are no option).
std::vector<std::string> ActiveWheels() {
    // Names come out in child order. A missing "Wheels" object gives an empty list, which fails
    // the comparisons in the tests.
    std::vector<std::string> out;
    if (auto* wheels = Engine::FindGameObject("Wheels"))
        for (auto& child : wheels->Children())
            if (child->ActiveSelf() && child->Name().starts_with("wheels-")) out.push_back(child->Name());
    return out;
}

class PreviewSessionTest : public ::testing::Test {
protected:
    // Declared before `session`, so it is destroyed after it: the print callback refers to this
    // vector.
    std::vector<std::string> lines;
    std::unique_ptr<Preview::PreviewSession> session;

    void SetUp() override {
        session = Preview::PreviewSession::Start(TALVEX_CONTENT_DIR, Sample());
        ASSERT_TRUE(session);
        // Set before the first step, so that `lines[0]` is the first call made while stepping. The
        // tests rely on that index.
        session->Host().Print = [this](const std::string& line) { lines.push_back(line); };
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can use
        // `session` without checking it again.
        ASSERT_TRUE(session->StepUntilReady(1.0f / 60, 600)) << "the built-in host answers the data request";
    }
};

// The preview prints what the host simulator prints, in its format: the module's calls by the
// names a host hears them, the host's own calls, each with its frame, long texts shortened alike.
TEST_F(PreviewSessionTest, TheBuiltInHostAnswersTheDataRequestAndPrintsEachCallAsTheSimulatorDoes) {
    ASSERT_GE(lines.size(), 2u);
    const auto first = nlohmann::json::parse(lines[0]), answer = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(first["msg"], "onRequestData") << lines[0];
    EXPECT_EQ(first["args"], nlohmann::json::array());
    EXPECT_TRUE(first["frame"].is_number_unsigned()) << lines[0];
    // Checked on the raw text because a parsed `nlohmann::json` object sorts its keys and no
    // longer shows which was printed first.
    EXPECT_EQ(lines[0].rfind("{\"frame\":", 0), 0u) << "the frame first, as the simulator prints it";
    EXPECT_EQ(answer["host"], "InitData");
    EXPECT_EQ(answer["via"], "message");
    const std::string document = answer["args"][0];
    EXPECT_NE(document.find(" chars)"), std::string::npos) << "the document is shortened as the simulator does";
    for (const auto& line : lines) {
        // With exceptions off, bad JSON parses to a discarded value. The assertion below then
        // fails and shows the line, instead of an exception ending the test.
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << line;
        EXPECT_TRUE(parsed.contains("frame")) << line;
    }
    // The sample document's configuration is in place.
    EXPECT_EQ(session->Selected("color"), "color-c04");
    EXPECT_EQ(session->Selected("wheels"), "wheels-w3");
    session->Cycle("color", 1);
    session->Step(1.0f / 60);
    // Searches from the end to get the latest match, since `lines` also holds everything printed
    // during start-up.
    const auto select = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
        return l.find("\"host\":\"select\"") != std::string::npos;
    });
    ASSERT_NE(select, lines.rend());
    EXPECT_NE(select->find("\"args\":[\"color-c05\"]"), std::string::npos) << *select;
    const auto update = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
        return l.find("\"msg\":\"onUpdateConfig\"") != std::string::npos;
    });
    ASSERT_NE(update, lines.rend());
    EXPECT_NE(update->find("color-c05"), std::string::npos) << *update;
    // The argument is itself JSON text inside a string, so its quotes are escaped in the printed
    // line. Parsing removes the escapes, and only then can the quoted key be found.
    const std::string configuration = nlohmann::json::parse(*update)["args"][0];
    EXPECT_NE(configuration.find("\"totalPrice\":"), std::string::npos) << "a shortened configuration keeps its total: " << *update;
}

TEST(PreviewPrint, LongTextsAreShortenedAsTheSimulatorShortensThem) {
    // Exactly 200 characters is still within the limit; 250 is over it and leaves the first 80
    // plus the count.
    EXPECT_EQ(Preview::ShortenForPrint(std::string(200, 'a')), std::string(200, 'a'));
    const std::string long_ = std::string(250, 'b');
    EXPECT_EQ(Preview::ShortenForPrint(long_), std::string(80, 'b') + "\u2026 (250 chars)");
    // Code points, not bytes: 201 two-byte letters are over the limit, and the cut keeps whole ones.
    std::string norwegian;
    // Each letter takes two bytes in UTF-8, so counting bytes would report 402 and a cut at 80
    // bytes would keep only 40 letters.
    for (int i = 0; i < 201; ++i) norwegian += "\u00e5";
    std::string first80;
    for (int i = 0; i < 80; ++i) first80 += "\u00e5";
    EXPECT_EQ(Preview::ShortenForPrint(norwegian), first80 + "\u2026 (201 chars)");
    const std::string configuration = "{\"configuration\":[" + std::string(300, ' ') + "],\"totalPrice\":\"559900\"}";
    const std::string shown = Preview::ShortenForPrint(configuration);
    // The tail is 26 bytes: three for the ellipsis, one for the comma, 12 for the quoted key, one
    // for the colon, eight for the quoted price and one for the brace.
    EXPECT_EQ(shown.substr(shown.size() - 26), "\u2026,\"totalPrice\":\"559900\"}");
}

TEST_F(PreviewSessionTest, CyclingPaintAndWheelsChangesWhatTheRendererDraws) {
    EXPECT_EQ(BodyPaint(), glm::ivec3(0x2B, 0x4C, 0x7E));
    EXPECT_EQ(session->Cycle("color", 1), "color-c05");
    EXPECT_EQ(BodyPaint(), glm::ivec3(0xB4, 0xB9, 0xBE));  // Silver Mist
    EXPECT_EQ(session->Cycle("color", -1), "color-c04");
    // Two steps back from c05 pass through c04 to c03, so each call moves on from the current
    // selection, not from the starting one.
    EXPECT_EQ(session->Cycle("color", -1), "color-c03");
    EXPECT_EQ(BodyPaint(), glm::ivec3(0x11, 0x12, 0x14));  // Midnight Black

    EXPECT_EQ(ActiveWheels(), std::vector<std::string>{"wheels-w3"});
    const std::string next = session->Cycle("wheels", 1);
    EXPECT_EQ(next, "wheels-w3-black");
    // Comparing the whole list also proves that the previous wheels were switched off.
    EXPECT_EQ(ActiveWheels(), std::vector<std::string>{next});
}

TEST_F(PreviewSessionTest, CyclingPassesOverRefusedFeaturesAndWrapsAround) {
    // Every selectable trim once, in some order, and back to the first.
    const std::string first = session->Selected("trim");
    std::vector<std::string> seen{first};
    // The bound ends the loop if the cycle never returns to `first`; the check after it then
    // fails. With three trims, the third call wraps and breaks.
    for (int i = 0; i < 8; ++i) {
        const std::string id = session->Cycle("trim", 1);
        ASSERT_FALSE(id.empty());
        // Must come before the duplicate check, because `first` is already in `seen`.
        if (id == first) break;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << id << " came twice before the wrap";
        seen.push_back(id);
    }
    EXPECT_EQ(session->Selected("trim"), first);
    // Rules out a cycle that stays on one trim, which would wrap at once and pass the checks
    // above.
    EXPECT_GE(seen.size(), 2u);

    Engine::LogCapture log;
    EXPECT_EQ(session->Cycle("no-such-set", 1), "");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
}

TEST_F(PreviewSessionTest, DragOrbitsTheMainCameraFromWhereTheSceneHasIt) {
    Render::Camera* camera = Render::Camera::Main();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetGameObject()->Name(), "Main Camera");
    // A reference, so later reads see the moved camera, while `start` is a copy of the position
    // before the drag.
    auto& t = camera->GetGameObject()->GetTransform();
    const glm::vec3 start = t.localPosition;
    const glm::vec3 target = session->Orbit().Target();
    ASSERT_TRUE(session->Drag(100.0f, 0.0f));
    EXPECT_NEAR(glm::length(t.localPosition - target), glm::length(start - target), 1e-3f);
    // A drag that did nothing would also keep the distance and the height, so the camera must be
    // seen to move.
    EXPECT_GT(glm::length(t.localPosition - start), 1.0f);
    EXPECT_NEAR(t.localPosition.y, start.y, 1e-3f) << "a sideways drag keeps the height";
    ASSERT_TRUE(session->Zoom(1.0f));
    // The drag kept the distance to the target, so a shorter one here comes from the zoom.
    EXPECT_LT(glm::length(t.localPosition - target), glm::length(start - target));
}

}  // namespace
