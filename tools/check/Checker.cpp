/*
 * Runs the whole check of a content folder against any number of market documents and gathers the
 * findings in one report. The content is loaded once and its rules checked; then a configuration
 * space is built for each loaded market, or one for the content alone when no document is given,
 * and searched for reachability. All searches share one deadline. Rules that apply in none of the
 * fully searched spaces are reported after the last search, and the allow list is applied once all
 * findings are in.
 */
#include "Checker.h"

#include <chrono>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "Content.h"
#include "Market.h"
#include "Members.h"
#include "Reachability.h"
#include "RuleChecks.h"
#include "Space.h"

namespace Talvex::Check {

namespace fs = std::filesystem;

namespace {

// Fixed notation with three decimals, so 0.5 becomes "0.500 s".
std::string Seconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << s << " s";
    return out.str();
}

}  // namespace

// True means the checks ran to the end, even if they found problems or ran out of time. False
// comes with error set, and the report may already hold findings by then.
bool RunChecks(const CheckOptions& options, Report& report, std::string& error) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so changes to the system time cannot shift the deadline.
    const Clock::time_point start = Clock::now();
    // Opens every document before any work starts, so an unreadable path fails at once instead of
    // after a long search.
    for (const std::string& doc : options.documents) {
        std::ifstream in(doc, std::ios::binary);
        if (!in) {
            error = "cannot read the data document '" + doc + "'";
            return false;
        }
    }
    // Before the content's catalogue is loaded: one runtime at a time.
    if (std::error_code ec; fs::is_directory(options.content, ec)) CheckUnknownMembers(options.content, report);
    Content content;
    if (!LoadContent(options.content, report, content)) {
        error = "no content folder at '" + options.content.string() + "'";
        return false;
    }
    const std::vector<char> neverApplies = CheckRules(content, report);

    // Variants the car cannot show.
    for (const FeatureNode& f : content.features) {
        // With an empty variant table every feature would count as missing, so the comparison is
        // skipped.
        if (f.nullValue || content.variantCodes.empty()) continue;
        if (std::find(content.variantCodes.begin(), content.variantCodes.end(), f.uid) == content.variantCodes.end())
            report.Add(Level::Warning, "variant-missing", f.uid, f.file + ".json", "$.UID",
                       "the product's variant table has no variant '" + f.uid + "'; the car cannot show it");
    }

    // Counted from the start of the run, loading included: with a budget of 10 s and 2 s already
    // spent, all markets together have 8 s left.
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.timeoutSeconds));
    // A rule is dead content only when no market can use it; a market that fixes a trim
    // naturally leaves the other trims' rules idle.
    std::map<int, std::vector<std::string>> idle;  // rule -> witness of the first market
    // Number of spaces in which the rule was idle, compared with spaces at the end.
    std::map<int, int> idleIn;
    int spaces = 0;
    auto weigh = [&](const ReachabilityResult& r) {
        // An unfinished search cannot show that a rule never applies, and an empty space would
        // make every rule look idle. With three markets of which one timed out, spaces is 2 and
        // only those two decide.
        if (!r.complete || r.empty) return;
        ++spaces;
        for (const auto& [rule, witness] : r.neverApplies) {
            idle.try_emplace(rule, witness);
            ++idleIn[rule];
        }
    };
    std::vector<Market> markets;
    markets.reserve(options.documents.size());
    // All documents are checked before the first search, so these findings do not depend on the
    // time budget.
    for (const std::string& doc : options.documents) markets.push_back(CheckMarket(doc, content, report));
    if (markets.empty()) {
        // Without a document the space is the content's alone.
        const Space space = BuildSpace(content, nullptr);
        const auto r = CheckReachability(space, report, deadline, neverApplies, options.pairs);
        weigh(r);
        report.Note("content without a market document: " + std::to_string(r.featuresChecked) + " features checked" +
                    (r.complete ? "" : " before the time budget ran out"));
    }
    for (const Market& market : markets) {
        // A market that did not load is not searched and does not count in spaces.
        if (!market.loaded) continue;
        const Clock::time_point t0 = Clock::now();
        const Space space = BuildSpace(content, &market);
        // The deadline is shared, so a slow market leaves less time for those after it.
        const auto r = CheckReachability(space, report, deadline, neverApplies, options.pairs);
        weigh(r);
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        std::string note = "market " + market.name + ": " + std::to_string(r.featuresChecked) + " of " +
                           std::to_string(content.features.size()) + " features checked, " +
                           std::to_string(r.queries) + " solver queries, " + Seconds(took);
        if (!r.complete) {
            note += "; the time budget of " + Seconds(options.timeoutSeconds) + " ran out, the rest is unchecked";
            report.Add(Level::Warning, "space-unchecked", market.name, market.file, "$",
                       "the configuration space was only partly checked within the time budget", market.name);
        }
        report.Note(note);
    }

    for (const auto& [rule, witness] : idle) {
        // A rule idle in two of three counted markets is still used by the third, so it is not
        // reported.
        if (idleIn[rule] != spaces) continue;
        const std::string file = content.rules[static_cast<std::size_t>(rule)].file + ".json";
        Finding f{Level::Warning, "rule-never-applies", file, {}, file, "$.ConditionsVariants",
                  spaces > 1 ? "no configuration of any market holds all of the rule's conditions; it never applies"
                             : "no configuration holds all of the rule's conditions; it never applies",
                  witness, {}};
        report.Add(std::move(f));
    }

    // A path from the options replaces the default file in the content folder.
    const std::string allow =
        options.allowList.empty() ? (options.content / "check-allow.json").string() : options.allowList;
    ApplyAllowList(allow, options.allowList.empty() ? "check-allow.json" : options.allowList, report);
    report.Note("checked in " + Seconds(std::chrono::duration<double>(Clock::now() - start).count()));
    return true;
}

}  // namespace Talvex::Check
