/*
 * Asks a SAT solver which features, rules and feature pairs of a market can ever take effect.
 * Encoding turns the Space into clauses once, in its constructor, and each question is then a
 * Solve under assumptions. CheckReachability remembers what the models it gets have shown and asks
 * only what none of them answers. For a refuted query, Core finds the rules and links to blame and
 * Describe puts them into words; Core must run before any other Solve, because it reads the last
 * refutation. When the deadline passes, the results so far are returned as incomplete.
 */
#include "Reachability.h"

#include <algorithm>
#include <memory>

#include <cadical.hpp>

namespace Talvex::Check {

namespace {

using Clock = std::chrono::steady_clock;

std::string StatusName(Status s) { return std::string(Rules::ToString(s)); }

// The solver polls terminate() while it searches; once it returns true, the running solve gives up
// and returns 0.
class DeadlineTerminator : public CaDiCaL::Terminator {
public:
    explicit DeadlineTerminator(Clock::time_point deadline) : _deadline(deadline) {}
    bool terminate() override { return Clock::now() > _deadline; }

private:
    Clock::time_point _deadline;
};

// The configuration space as clauses. Every rule and authored link the witnesses may name is
// switched on by a selector literal that each query assumes; the selectors a refutation needs
// are the witness.
class Encoding {
public:
    Encoding(const Space& space, Clock::time_point deadline)
        : _space(space), _deadline(deadline), _terminator(deadline) {
        _solver.connect_terminator(&_terminator);
        Encode();
    }
    // Members are destroyed in reverse order, so the terminator goes before the solver;
    // disconnecting first keeps the solver from holding a dangling pointer.
    ~Encoding() { _solver.disconnect_terminator(); }

    // 10 satisfiable, 20 not, 0 out of time.
    int Solve(const std::vector<int>& extra, const std::vector<int>* selectors = nullptr) {
        // Tested here as well, since a short query might finish before the solver polls the
        // terminator. No solver call is made or counted in this case.
        if (Clock::now() > _deadline) return 0;
        ++queries;
        // Assumptions last for one solve, so they are given anew each time. A null `selectors`
        // means all of them, while a pointer to an empty list means none. A selector left out is
        // free, so the solver may switch its rule off.
        for (int s : selectors ? *selectors : _allSelectors) _solver.assume(s);
        for (int l : extra) _solver.assume(l);
        return _solver.solve();
    }
    // Valid only after a Solve that returned 10 and before the next one.
    bool Value(int lit) { return _solver.val(lit) > 0; }

    // The smallest set of selectors (by deletion) under which `extra` stays refuted; call after
    // Solve returned 20.
    std::vector<int> Core(const std::vector<int>& extra) {
        std::vector<int> core;
        // The solver marks the assumptions its refutation used, which is usually far fewer than
        // all and gives the deletion a small start.
        for (int s : _allSelectors)
            if (_solver.failed(s)) core.push_back(s);
        for (std::size_t i = 0; i < core.size();) {
            std::vector<int> without = core;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
            const int r = Solve(extra, &without);
            // Still refuted without this selector, so it goes, along with any others the new
            // refutation did not need. Those may sit before i, so the scan restarts. From {a, b,
            // c}, if dropping a leaves a refutation that uses only b, the core becomes {b} and the
            // next try is the empty set.
            if (r == 20) {
                std::vector<int> smaller;
                for (int s : without)
                    if (_solver.failed(s)) smaller.push_back(s);
                core = smaller;
                i = 0;
                continue;
            }
            if (r == 0) break;  // out of time: keep what is known to suffice
            // Satisfiable without this selector, so it is needed and stays.
            ++i;
        }
        return core;
    }
    std::vector<std::string> Describe(const std::vector<int>& core) const {
        std::vector<std::string> lines;
        // Only selectors carry text, so the core must hold nothing else.
        for (int s : core) lines.push_back(_text.at(static_cast<std::size_t>(s)));
        // The exclusive sets have no selector and cannot show up in a core, so the witness
        // mentions them whenever there are any.
        if (!_space.exclusiveSets.empty()) lines.push_back("(with one feature in each exclusive set)");
        return lines;
    }

