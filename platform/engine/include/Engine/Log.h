#pragma once
// One log sink for the whole runtime. Thread-safe: worker threads (HTTP) log too.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

const char* ToString(LogLevel level);

namespace Log {
using Sink = std::function<void(const LogEntry&)>;

void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

// Text from outside the module (a host's ids, names, arguments, documents) as it may stand
// inside a log line: control characters and the backslash written as escapes (\n, \r, \t,
// \0, \\, \xHH), so that the text can neither end the line and forge the next one nor cut it
// short. Every other byte, UTF-8 included, stays as it is. Messages built from such text pass
// it through here; the log itself writes what it is given.
std::string HostText(std::string_view text);

// Replaces the sink (default: one line per entry on stderr). Returns the previous one.
Sink SetSink(Sink sink);
void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();
}  // namespace Log

// Captures every entry written while it lives (nested captures each see all entries).
// Entries still reach the previous sink only when `forward` is true.
class LogCapture {
public:
    explicit LogCapture(bool forward = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // The entries captured since the last Take (or since the capture began), which leave the
    // capture: a reader that polls gets each entry once, at the cost of what is new.
    std::vector<LogEntry> Take();
    // Number of entries whose text contains `needle` (any level when level is omitted).
    std::size_t Count(std::string_view needle) const;
    std::size_t Count(LogLevel level) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    void Clear();

private:
    struct State;
    std::shared_ptr<State> state_;
    Log::Sink previous_;
};

}  // namespace Engine
