/*
 * Collects findings in the order they are added and renders them as text or JSON, with totals per
 * level. Accepting a finding does not remove it: ApplyAllowList writes the reason into the
 * finding, and Count and the two renderers read that mark. The allow-list marks only what the
 * report holds at that moment, so it has to run after the checks and before the output or the
 * error test is used.
 */
#include "Findings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Talvex::Check {

std::string_view LevelName(Level level) {
    switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    }
    // Reached only by a value outside the enum, which then reads as the most severe level.
    return "error";
}

void Report::Add(Finding finding) { _findings.push_back(std::move(finding)); }

// Leaves the witness empty; a caller that has one builds the Finding itself and uses the other
// overload.
void Report::Add(Level level, std::string code, std::string subject, std::string file, std::string path,
                 std::string message, std::string market) {
    Finding f;
    f.level = level;
    f.code = std::move(code);
    f.subject = std::move(subject);
    f.file = std::move(file);
    f.path = std::move(path);
    f.message = std::move(message);
    f.market = std::move(market);
    Add(std::move(f));
}

int Report::Count(Level level) const {
    int n = 0;
    for (const Finding& f : _findings)
        if (f.level == level && f.allowedBecause.empty()) ++n;
    return n;
}

std::string Report::ToText(bool showInfo) const {
    std::ostringstream out;
    int allowed = 0;
    for (const Finding& f : _findings) {
        if (!f.allowedBecause.empty()) {
            ++allowed;
            continue;
        }
        // Hides the lines only: with three infos and showInfo false, the summary still says "3
        // notes".
        if (f.level == Level::Info && !showInfo) continue;
        out << LevelName(f.level) << ": " << f.file;
        if (!f.path.empty()) out << " " << f.path;
        if (!f.market.empty()) out << " [" << f.market << "]";
        out << ": " << f.message << " (" << f.code << ")\n";
        for (const std::string& line : f.witness) out << "    " << line << "\n";
    }
    for (const std::string& note : _notes) out << note << "\n";
    out << Count(Level::Error) << " errors, " << Count(Level::Warning) << " warnings, " << Count(Level::Info)
        << " notes";
    if (allowed > 0) out << ", " << allowed << " allowed by the allow-list";
    out << "\n";
    return out.str();
}

nlohmann::json Report::ToJson() const {
    nlohmann::json findings = nlohmann::json::array();
    for (const Finding& f : _findings) {
        // Accepted findings stay in the array, though the totals below leave them out. "market"
        // and "allowed" are absent, not empty, when they do not apply.
        nlohmann::json j{{"level", LevelName(f.level)}, {"code", f.code},     {"subject", f.subject},
                         {"file", f.file},              {"path", f.path},     {"message", f.message},
                         {"witness", f.witness}};
        if (!f.market.empty()) j["market"] = f.market;
        if (!f.allowedBecause.empty()) j["allowed"] = f.allowedBecause;
        findings.push_back(std::move(j));
    }
    return nlohmann::json{{"findings", std::move(findings)},
                          {"notes", _notes},
                          {"errors", Count(Level::Error)},
                          {"warnings", Count(Level::Warning)},
                          {"infos", Count(Level::Info)}};
}

void ApplyAllowList(const std::string& file, const std::string& displayName, Report& report) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // no list: nothing is allowed
    // Exceptions are off, so malformed text gives a discarded value, which is no array and takes
    // the same branch as valid JSON of the wrong shape.
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) {
        report.Add(Level::Error, "allow-list-unreadable", displayName, displayName, "$",
                   "the allow-list is not a JSON list of {\"code\", \"subject\", \"reason\"} entries");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        const std::string where = "$[" + std::to_string(i) + "]";
        // Gives an empty string for a missing member, a member that is no string, or an entry that
        // is no object, so one emptiness test below covers them all.
        auto text = [&](const char* key) {
            auto it = e.is_object() ? e.find(key) : e.end();
            return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const std::string code = text("code"), subject = text("subject"), market = text("market"),
                          reason = text("reason");
        if (code.empty() || subject.empty() || reason.empty()) {
            report.Add(Level::Error, "allow-list-unreadable", displayName, displayName, where,
                       "an allow-list entry needs a \"code\", a \"subject\" and a one-line \"reason\"");
            continue;
        }
        bool matched = false;
        for (Finding& f : report.Findings()) {
            // Code and subject must match exactly; an entry without a market accepts the finding
            // in every market. One entry can mark several findings, and if two entries match the
            // same one, the later reason stays.
            if (f.code == code && f.subject == subject && (market.empty() || f.market == market)) {
                f.allowedBecause = reason;
                matched = true;
            }
        }
        // Added only after the loop, because Add can reallocate the vector the loop walks.
        if (!matched)
            report.Add(Level::Warning, "allow-list-stale", subject, displayName, where,
                       "the allow-list accepts '" + code + "' for '" + subject + "' but the checker no longer finds it");
    }
}

}  // namespace Talvex::Check
