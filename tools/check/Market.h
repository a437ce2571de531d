#pragma once
// One market: a host data document read the way the data manager reads it, its completeness
// against the content (records, prices, names, texts, rule reasons), and the flags that shape
// the market's configuration space.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Content.h"
#include "Findings.h"

namespace Talvex::Check {

struct Market {
    std::string name;  // the document's locale, or the file name when it has none
    std::string file;  // as given on the command line
    bool loaded = false;
    std::set<std::string> hidden, preselected, locked;  // feature ids, first record wins
    std::set<std::string> records;                      // features the document has a record for
    std::vector<std::string> defaults;                  // the host's default configuration, in order
    std::set<std::string> labels;                       // every label id of the document
};

// Reads and checks one document; `market.loaded` is false when it does not parse.
Market CheckMarket(const std::string& file, const Content& content, Report& report);

}  // namespace Talvex::Check
