#pragma once
// The whole check of a content folder and its market documents, as `talvex-check` runs it.
#include <filesystem>
#include <string>
#include <vector>

#include "Findings.h"

namespace Talvex::Check {

struct CheckOptions {
    std::filesystem::path content;
    std::vector<std::string> documents;  // one per market
    double timeoutSeconds = 10;          // for the configuration-space queries of all markets
    bool pairs = true;                   // look for pairs of features never together
    // Accepted findings; empty: "check-allow.json" in the content folder, when there is one.
    std::string allowList;
};

// False (with `error` set) when the check cannot run at all: no content folder, a document that
// cannot be read. Faults of the content and the documents are findings in `report`.
bool RunChecks(const CheckOptions& options, Report& report, std::string& error);

}  // namespace Talvex::Check
