// The desktop preview binary in its test mode: a window under the test's X display, a few
// frames with key presses, a snapshot, and its refusals of bad options.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Render/Image.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int RunPreview(const std::string& args, const fs::path& log) {
    const std::string cmd = Quote(TALVEX_PREVIEW) + " --content " + Quote(TALVEX_CONTENT_DIR) + " --data " +
                            Quote(std::string(TALVEX_SAMPLES_DIR) + "/data-nb-NO.json") + " " + args + " >" +
                            Quote(log.string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<Render::Image> ReadPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return std::nullopt;
    return Render::DecodeImage(bytes);
}

std::string Text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreviewWindowTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("talvex-preview-" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
};

// The paint on the bonnet, as 0-255 RGB.
std::array<int, 3> PaintAt(const Render::Image& image, float fx, float fy) {
    const int x = static_cast<int>(fx * (image.width - 1)), y = static_cast<int>(fy * (image.height - 1));
    const auto* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}
// Silver: the three channels close together and well above black.
bool Silver(const std::array<int, 3>& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) <= 25 && std::min({c[0], c[1], c[2]}) >= 45;
}
// Blue: blue well above red.
bool Blue(const std::array<int, 3>& c) { return c[2] > c[0] + 10; }

TEST_F(PreviewWindowTest, FramesWithKeyPressesEndInASnapshotOfTheCar) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
    // The sample starts in paint c04 (Fjord Blue); P goes on to c05 (Silver Mist). 120 frames: the
    // splash screen fades within two seconds of the ready message.
    ASSERT_EQ(RunPreview("--width 320 --height 180 --frames 120 --press p --snapshot " + Quote((dir / "p.png").string()),
                  dir / "p.txt"),
              0)
        << Text(dir / "p.txt");
    ASSERT_EQ(RunPreview("--width 320 --height 180 --frames 120 --snapshot " + Quote((dir / "none.png").string()), dir / "n.txt"), 0)
        << Text(dir / "n.txt");
    const auto pressed = ReadPng(dir / "p.png");
    const auto unpressed = ReadPng(dir / "none.png");
    ASSERT_TRUE(pressed && unpressed);
    EXPECT_EQ(pressed->width, 320);
    EXPECT_EQ(pressed->height, 180);
    const auto silver = PaintAt(*pressed, 0.5f, 0.56f), blue = PaintAt(*unpressed, 0.5f, 0.56f);
    EXPECT_TRUE(Silver(silver)) << silver[0] << "," << silver[1] << "," << silver[2];
    EXPECT_TRUE(Blue(blue)) << blue[0] << "," << blue[1] << "," << blue[2];
    EXPECT_FALSE(Silver(blue));
    EXPECT_NE(Text(dir / "p.txt").find("color-c05"), std::string::npos) << "the host printed the new configuration";
}

TEST_F(PreviewWindowTest, BadOptionsExitWithStatusTwoBeforeAnyWindow) {
    for (const std::string args : {"--frames 0", "--frames x", "--width 99999", "--snapshot a.png", "--press p",
                                   "--no-such-option"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(RunPreview(args, dir / "bad.txt"), 2) << Text(dir / "bad.txt");
        EXPECT_NE(Text(dir / "bad.txt").find("talvex-preview:"), std::string::npos);
    }
    // A data document that is not there stops the start with one line.
    const std::string cmd = Quote(TALVEX_PREVIEW) + " --data " + Quote((dir / "missing.json").string()) + " >" +
                            Quote((dir / "data.txt").string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(Text(dir / "data.txt").find("cannot read the data document"), std::string::npos) << Text(dir / "data.txt");
    EXPECT_EQ(RunPreview("--help", dir / "help.txt"), 0);
    EXPECT_NE(Text(dir / "help.txt").find("usage: talvex-preview"), std::string::npos);
}

}  // namespace
