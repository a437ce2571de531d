// The module entry's rendering on request: off until a host asks, one line when it cannot
// start, and a snapshot of the main camera when it can.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"
#include "Render/Image.h"
#include "Render/RenderSystem.h"
#include "app/TalvexModule.h"

namespace fs = std::filesystem;

namespace {

// Starts the module on the real content, asks it for rendering the way a host would, and reads the
// result from the state JSON, the log and the global RenderSystem. That system stays null until
// EnableRendering succeeds, so the tests touch its frame counter only after asserting success.
// Refusals are tested without a display; the tests that draw are skipped when there is none. A
// state without the "rendering" key reads as true here, so a lost key fails the checks that expect
// false.
bool StateSaysRendering(const Talvex::App::TalvexModule& module) {
    return nlohmann::json::parse(module.StateJson()).value("rendering", true);
}

// DISPLAY taken away while it lives.
class NoDisplay {
public:
    NoDisplay() {
        // Copied before the variable is removed, because the pointer from getenv need not stay
        // valid after unsetenv.
        if (const char* d = std::getenv("DISPLAY")) saved_ = d;
        unsetenv("DISPLAY");
    }
    ~NoDisplay() {
        // A DISPLAY that was unset or empty before is left unset.
        if (!saved_.empty()) setenv("DISPLAY", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

TEST(ModuleRendering, OffUntilAskedAndOneLineWithoutADisplay) {
    // Must come before the module starts and last to the end of the test, since both rendering
    // requests below have to find no display.
    NoDisplay noDisplay;
    auto module = Talvex::App::TalvexModule::Start(TALVEX_CONTENT_DIR, true);
    ASSERT_TRUE(module);
    module->Step(1.0f / 60);
    EXPECT_FALSE(StateSaysRendering(*module));
    EXPECT_EQ(Render::RenderSystem::Get(), nullptr) << "nothing of the renderer exists before a host asks";

    Engine::LogCapture log;
    EXPECT_FALSE(module->EnableRendering(640, 360));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    // The process id keeps test processes running side by side from sharing a file.
    const fs::path png = fs::temp_directory_path() / ("talvex-module-" + std::to_string(getpid()) + ".png");
    EXPECT_FALSE(module->Snapshot(png.string(), 64, 64));
    // The count is cumulative: one line from EnableRendering, one more from Snapshot.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    EXPECT_FALSE(fs::exists(png));
    // The configurator works on.
    for (int i = 0; i < 10; ++i) module->Step(1.0f / 60);
    EXPECT_FALSE(StateSaysRendering(*module));
}

TEST(ModuleRendering, SizesOutsideTheRendererLimitsAreRefusedBeforeItStarts) {
    auto module = Talvex::App::TalvexModule::Start(TALVEX_CONTENT_DIR, true);
    ASSERT_TRUE(module);
    // A negative width, a negative height, and a width one above the limit. Zero is not among
    // them: 0 x 0 is a valid request.
    for (auto [w, h] : {std::pair{-1, 10}, {10, -1}, {Render::MaxCaptureSide + 1, 10}}) {
        // A new capture per size, so each refusal has to log its own single line.
        Engine::LogCapture log;
        EXPECT_FALSE(module->EnableRendering(w, h)) << w << "x" << h;
        EXPECT_EQ(log.Count("refused"), 1u);
    }
    EXPECT_EQ(Render::RenderSystem::Get(), nullptr);
}

TEST(ModuleRendering, SnapshotWritesWhatTheMainCameraSees) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
    auto module = Talvex::App::TalvexModule::Start(TALVEX_CONTENT_DIR, true);
    ASSERT_TRUE(module);
    ASSERT_TRUE(module->EnableRendering(0, 0));
    EXPECT_TRUE(StateSaysRendering(*module));
    const std::uint64_t drawn = Render::RenderSystem::Get()->FramesDrawn();
    module->Step(1.0f / 60);
    EXPECT_EQ(Render::RenderSystem::Get()->FramesDrawn(), drawn) << "0 x 0 draws only for snapshots";

    const fs::path png = fs::temp_directory_path() / ("talvex-module-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(module->Snapshot(png.string(), 96, 54));
    std::ifstream in(png, std::ios::binary);
    // The extra parentheses around the first iterator keep this a variable; without them it would
    // declare a function.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(png);
    const auto image = Render::DecodeImage(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 96);
    EXPECT_EQ(image->height, 54);

    // With an output size every frame draws.
    ASSERT_TRUE(module->EnableRendering(64, 36));
    // Read again, because the snapshot and the second EnableRendering came after the first
    // reading.
    const std::uint64_t before = Render::RenderSystem::Get()->FramesDrawn();
    module->Step(1.0f / 60);
    module->Step(1.0f / 60);
    EXPECT_EQ(Render::RenderSystem::Get()->FramesDrawn(), before + 2);
}

// Filament's start-up notes are no lines of the host's: standard output and standard error get
// nothing of them; they go through the log at debug level, and the module's own lines keep theirs.
TEST(ModuleRendering, FilamentsStartUpNotesGoThroughTheLogAtDebugLevel) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
    auto module = Talvex::App::TalvexModule::Start(TALVEX_CONTENT_DIR, true);
    ASSERT_TRUE(module);
    ASSERT_EQ(Render::RenderSystem::Get(), nullptr);
    // Empties the stdio buffers first, or earlier test output would land in the temporary file and
    // be counted.
    std::fflush(nullptr);
    std::FILE* streams = std::tmpfile();
    ASSERT_NE(streams, nullptr);
    // The originals are kept for restoring. Redirecting the descriptors also catches output that
    // bypasses stdio.
    const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
    dup2(fileno(streams), STDOUT_FILENO);
    dup2(fileno(streams), STDERR_FILENO);
    std::vector<Engine::LogEntry> entries;
    bool started = false;
    {
        Engine::LogCapture log;
        // The result is stored and asserted only after the streams are restored; a fatal assertion
        // here would return with both still redirected.
        started = module->EnableRendering(0, 0);
        entries = log.Entries();
    }
    // Pushes what is still buffered into the temporary file before the descriptors change back, so
    // that it is measured.
    std::fflush(nullptr);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    std::fseek(streams, 0, SEEK_END);
    const long written = std::ftell(streams);
    std::fclose(streams);
    ASSERT_TRUE(started);
    EXPECT_EQ(written, 0L) << "nothing reached the streams but through the log";
    std::size_t notes = 0;
    for (const auto& e : entries) {
        if (e.message.rfind("Filament: ", 0) != 0) continue;
        ++notes;
        EXPECT_EQ(e.level, Engine::LogLevel::Debug) << e.message;
    }
    // Without this the loop would pass when no note was logged at all.
    EXPECT_GE(notes, 1u) << "the engine's banner";
}

}  // namespace
