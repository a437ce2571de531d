/*
 * Converts between ISO 8601 text and UTC time points counted in microseconds. Parsing moves a
 * cursor from left to right: the date is mandatory, then clock time, seconds, fraction and offset
 * are tried in turn, and leftover text fails the parse. The range-checked parts are summed and the
 * sum is tested against the document limits. Formatting goes the opposite way, splitting a time
 * point into a day and a time of day.
 */
#include "data/DateTime.h"

#include <cstdio>

namespace Talvex::Data {
namespace {

// A failed Take or Digits leaves pos where it was, so the caller can try an alternative at the
// same place.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    bool Peek(char c) const { return pos < text.size() && text[pos] == c; }
    bool Take(char c) {
        if (!Peek(c)) return false;
        ++pos;
        return true;
    }
    // Exactly `count` decimal digits.
    bool Digits(int count, int& out) {
        // pos stays at or below text.size(), so this unsigned subtraction cannot wrap.
        if (text.size() - pos < static_cast<std::size_t>(count)) return false;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text[pos + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos += static_cast<std::size_t>(count);
        out = value;
        return true;
    }
};

}  // namespace

std::optional<DateTime> ParseIso8601(std::string_view text) {
    using namespace std::chrono;
    Cursor c{text};
    int y = 0, mo = 0, d = 0;
    if (!c.Digits(4, y) || !c.Take('-') || !c.Digits(2, mo) || !c.Take('-') || !c.Digits(2, d)) {
        return std::nullopt;
    }
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() rejects month 13 and days such as 2023-02-29. Year 0 is valid to chrono, so it is
    // refused separately.
    if (y < 1 || !ymd.ok()) return std::nullopt;

    int h = 0, mi = 0, s = 0;
    long long micros = 0;
    long long offsetMinutes = 0;
    if (!c.AtEnd()) {
        if (!c.Take('T') && !c.Take('t') && !c.Take(' ')) return std::nullopt;
        if (!c.Digits(2, h) || !c.Take(':') || !c.Digits(2, mi)) return std::nullopt;
        if (c.Take(':')) {
            if (!c.Digits(2, s)) return std::nullopt;
            if (c.Take('.') || c.Take(',')) {
                int digits = 0;
                while (!c.AtEnd() && c.text[c.pos] >= '0' && c.text[c.pos] <= '9') {
                    // Digits past the sixth are consumed but dropped: .1234567 gives 123456.
                    if (digits < 6) micros = micros * 10 + (c.text[c.pos] - '0');
                    ++digits;
                    ++c.pos;
                }
                if (digits == 0) return std::nullopt;
                // Scales a short fraction to microseconds: .5 leaves 5 after the loop and becomes
                // 500000 here.
                for (int i = digits; i < 6; ++i) micros *= 10;
            }
        }
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
        if (c.Take('Z') || c.Take('z')) {
        } else if (c.Peek('+') || c.Peek('-')) {
            const bool negative = c.Peek('-');
            ++c.pos;
            int oh = 0, om = 0;
            if (!c.Digits(2, oh)) return std::nullopt;
            // The result is ignored because the colon is optional: +0530 and +05:30 both give 330
            // minutes.
            c.Take(':');
            if (!c.Digits(2, om)) return std::nullopt;
            if (oh > 23 || om > 59) return std::nullopt;
            offsetMinutes = (negative ? -1 : 1) * (oh * 60LL + om);
        }
        if (!c.AtEnd()) return std::nullopt;
    }

    // The offset is subtracted to reach UTC: 10:00+02:00 becomes 08:00Z.
    const DateTime value = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + microseconds{micros} -
                           minutes{offsetMinutes};
    // Tested after the offset is applied, since that can push a valid date out of range:
    // 0001-01-01T00:00+01:00 lands in year 0.
    if (value < DateTimeMinValue || value > DateTimeMaxValue) return std::nullopt;
    return value;
}

std::string FormatIso8601(DateTime value) {
    using namespace std::chrono;
    // floor rounds towards the past, so times before 1970 still get a non-negative time of day:
    // one microsecond before the epoch is 1969-12-31 at 23:59:59.999999.
    const sys_days day = floor<days>(value);
    const year_month_day ymd{day};
    const auto timeOfDay = value - day;
    const hh_mm_ss<microseconds> hms{timeOfDay};
    char buffer[48];
    const long long fraction = hms.subseconds().count();
    if (fraction == 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                      static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                      static_cast<int>(hms.seconds().count()));
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%06lldZ", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                      static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                      static_cast<int>(hms.seconds().count()), fraction);
    }
    return buffer;
}

}  // namespace Talvex::Data
