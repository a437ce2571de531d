// The host simulator with rendering on: snapshots of the sample car through the launcher.
// They need an X display (scripts/test runs CTest under scripts/with-display).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>
#include <set>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "Render/Image.h"
#include "render/RenderFixture.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::optional<Render::Image> ReadPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return std::nullopt;
    return Render::DecodeImage(bytes);
}

// The pixel at a fraction of the width and height.
glm::ivec3 Probe(const Render::Image& image, float fx, float fy) {
    const int x = static_cast<int>(fx * (image.width - 1)), y = static_cast<int>(fy * (image.height - 1));
    const auto* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class HostRenderTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
        dir = fs::temp_directory_path() / ("talvex-host-render-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure() && !dir.empty()) fs::remove_all(dir);
    }

    // Runs the simulator with --render on `script`; the exit status, standard output in `out`.
    int Simulate(const std::string& script, std::string& out) {
        std::ofstream(dir / "script.txt") << script;
        const std::string cmd = Quote(TALVEX_HOST_LAUNCHER) + " --content " + Quote(TALVEX_CONTENT_DIR) +
                                " --render --script " + Quote((dir / "script.txt").string()) + " </dev/null >" +
                                Quote((dir / "out.txt").string()) + " 2>" + Quote((dir / "err.txt").string());
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir / "out.txt");
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The middle of the body's flank in the scene's camera, where the paint shows.
constexpr float BodyX = 0.5f, BodyY = 0.56f;

TEST_F(HostRenderTest, SnapshotsShowTheCarInTheSelectedPaint) {
    std::string out;
    // Two seconds for the splash screen to fade after the ready message.
    ASSERT_EQ(Simulate("seconds 2\n"
                       "snapshot default.png 320 180\n"
                       "select color-c06\n"
                       "snapshot red.png 320 180\n"
                       "select color-c01\n"
                       "snapshot white.png\n",
                       out),
              0)
        << out;
    const auto red = ReadPng(dir / "red.png");
    const auto white = ReadPng(dir / "white.png");
    const auto initial = ReadPng(dir / "default.png");
    ASSERT_TRUE(red && white && initial) << out;
    EXPECT_EQ(red->width, 320);
    EXPECT_EQ(red->height, 180);
    // Without a size, the screen the module sees (1920 x 1080 by default).
    EXPECT_EQ(white->width, 1920);
    EXPECT_EQ(white->height, 1080);

    // A car, a floor and the background: far more than one flat colour.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < red->pixels.size(); i += 4)
        colours.insert(red->pixels[i] << 16 | red->pixels[i + 1] << 8 | red->pixels[i + 2]);
    EXPECT_GT(colours.size(), 50u);

    // Deep Red Metallic (#8E1520): red well above green and blue on the flank; white: all three high.
    const glm::ivec3 r = Probe(*red, BodyX, BodyY), w = Probe(*white, BodyX, BodyY), d = Probe(*initial, BodyX, BodyY);
    EXPECT_GT(r.x, 2 * r.y + 10) << r.x << "," << r.y << "," << r.z;
    EXPECT_GT(r.x, 2 * r.z + 10) << r.x << "," << r.y << "," << r.z;
    EXPECT_GT(w.y, r.y + 60) << w.x << "," << w.y << "," << w.z;
    EXPECT_NE(d, r) << "the paint selection changes the drawn colour";
}

// The README's snapshot example, as it stands there: its picture shows a red car, not the splash
// screen of the first frames nor the silver paint.
TEST_F(HostRenderTest, TheReadmesSnapshotExampleShowsARedCar) {
    std::ifstream in(fs::path(TALVEX_CONTENT_DIR).parent_path() / "README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string start = "printf '", end = "' | scripts/run --render";
    const auto to = readme.find(end);
    ASSERT_NE(to, std::string::npos) << "the README's example";
    const auto from = readme.rfind(start, to);
    ASSERT_NE(from, std::string::npos);
    std::string script = readme.substr(from + start.size(), to - from - start.size());
    for (std::size_t at = script.find("\\n"); at != std::string::npos; at = script.find("\\n", at + 1))
        script.replace(at, 2, "\n");
    const auto png = script.find("red.png");
    ASSERT_NE(png, std::string::npos) << script;
    script.replace(png, 7, (dir / "red.png").string() + " 320 180");
    std::string out;
    ASSERT_EQ(Simulate(script, out), 0) << out;
    const auto red = ReadPng(dir / "red.png");
    ASSERT_TRUE(red) << out;
    const glm::ivec3 r = Probe(*red, BodyX, BodyY);
    EXPECT_GT(r.x, 2 * r.y + 10) << r.x << "," << r.y << "," << r.z;
    EXPECT_GT(r.x, 2 * r.z + 10) << r.x << "," << r.y << "," << r.z;
}

// The sample session of hosts/samples/render-changes.txt, its pictures written here instead:
// each is its golden, and each shows its change against the one before.
TEST_F(HostRenderTest, TheSampleSessionPicturesEachChange) {
    std::ifstream in(std::string(TALVEX_SAMPLES_DIR) + "/render-changes.txt");
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    const std::string from = "/tmp/talvex-render-", to = (dir / "").string();
    for (std::size_t at = script.find(from); at != std::string::npos; at = script.find(from, at + to.size()))
        script.replace(at, from.size(), to);
    std::string out;
    ASSERT_EQ(Simulate("snapshot " + to + "before.png 480 270\n" + script, out), 0) << out;
    std::vector<Render::Image> shots;
    for (const char* name : {"before", "paint", "wheels", "roofbox"}) {
        auto image = ReadPng(dir / (std::string(name) + ".png"));
        ASSERT_TRUE(image) << name << "\n" << out;
        if (std::string(name) != "before") EXPECT_TRUE(RenderTest::MatchesGolden(std::string("sample-") + name, *image));
        shots.push_back(*image);
    }
    EXPECT_GT(RenderTest::ChangedPercent(shots[0], shots[1]), 3.0) << "the paint";
    EXPECT_GT(RenderTest::ChangedPercent(shots[1], shots[2]), 0.5) << "the wheels";
    EXPECT_GT(RenderTest::ChangedPercent(shots[2], shots[3]), 1.0) << "the roof box";
}

TEST_F(HostRenderTest, BadSnapshotArgumentsAreOneErrorLineEach) {
    std::string out;
    ASSERT_EQ(Simulate("snapshot\nsnapshot a.png 0 10\nsnapshot a.png 10\nsnapshot " + (dir / "no-such-dir" / "x.png").string() +
                           " 16 16\n",
                       out),
              0);
    int simulator = 0, failed = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.contains("error") && !j.contains("from")) ++simulator;
        if (j.value("host", "") == "snapshot" && j.value("result", "") == "failed") ++failed;
    }
    EXPECT_EQ(simulator, 3) << out;
    EXPECT_EQ(failed, 1) << "an unwritable file is a failed snapshot, and the session goes on: " << out;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

}  // namespace