    std::vector<int> x, eff;
    int queries = 0;

private:
    // Variables count from 1, because the solver uses 0 to end a clause. The text table grows
    // along, so a variable's number is also its index there.
    int Var() {
        ++_vars;
        _text.resize(static_cast<std::size_t>(_vars) + 1);
        return _vars;
    }
    void Clause(const std::vector<int>& lits) {
        for (int l : lits) _solver.add(l);
        _solver.add(0);
    }
    int Selector(std::string text) {
        const int s = Var();
        _text[static_cast<std::size_t>(s)] = std::move(text);
        _allSelectors.push_back(s);
        return s;
    }
    // Returns a literal equal to the conjunction. For literals 2 and 3 with a new g of 4, the
    // clauses are (-4 2), (-4 3) and (4 -2 -3). Both directions are needed, since the results are
    // also used negated.
    int And(const std::vector<int>& lits) {
        const int g = Var();
        std::vector<int> back{g};
        for (int l : lits) {
            Clause({-g, l});
            back.push_back(-l);
        }
        Clause(back);
        return g;
    }
    int Or(const std::vector<int>& lits) {
        // An empty disjunction is false. This lets callers write -Or(list) for "none of these
        // applies" without testing for an empty list.
        if (lits.empty()) return -_true;
        const int g = Var();
        std::vector<int> forth{-g};
        for (int l : lits) {
            Clause({g, -l});
            forth.push_back(l);
        }
        Clause(forth);
        return g;
    }
    std::string Ids(const std::vector<int>& features) const {
        std::string out;
        for (int f : features) out += (out.empty() ? "'" : ", '") + _space.Id(f) + "'";
        return out;
    }

