// The log: host text escaped where it enters a line, whole messages written, and a capture read
// a little at a time by a host that polls it every frame.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Engine/Log.h"

namespace Engine {
namespace {

using namespace std::string_literals;

TEST(Log, HostTextCanNeitherEndALineNorCutItShort) {
    struct Case {
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"trim-t2", "trim-t2"},
        // A newline would start a line of the host's making.
        {"x\n[error] FORGED", "x\\n[error] FORGED"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        // A NUL would end the line early wherever it is read as a C string.
        {"a\0b"s, "a\\0b"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        // The backslash too, so that an escape in the log always means one character.
        {"C:\\n", "C:\\\\n"},
        {"Sølvtåke \u2013 kr 12\u00a0900", "Sølvtåke \u2013 kr 12\u00a0900"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Log::HostText(c.text), c.logged) << c.logged;
}

TEST(Log, TheDefaultSinkWritesTheWholeMessage) {
    Log::Sink previous = Log::SetSink({});
    testing::internal::CaptureStderr();
    Log::Error("before\0after"s);
    const std::string written = testing::internal::GetCapturedStderr();
    Log::SetSink(std::move(previous));
    EXPECT_EQ(written, "[error] before\0after\n"s);
}

TEST(LogCapture, TakeGivesEachEntryOnceAndOnlyWhatIsNew) {
    LogCapture log;
    Log::Info("one");
    Log::Error("two");
    const auto first = log.Take();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].message, "two");
    EXPECT_TRUE(log.Take().empty()) << "nothing new";
    Log::Warning("three");
    const auto second = log.Take();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].message, "three");
    EXPECT_TRUE(log.Entries().empty()) << "what was taken left the capture";
}

// Worker threads log while the main thread takes: nothing is lost between two takes.
TEST(LogCapture, TakingWhileOtherThreadsLogLosesNothing) {
    LogCapture log;
    constexpr int kThreads = 4, kEach = 5000;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < kEach; ++i) Log::Error("worker");
        });
    std::size_t taken = 0;
    for (int i = 0; i < 1000; ++i) taken += log.Take().size();
    for (auto& w : workers) w.join();
    taken += log.Take().size();
    EXPECT_EQ(taken, static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace Engine
