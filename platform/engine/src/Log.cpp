/*
 * Routes log messages through one process-wide sink and lets a scoped capture collect them. Write
 * drops entries below the minimum level, then hands the rest to the installed sink, or to stderr
 * when there is none, all under one lock. A LogCapture installs its own sink in front of the
 * previous one and puts that one back when destroyed, so nested captures must end in reverse order
 * of creation.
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
    // Reached only by a value outside the enumerators.
    return "?";
}

namespace {
struct LogState {
    // Recursive because Write calls the sink with the lock held: a sink that logs again on the
    // same thread would otherwise deadlock.
    std::recursive_mutex mutex;
    Log::Sink sink;
    LogLevel minimum = LogLevel::Debug;
};
LogState& State() {
    static LogState s;
    return s;
}
void DefaultSink(const LogEntry& e) {
    // The whole message: a NUL inside it must not end the line early.
    std::fprintf(stderr, "[%s] ", ToString(e.level));
    std::fwrite(e.message.data(), 1, e.message.size(), stderr);
    std::fputc('\n', stderr);
}
}  // namespace

namespace Log {
std::string HostText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so bytes from 0x80 up, as in UTF-8, do not compare as below 0x20 and pass
        // through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            // Doubled, so a literal backslash in the text cannot be read as one of these escapes.
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    // High half first: 0x1b gives '1' then 'b', written as \x1b.
                    out += kHex[c >> 4];
                    out += kHex[c & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}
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
    // The previous sink is known only once SetSink returns, so the lambda reaches it through a
    // shared cell filled afterwards.
    auto prev = std::make_shared<Log::Sink>();
    previous_ = Log::SetSink([st, prev, forward](const LogEntry& e) {
        {
            std::lock_guard lock(st->mutex);
            st->entries.push_back(e);
        }
        if (forward) {
            // With no previous sink, only a forwarding capture still prints to stderr.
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
std::vector<LogEntry> LogCapture::Take() {
    std::vector<LogEntry> taken;
    std::lock_guard lock(state_->mutex);
    taken.swap(state_->entries);
    return taken;
}
std::size_t LogCapture::Count(std::string_view needle) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    // Counts entries, not occurrences; an empty needle matches each entry.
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