    void Encode() {
        const Space& s = _space;
        const Content& c = *s.content;
        // A variable fixed to true, giving constants for the gates; it must exist before the first
        // Or.
        _true = Var();
        Clause({_true});
        x.resize(static_cast<std::size_t>(s.n));
        for (int f = 0; f < s.n; ++f) x[static_cast<std::size_t>(f)] = Var();
        for (int f = 0; f < s.n; ++f) {
            const std::size_t i = static_cast<std::size_t>(f);
            const int xf = x[i];
            // Written without a selector, like the rivals below, so these hold in every query and
            // never appear in a core.
            if (s.nullValue[i] || !s.inSpace[i]) Clause({-xf});
            for (int g : s.exclusiveRivals[i]) Clause({-xf, -x[static_cast<std::size_t>(g)]});
            if (!s.bundle[i].empty()) {
                const int sel = Selector("'" + s.Id(f) + "' bundles " + Ids(s.bundle[i]));
                // Reads as: if the link is switched on and f is held, b is held. One selector
                // covers the whole bundle, so the witness names it in a single line.
                for (int b : s.bundle[i]) Clause({-sel, -xf, x[static_cast<std::size_t>(b)]});
            }
            if (!s.dependencies[i].empty()) {
                const int sel = Selector("'" + s.Id(f) + "' depends on " + Ids(s.dependencies[i]));
                for (int d : s.dependencies[i]) Clause({-sel, -xf, x[static_cast<std::size_t>(d)]});
            }
        }
        for (const auto& set : s.exclusiveSets) {
            std::vector<int> one;
            for (int f : set) one.push_back(x[static_cast<std::size_t>(f)]);
            // At least one, then no two: a set of a, b and c gives (a b c), (-a -b), (-a -c) and
            // (-b -c). An empty set would add an empty clause and make every query unsatisfiable.
            Clause(one);
            for (std::size_t a = 0; a < one.size(); ++a)
                for (std::size_t b = a + 1; b < one.size(); ++b) Clause({-one[a], -one[b]});
        }
        std::vector<int> forcedSel(static_cast<std::size_t>(s.n), 0);
        for (int f = 0; f < s.n; ++f) {
            const std::size_t i = static_cast<std::size_t>(f);
            // Forcing goes before hiding: a feature that is both gets only the forcing clause. The
            // selector is kept because entries that come from a forced feature use it again below.
            if (s.forced[i]) {
                const bool locked = s.market && s.market->locked.contains(s.Id(f));
                forcedSel[i] = Selector("the document " + std::string(locked ? "locks" : "preselects") + " '" +
                                        s.Id(f) + "'");
                Clause({-forcedSel[i], x[i]});
            } else if (s.hidden[i] && !s.nullValue[i]) {
                const auto& owners = s.bundleOwners[i];
                const bool record = s.market && s.market->records.contains(s.Id(f));
                const int sel = Selector(
                    "the document " + std::string(record ? "hides '" : "has no record of '") + s.Id(f) + "'" +
                    (owners.empty() ? std::string(" and no bundle holds it") : ", which only comes with " + Ids(owners)));
                // A hidden feature may be held only while at least one bundle that owns it is
                // held. Without owners the clause shrinks to "not held".
                std::vector<int> clause{-sel, -x[i]};
                for (int o : owners) clause.push_back(x[static_cast<std::size_t>(o)]);
                Clause(clause);
            }
        }
        // Dropped rules keep 0, which is no literal but the end of a clause, so no entry may refer
        // to one.
        std::vector<int> ruleSel(c.rules.size(), 0);
        for (std::size_t r = 0; r < c.rules.size(); ++r) {
            const RuleNode& rule = c.rules[r];
            if (rule.dropped) continue;
            std::string when;
            for (const std::string& id : rule.conditions) when += (when.empty() ? "'" : " + '") + id + "'";
            std::string impacted;
            for (const std::string& id : rule.impacted) impacted += (impacted.empty() ? "'" : ", '") + id + "'";
            ruleSel[r] = Selector("rule " + rule.file + ".json: with " + when + ", " + impacted + " " +
                                  StatusName(rule.result.status) +
                                  (rule.result.reasonId.empty() ? "" : " (" + rule.result.reasonId + ")"));
        }

        eff.resize(static_cast<std::size_t>(s.n));
        for (int f = 0; f < s.n; ++f) {
            const std::size_t i = static_cast<std::size_t>(f);
            const int xf = x[i];
            std::vector<int> hiddenBy, alwaysBy, selectedWins;
            std::vector<int> notAvailableWins;
            int none = _true;  // no NOT_AVAILABLE or SELECTED entry has applied yet
            // The order of the entries decides between NOT_AVAILABLE and SELECTED, so it must be
            // kept.
            for (const SpaceEntry& e : s.entries[i]) {
                const int sel = e.origin.rule >= 0 ? ruleSel[static_cast<std::size_t>(e.origin.rule)]
                                                   : forcedSel[static_cast<std::size_t>(e.origin.forcedBy)];
                std::vector<int> parts{sel};
                // Conditions look at x, not eff: a feature that is on only through a SELECTED
                // entry does not fulfil the conditions of other entries.
                for (int cnd : e.conditions) parts.push_back(x[static_cast<std::size_t>(cnd)]);
                const int applies = And(parts);
                switch (e.status) {
                case Status::HIDDEN: hiddenBy.push_back(applies); break;
                case Status::ALWAYS_SELECTED: alwaysBy.push_back(applies); break;
                case Status::NOT_AVAILABLE:
                case Status::SELECTED: {
                    // Between these two the first entry that applies stays.
                    const int wins = And({none, applies});
                    (e.status == Status::SELECTED ? selectedWins : notAvailableWins).push_back(wins);
                    none = And({none, -applies});
                    break;
                }
                case Status::AVAILABLE: break;  // never overrides anything
                }
            }
            // A feature cannot be held while any HIDDEN entry applies to it.
            for (int h : hiddenBy) Clause({-xf, -h});
            // A winning NOT_AVAILABLE forbids holding the feature, unless an ALWAYS_SELECTED entry
            // applies as well.
            for (int w : notAvailableWins) {
                std::vector<int> clause{-xf, -w};
                clause.insert(clause.end(), alwaysBy.begin(), alwaysBy.end());
                Clause(clause);
            }
            if (selectedWins.empty()) {
                eff[i] = xf;
            } else {
                // A winning SELECTED entry turns the feature on without its being held, but only
                // while no HIDDEN and no ALWAYS_SELECTED entry applies. So eff is true when the
                // feature is held or switched on this way.
                const int ruleSelected = And({Or(selectedWins), -Or(hiddenBy), -Or(alwaysBy)});
                eff[i] = Or({xf, ruleSelected});
            }
        }
    }

