#pragma once
// What the checker found: one finding per fault, with the file and JSON path an author opens,
// a plain sentence, and for the configuration-space findings the witness that shows it.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Talvex::Check {

enum class Level { Info, Warning, Error };

std::string_view LevelName(Level level);

struct Finding {
    Level level = Level::Error;
    std::string code;     // stable kind name ("reference-missing"), what allow-lists match
    std::string subject;  // the feature id or content file the finding is about
    std::string market;   // the document's locale; empty for content findings
    std::string file;     // content-relative or document file
    std::string path;     // JSON path inside `file` ("$.Features[2]")
    std::string message;
    std::vector<std::string> witness;  // lines that show the finding (a configuration, rules)
    std::string allowedBecause;        // set when the allow-list accepts the finding
};

class Report {
public:
    void Add(Finding finding);
    // Content findings say where; market findings add the market.
    void Add(Level level, std::string code, std::string subject, std::string file, std::string path,
             std::string message, std::string market = {});

    std::vector<Finding>& Findings() { return _findings; }
    const std::vector<Finding>& Findings() const { return _findings; }
    // A line about what was checked (markets, time), shown after the findings.
    void Note(std::string line) { _notes.push_back(std::move(line)); }
    const std::vector<std::string>& Notes() const { return _notes; }

    // Findings of `level` the allow-list did not accept.
    int Count(Level level) const;
    bool HasErrors() const { return Count(Level::Error) > 0; }

    std::string ToText(bool showInfo = true) const;
    nlohmann::json ToJson() const;

private:
    std::vector<Finding> _findings;
    std::vector<std::string> _notes;
};

// Reads the allow-list ([{"code", "subject", "market"?, "reason"}...]) and marks the findings it
// accepts. A bad list or an entry that matches nothing is a finding of its own.
void ApplyAllowList(const std::string& file, const std::string& displayName, Report& report);

}  // namespace Talvex::Check
