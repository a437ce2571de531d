#pragma once
// Date and time values of the data document (ISO 8601 texts), held in UTC.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Talvex::Data {

using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

// 0001-01-01T00:00:00Z: the earliest value a document can carry. An absent date reads as
// this value, which the main prompt takes for a user who has never connected.
inline constexpr DateTime DateTimeMinValue{
    std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}.time_since_epoch()};
// 9999-12-31T23:59:59.999999Z.
inline constexpr DateTime DateTimeMaxValue{
    std::chrono::sys_days{std::chrono::year{9999} / std::chrono::December / 31}.time_since_epoch() +
    std::chrono::hours{24} - std::chrono::microseconds{1}};

// Parses "YYYY-MM-DD", optionally followed by 'T' (or one space) and "hh:mm[:ss[.fraction]]",
// optionally followed by "Z" or an offset "+hh:mm" / "-hh:mm" / "+hhmm". A text without an offset
// is taken as UTC. Fractions finer than a microsecond are truncated. Returns nothing when the
// text is not such a date or the value falls outside [DateTimeMinValue, DateTimeMaxValue].
std::optional<DateTime> ParseIso8601(std::string_view text);

// "YYYY-MM-DDThh:mm:ss[.ffffff]Z", for logs and tests.
std::string FormatIso8601(DateTime value);

}  // namespace Talvex::Data