    const Space& _space;
    Clock::time_point _deadline;
    CaDiCaL::Solver _solver;
    DeadlineTerminator _terminator;
    int _vars = 0;
    int _true = 0;
    std::vector<int> _allSelectors;
    std::vector<std::string> _text;
};

}  // namespace

ReachabilityResult CheckReachability(const Space& space, Report& report, Clock::time_point deadline,
                                     const std::vector<char>& skipRules, bool pairs) {
    ReachabilityResult result;
    Encoding enc(space, deadline);
    const Content& content = *space.content;
    const std::string market = space.market ? space.market->name : std::string();
    const std::size_t n = static_cast<std::size_t>(space.n);

    std::vector<char> seenOn(n, 0), seenOff(n, 0);
    // One flag per ordered pair, so memory grows with the square of the feature count; the pair
    // check reads it to save queries.
    std::vector<std::vector<char>> together(n, std::vector<char>(n, 0));
    std::vector<std::vector<char>> heldModels;
    // Copies the current model, so it must directly follow a Solve that returned 10. On, off and
    // together are taken from eff, while the held sets are taken from x, because rule conditions
    // are tested against x.
    auto remember = [&]() {
        std::vector<char> on(n), held(n);
        for (std::size_t f = 0; f < n; ++f) {
            on[f] = enc.Value(enc.eff[f]);
            held[f] = enc.Value(enc.x[f]);
            (on[f] ? seenOn : seenOff)[f] = 1;
        }
        for (std::size_t a = 0; a < n; ++a)
            if (on[a])
                for (std::size_t b = 0; b < n; ++b)
                    if (on[b]) together[a][b] = 1;
        heldModels.push_back(std::move(held));
    };
    auto outOfTime = [&]() {
        // What was found before the deadline stays in the result; the flag tells the caller that
        // the lists may be short.
        result.complete = false;
        result.queries = enc.queries;
        return result;
    };
    auto finish = [&]() {
        result.queries = enc.queries;
        return result;
    };

    const int base = enc.Solve({});
    if (base == 0) return outOfTime();
    if (base == 20) {
        // Ends here because every further query would be refuted too, and each candidate feature
        // would be reported dead for the same reason.
        result.empty = true;
        // Built as an aggregate to carry the witness, so the values must follow the field order of
        // Finding, where the market comes before the file.
        Finding f{Level::Error, "space-empty", market, market, space.market ? space.market->file : "", "$",
                  "no configuration satisfies the content and this market's document", enc.Describe(enc.Core({})), {}};
        report.Add(std::move(f));
        return finish();
    }
    remember();

    auto candidate = [&](std::size_t f) { return space.inSpace[f] && !space.nullValue[f]; };
    auto feature = [&](std::size_t f) -> const FeatureNode& { return content.features[f]; };
    std::vector<char> dead(n, 0), forced(n, 0);

    for (std::size_t f = 0; f < n; ++f) {
        if (!candidate(f)) continue;
        // The models seen so far often answer this already. Only a feature that none of them had
        // on costs a query.
        if (!seenOn[f]) {
            const int r = enc.Solve({enc.eff[f]});
            if (r == 0) return outOfTime();
            if (r == 10) remember();
            else {
                dead[f] = 1;
                result.dead.push_back(static_cast<int>(f));
            }
            // A feature that is not offered is still listed as dead in the result, but it is no
            // finding.
            if (r == 20 && !space.notOffered[f]) {
                report.Add(Finding{Level::Error, "feature-dead", feature(f).uid, market, feature(f).file + ".json", "$",
                                   "'" + feature(f).uid + "' can never be selected in this market",
                                   enc.Describe(enc.Core({enc.eff[f]})), {}});
            }
        }
        // A dead feature is off everywhere, so asking whether it can be off is pointless.
        if (!dead[f] && !seenOff[f]) {
            const int r = enc.Solve({-enc.eff[f]});
            if (r == 0) return outOfTime();
            if (r == 10) remember();
            else {
                forced[f] = 1;
                result.forced.push_back(static_cast<int>(f));
                // A feature the market itself forces is expected to be on everywhere, so it is
                // listed but not reported.
                if (!space.forced[f]) {
                    report.Add(Finding{Level::Warning, "feature-forced", feature(f).uid, market,
                                       feature(f).file + ".json", "$",
                                       "'" + feature(f).uid + "' is selected in every configuration of this market",
                                       enc.Describe(enc.Core({-enc.eff[f]})), {}});
                }
            }
        }
        ++result.featuresChecked;
    }

    // Rules whose conditions no valid configuration holds.
    for (std::size_t r = 0; r < content.rules.size(); ++r) {
        const RuleNode& rule = content.rules[r];
        // `skipRules` may be shorter than the rule list; rules past its end are checked, and an
        // empty vector skips none.
        if (rule.dropped || (r < skipRules.size() && skipRules[r])) continue;
        std::vector<int> conditions;
        bool loaded = true;
        for (const std::string& id : rule.conditions) {
            auto it = content.featureIndex.find(id);
            if (it == content.featureIndex.end()) loaded = false;
            else conditions.push_back(it->second);
        }
        // A condition without a loaded feature has no variable to ask about.
        if (!loaded) continue;
        // A condition already reported dead explains the rule too.
        if (std::any_of(conditions.begin(), conditions.end(), [&](int c) {
                // Features that are not offered were not reported when found dead, so they do not
                // excuse the rule from the check.
                return dead[static_cast<std::size_t>(c)] && !space.notOffered[static_cast<std::size_t>(c)];
            }))
            continue;
        // One remembered model that holds all conditions settles the rule. A rule without
        // conditions passes here too, because the first model is always present by now.
        const bool seen = std::any_of(heldModels.begin(), heldModels.end(), [&](const std::vector<char>& m) {
            return std::all_of(conditions.begin(), conditions.end(), [&](int c) { return m[static_cast<std::size_t>(c)]; });
        });
        if (seen) continue;
        std::vector<int> lits;
        for (int cnd : conditions) lits.push_back(enc.x[static_cast<std::size_t>(cnd)]);
        const int res = enc.Solve(lits);
        if (res == 0) return outOfTime();
        if (res == 10) {
            remember();
            continue;
        }
        // Nothing is reported at this point; the caller gets the rule's index and its witness.
        result.neverApplies.emplace_back(static_cast<int>(r), enc.Describe(enc.Core(lits)));
    }

    if (!pairs) return finish();
    // Pairs of offered features that each can be selected but never together.
    std::vector<std::size_t> offered;
    for (std::size_t f = 0; f < n; ++f)
        if (candidate(f) && !dead[f] && !forced[f] && !space.notOffered[f]) offered.push_back(f);
    std::vector<int> setOf(n, -1);
    for (std::size_t e = 0; e < space.exclusiveSets.size(); ++e)
        for (int f : space.exclusiveSets[e]) setOf[static_cast<std::size_t>(f)] = static_cast<int>(e);
    // Each pair is visited once: four offered features give at most six queries. With many
    // features this is the costliest part, hence the cheap tests before the solver is asked.
    for (std::size_t a = 0; a < offered.size(); ++a) {
        for (std::size_t b = a + 1; b < offered.size(); ++b) {
            const std::size_t fa = offered[a], fb = offered[b];
            if (together[fa][fb]) continue;
            if (setOf[fa] >= 0 && setOf[fa] == setOf[fb]) continue;  // one per exclusive set, by design
            const auto& rivals = space.exclusiveRivals;
            // Rivals may be listed on one side only, so both lists are searched. Such pairs are
            // excluded by the content and need no finding.
            if (std::find(rivals[fa].begin(), rivals[fa].end(), static_cast<int>(fb)) != rivals[fa].end() ||
                std::find(rivals[fb].begin(), rivals[fb].end(), static_cast<int>(fa)) != rivals[fb].end())
                continue;
            const int r = enc.Solve({enc.eff[fa], enc.eff[fb]});
            if (r == 0) return outOfTime();
            if (r == 10) {
                // One model can settle several later pairs, since it marks every two features that
                // are on in it.
                remember();
                continue;
            }
            result.exclusivePairs.emplace_back(static_cast<int>(fa), static_cast<int>(fb));
            report.Add(Finding{Level::Info, "pair-never-together", feature(fa).uid + " + " + feature(fb).uid, market,
                               feature(fa).file + ".json", "$",
                               "'" + feature(fa).uid + "' and '" + feature(fb).uid + "' are never selected together",
                               enc.Describe(enc.Core({enc.eff[fa], enc.eff[fb]})), {}});
        }
    }
    return finish();
}

}  // namespace Talvex::Check
