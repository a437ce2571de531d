// talvex-check: checks authored content and market documents before they reach a buyer.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Checker.h"
#include "Content.h"
#include "Engine/Log.h"
#include "Market.h"
#include "Space.h"
#include "Why.h"

namespace {

// Printed by main as it stands. The text starts right after the opening parenthesis and ends with
// its own newline, so the output needs neither trimming nor an added line break. Parse holds the
// options separately, so a new option has to be added in both places.
const char* const kHelp = R"(talvex-check [--content DIR] [--data DOC]... [--json] [--timeout S] [--no-pairs] [--allow FILE]
talvex-check why FEATURE --data DOC [--content DIR] [--select ID]... [--json]

Checks a content folder (default: content/) the way the configurator loads it, without
rendering, and each market's data document given with --data (one per market).

Errors (exit status 1):
  content-unreadable, reference-missing, reference-type, reference-unloaded, id-missing,
  set-unloaded, set-foreign-default, set-null-default, set-foreign-feature (a null value),
  cycle (bundles, dependencies, a feature naming itself), action-target-missing,
  rule-impacts-unloaded, rule-status-unknown, document-unreadable, market-locale-unknown,
  market-price-invalid (not a finite number), market-price-rule-unknown,
  market-reason-missing (a rule's reasonId is no label of the document),
  feature-dead (never selectable in a market), space-empty (no valid configuration),
  allow-list-unreadable.
Warnings (reported, exit status 0):
  duplicate-id (the first wins; the message names the loser), settings-missing,
  set-foreign-feature (a listed feature of another set), variant-missing, rule-never-applies,
  rule-shadowed (never wins under the And precedence), market-no-record, market-no-price,
  market-no-name, market-no-text, market-unknown-feature, market-unknown-set,
  market-duplicate-record, market-duplicate-price, market-unknown-default,
  feature-forced (selected in every configuration), space-unchecked (time budget),
  allow-list-stale.
Notes (informational): pair-never-together.

A valid configuration holds exactly one feature of each exclusive set, never a null value,
an exclusive feature alone in its set, every feature's bundle and dependencies, the
document's locked and preselected features, hidden features only inside a held bundle, and
no feature the rules make Hidden or Not Available. A feature counts as selected when held or
made Selected by the rules. Dead, forced and pair findings list the rules and links that
rule out the opposite.

Findings listed in the allow-list (DIR/check-allow.json unless --allow), entries
{"code", "subject", "market"?, "reason"}, are accepted and do not count.
--timeout S bounds the configuration-space queries of all markets (default 10); what is left
unchecked is reported. Exit status 2: the checker could not run (bad arguments, no content
folder, unreadable document file).

why FEATURE: the feature's availability in the market's default configuration with the
--select picks played on it in order by the configurator's own selection, each rule entry in
order with its conditions and reason id, and the one that won.
)";

// Filled by Parse and read by both modes. `feature` and `selects` stay empty unless `why` is set.
struct Args {
    bool why = false;
    std::string feature;
    std::vector<std::string> selects;
    bool json = false;
    // Why takes its content folder and its single document from here too, not only RunChecks.
    Talvex::Check::CheckOptions check;
};

// Turns the command line into Args, or returns false with `error` set for main to print. For
// example, `why F --data d.json --select A --select B` gives feature F, one document and the picks
// A, B in that order, which Configure relies on.
bool Parse(int argc, char** argv, Args& args, std::string& error) {
    args.check.content = "content";
    int i = 1;
    // The mode word counts only as the first argument; in `--json why F` it reaches the loop and
    // is refused as an unknown argument.
    if (i < argc && std::string(argv[i]) == "why") {
        args.why = true;
        if (++i >= argc) {
            error = "why needs a feature id";
            return false;
        }
        // Leaves `i` on the first argument after the feature id, where the loop goes on: for `why
        // F --json` that is index 3.
        args.feature = argv[i++];
    }
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves `i` onto it, so the loop's own increment
        // then steps past the value. When the option comes last it sets `error` itself, and
        // callers need only return false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--content") {
            if (!value(v)) return false;
            args.check.content = v;
        } else if (a == "--data") {
            if (!value(v)) return false;
            args.check.documents.push_back(v);
        } else if (a == "--select" && args.why) {
            // Outside why mode the condition above fails, so `--select` ends up as an unknown
            // argument.
            if (!value(v)) return false;
            args.selects.push_back(v);
        } else if (a == "--timeout") {
            if (!value(v)) return false;
            char* end = nullptr;
            args.check.timeoutSeconds = std::strtod(v.c_str(), &end);
            // The whole value must be a number: "5s" stops at the s, and an empty value leaves
            // `end` at the start. Writing the test as !(x > 0) refuses NaN as well as 0 and
            // negatives; x <= 0 would let NaN through.
            if (end == v.c_str() || *end != '\0' || !(args.check.timeoutSeconds > 0)) {
                error = "--timeout needs a positive number of seconds";
                return false;
            }
        } else if (a == "--allow") {
            if (!value(args.check.allowList)) return false;
        } else if (a == "--json") {
            args.json = true;
        } else if (a == "--no-pairs") {
            args.check.pairs = false;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    // Checked after the loop because `--data` may stand anywhere. Why indexes documents[0] without
    // a test of its own and depends on this.
    if (args.why && args.check.documents.size() != 1) {
        error = "why needs exactly one --data document";
        return false;
    }
    return true;
}

// Runs the why mode: content, then the market checked against it, then the space built from both,
// then the configuration and its explanation. Returns 0 when an explanation was printed and 2 when
// any step could not be done.
int Why(const Args& args) {
    using namespace Talvex::Check;
    // The loading steps need somewhere to put their findings; this mode neither prints them nor
    // lets them change the exit status.
    Report report;
    Content content;
    if (!LoadContent(args.check.content, report, content)) {
        std::cerr << "talvex-check: no content folder at '" << args.check.content.string() << "'\n";
        return 2;
    }
    // Opened only to see whether it can be, so that an unreadable file gets a different message
    // from one that opens but does not load.
    if (!std::ifstream(args.check.documents[0], std::ios::binary)) {
        std::cerr << "talvex-check: cannot read the data document '" << args.check.documents[0] << "'\n";
        return 2;
    }
    const Market market = CheckMarket(args.check.documents[0], content, report);
    if (!market.loaded) {
        std::cerr << "talvex-check: the document '" << args.check.documents[0] << "' does not load\n";
        return 2;
    }
    const Space space = BuildSpace(content, &market);
    std::vector<std::string> notes;
    const std::vector<char> held = Configure(space, args.selects, notes);
    nlohmann::json explanation;
    // An unknown feature ends the run with status 2, whereas an unknown `--select` id only adds a
    // note and the explanation still follows.
    if (!Explain(space, held, args.feature, explanation)) {
        std::cerr << "talvex-check: '" << args.feature << "' names no loaded feature\n";
        return 2;
    }
    // Added once Explain has filled the object; without notes the JSON still carries an empty
    // array.
    explanation["notes"] = notes;
    if (args.json) std::cout << explanation.dump(2) << "\n";
    else {
        for (const std::string& note : notes) std::cout << note << "\n";
        std::cout << ExplainText(explanation);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for before Parse, so help works beside arguments Parse would refuse, and `why --help`
    // prints it instead of taking `--help` as the feature id.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
    }
    Args args;
    std::string error;
    if (!Parse(argc, argv, args, error)) {
        std::cerr << "talvex-check: " << error << " (see --help)\n";
        return 2;
    }
    // The platform's own log lines (culture warnings) are not findings.
    Engine::Log::SetSink([](const Engine::LogEntry&) {});
    // An exception from either mode becomes status 2, keeping it apart from status 1, which means
    // errors were found.
    try {
        if (args.why) return Why(args);
        Talvex::Check::Report report;
        // False means the checks could not run, with the cause in `error`; findings come back
        // through `report`.
        if (!Talvex::Check::RunChecks(args.check, report, error)) {
            std::cerr << "talvex-check: " << error << "\n";
            return 2;
        }
        if (args.json) std::cout << report.ToJson().dump(2) << "\n";
        else std::cout << report.ToText();
        // The report is printed before this, so it is there for status 1 too.
        return report.HasErrors() ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "talvex-check: could not finish: " << e.what() << "\n";
        return 2;
    }
}
