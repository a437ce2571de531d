/*
 * Sends each log entry to one process-wide sink, or to stderr when none is set, under a single
 * lock. LogCapture puts its own sink in place, records entries and passes them on to the sink it
 * replaced. Its destructor puts that sink back, so nested captures must end in reverse order.
 */
#include "Engine/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace Engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

namespace {
struct LogState {
    // Recursive because the sink runs with the lock held and may itself log on the same thread.
    std::recursive_mutex mutex;
    Log::Sink sink;
    LogLevel minimum = LogLevel::Debug;
};
LogState& State() {
    static LogState s;
    return s;
}
void DefaultSink(const LogEntry& e) {
    std::fprintf(stderr, "[%s] %s\n", ToString(e.level), e.message.c_str());
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    LogEntry e{level, std::string(message)};
    if (s.sink) s.sink(e); else DefaultSink(e);
}
Sink SetSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Sink old = std::move(s.sink);
    s.sink = std::move(sink);
    return old;
}
void SetMinimumLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
}
LogLevel MinimumLevel() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.minimum;
}
}  // namespace Log

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

LogCapture::LogCapture(bool forward) : state_(std::make_shared<State>()) {
    auto st = state_;
    // A shared box, because the earlier sink is known only once SetSink returns, after the lambda
    // was made.
    auto prev = std::make_shared<Log::Sink>();
    previous_ = Log::SetSink([st, prev, forward](const LogEntry& e) {
        {
            std::lock_guard lock(st->mutex);
            st->entries.push_back(e);
        }
        // The capture's lock is released by now, so the earlier sink can call Entries or Count on
        // it without deadlock.
        if (forward) {
            if (*prev) (*prev)(e); else DefaultSink(e);
        } else if (*prev) {
            (*prev)(e);  // an outer capture still sees it
        }
    });
    *prev = previous_;
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries;
}
// Counts entries, not occurrences: a message containing the text twice adds 1, and an empty needle
// matches every entry.
std::size_t LogCapture::Count(std::string_view needle) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (auto& e : state_->entries) n += e.message.find(needle) != std::string::npos;
    return n;
}
std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (auto& e : state_->entries) n += e.level == level;
    return n;
}
void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

}  // namespace Engine
