/*
 * Replays a configuration step by step and explains why one feature has the availability it has
 * there. Configure plays the market's defaults and then the picks through the module's own
 * selection algorithm, and returns held flags by feature index. Explain takes such flags, walks
 * the rule entries of one feature and writes the outcome as JSON, which ExplainText turns into
 * lines for a reader. A replay sets flags on the assets of the shared catalogue, so two replays on
 * one catalogue must not overlap.
 */
#include "Why.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "configuration/ConfigurationServices.h"
#include "configuration/CurrentSelection.h"
#include "configuration/DefaultSelection.h"
#include "configuration/SelectionAlgorithm.h"
#include "configuration/TalvexFeature.h"

namespace Talvex::Check {

namespace {

std::string Name(Status s) { return std::string(Rules::ToString(s)); }

// The rules' availabilities of the configuration as it stands, recomputed after every change as
// the rules manager does.
class SpaceAvailability final : public Configuration::IFeatureAvailabilitySource {
public:
    explicit SpaceAvailability(const Space& space) : _space(space) {}

    const Rules::FeatureAvailability& GetFeatureAvailability(const std::string& featureId) const override {
        // Ids outside the map, and all ids before the first Follow, get this default. A reference
        // into the map is good only until the next Follow, which clears it.
        static const Rules::FeatureAvailability available;
        auto it = _availabilities.find(featureId);
        return it == _availabilities.end() ? available : it->second;
    }
    void Follow(const Configuration::CurrentSelection& selection) {
        std::unordered_set<std::string> configuration;
        for (const Configuration::FeatureInfos& feature : selection.All()) configuration.insert(feature.uid);
        _availabilities.clear();
        for (int f = 0; f < _space.n; ++f) _availabilities.emplace(_space.Id(f), Rules::FeatureAvailability{});
        _space.Table().Apply(configuration, _availabilities);
    }

private:
    const Space& _space;
    std::unordered_map<std::string, Rules::FeatureAvailability> _availabilities;
};

// The market's locked and preselected flags on the catalogue's assets for one replay, set as the
// rules manager sets them from the document's records, and cleared afterwards.
class MarketFlags {
public:
    // Null values and features without a record in the document are left as they are; with no
    // market nothing is set.
    MarketFlags(const Configuration::FeatureCatalogue& catalogue, const Market* market) : _catalogue(catalogue) {
        if (!market) return;
        for (const auto& feature : catalogue.Features()) {
            Configuration::TalvexFeature& asset = *feature.asset;
            if (asset.IsNullValue || !market->records.contains(asset.UID)) continue;
            asset.isLockedFeature = market->locked.contains(asset.UID);
            asset.IsPreselected = market->preselected.contains(asset.UID);
        }
    }
    // Resets to false rather than to an earlier value, which holds up as long as one MarketFlags
    // at a time exists for a catalogue: a nested one would clear the flags of the outer replay
    // when it ends.
    ~MarketFlags() {
        for (const auto& feature : _catalogue.Features()) {
            feature.asset->isLockedFeature = false;
            feature.asset->IsPreselected = false;
        }
    }
    MarketFlags(const MarketFlags&) = delete;
    MarketFlags& operator=(const MarketFlags&) = delete;

private:
    const Configuration::FeatureCatalogue& _catalogue;
};

}  // namespace

std::vector<char> Configure(const Space& space, const std::vector<std::string>& picks, std::vector<std::string>& notes) {
    using Configuration::FeatureCatalogue;
    const Content& content = *space.content;
    std::vector<char> held(static_cast<std::size_t>(space.n), 0);
    if (!content.loaded) {
        notes.push_back("the content has no catalogue; nothing is selected");
        return held;
    }
    const FeatureCatalogue& catalogue = content.loaded->catalogue;
    // Lives until the function returns, so the flags stand through each play below, and an
    // exception clears them as well.
    const MarketFlags flags(catalogue, space.market);
    Configuration::CurrentSelection selection;
    selection.Reset(catalogue);
    SpaceAvailability rules(space);
    // Needed before the first run: until then the map is empty, and the algorithm would see the
    // default availability for each feature, whatever the rules say about the starting selection.
    rules.Follow(selection);
    Configuration::SelectionAlgorithm algorithm;
    // As the configuration manager applies a change, and the rules manager follows it.
    auto play = [&](const std::vector<FeatureCatalogue::Index>& requested) {
        // The change Run returns is applied to the selection here. Follow has to come last, so
        // that the next run sees the availabilities of the new selection and not of the one
        // before.
        const Configuration::SelectionChange change = algorithm.Run(catalogue, selection, &rules, requested);
        for (FeatureCatalogue::Index n : change.selected) selection.Add(catalogue, n);
        for (FeatureCatalogue::Index n : change.deselected) selection.Remove(catalogue, n);
        rules.Follow(selection);
    };
    auto skipped = [&](const std::string& id) { notes.push_back("'" + id + "' names no loaded feature; skipped"); };

    // The host's defaults as the data manager collects them: no empty ids, each once.
    std::vector<std::string> documentDefaults;
    // The first occurrence keeps its place: the list A, "", B, A becomes A, B.
    if (space.market)
        for (const std::string& id : space.market->defaults)
            if (!id.empty() && std::find(documentDefaults.begin(), documentDefaults.end(), id) == documentDefaults.end())
                documentDefaults.push_back(id);
    for (const std::string& id : documentDefaults)
        if (catalogue.FeatureOf(id) == FeatureCatalogue::kNone) skipped(id);
    play(Configuration::DefaultCandidates(catalogue, documentDefaults));

    // The defaults went in as one request, but picks are played one at a time, so a later pick
    // acts on what the earlier ones changed and their order can alter the result.
    for (const std::string& id : picks) {
        const FeatureCatalogue::Index n = catalogue.FeatureOf(id);
        if (n == FeatureCatalogue::kNone) skipped(id);
        else play({n});
    }
    // One number serves as catalogue index and as space index, since Content::features follows the
    // catalogue's order.
    for (std::size_t f = 0; f < held.size(); ++f) held[f] = selection.Contains(static_cast<FeatureCatalogue::Index>(f));
    return held;
}

// Returns false and leaves the output untouched when the id is not a loaded feature. The held
// flags need one entry per feature of the space, as Configure returns them.
bool Explain(const Space& space, const std::vector<char>& held, const std::string& featureId, nlohmann::json& out) {
    const Content& content = *space.content;
    auto it = content.featureIndex.find(featureId);
    if (it == content.featureIndex.end()) return false;
    const std::size_t f = static_cast<std::size_t>(it->second);

    std::vector<Status> statuses;
    const bool valid = space.Valid(held, &statuses);
    // The module's own result for this configuration.
    std::unordered_set<std::string> configuration;
    std::unordered_map<std::string, Rules::FeatureAvailability> availabilities;
    nlohmann::json selected = nlohmann::json::array();
    for (int g = 0; g < space.n; ++g) {
        availabilities.emplace(space.Id(g), Rules::FeatureAvailability{});
        if (held[static_cast<std::size_t>(g)]) {
            configuration.insert(space.Id(g));
            selected.push_back(space.Id(g));
        }
    }
    space.Table().Apply(configuration, availabilities);
    // The availability reported is the one the module's table gives. The loop below combines this
    // feature's entries again, one by one, to show what each does to the result.
    const Rules::FeatureAvailability final = availabilities.at(featureId);

    nlohmann::json entries = nlohmann::json::array();
    Rules::FeatureAvailability running{};
    // Index of the last entry that changed the running result, or -1 when none did. By the
    // precedence ExplainText prints, an applying Not Available at 0 followed by Selected at 1
    // leaves it at 0, and an applying Hidden at 2 then moves it to 2.
    int won = -1;
    const auto& list = space.entries[f];
    for (std::size_t e = 0; e < list.size(); ++e) {
        const SpaceEntry& entry = list[e];
        nlohmann::json conditions = nlohmann::json::array();
        // Stays true for an entry without conditions, which thus applies in any configuration. The
        // loop does not stop at a condition that fails, because the output lists them all.
        bool applies = true;
        for (int c : entry.conditions) {
            const bool in = held[static_cast<std::size_t>(c)];
            applies = applies && in;
            conditions.push_back({{"feature", space.Id(c)}, {"selected", in}});
        }
        std::string source;
        if (entry.origin.rule >= 0) source = content.rules[static_cast<std::size_t>(entry.origin.rule)].file + ".json";
        else {
            const std::string& by = space.Id(entry.origin.forcedBy);
            const bool locked = space.market && space.market->locked.contains(by);
            source = "document: '" + by + "' is " + (locked ? "locked" : "preselected");
        }
        const Rules::FeatureAvailability availability{entry.status, entry.reasonId};
        if (applies) {
            const Rules::FeatureAvailability next = Rules::And(running, availability);
            if (!(next == running)) won = static_cast<int>(e);
            running = next;
        }
        // Entries that do not apply are written too; their "after" repeats the status from before
        // them.
        entries.push_back({{"source", source},
                           {"conditions", conditions},
                           {"status", Name(entry.status)},
                           {"reasonId", entry.reasonId},
                           {"applies", applies},
                           {"after", Name(running.status)}});
    }
    // What makes the configuration invalid, when it is: held features the rules refuse.
    nlohmann::json refused = nlohmann::json::array();
    // The list can stay empty for an invalid configuration: a broken exclusive set or a missing
    // dependency also makes it invalid, without the rules refusing a held feature.
    for (int g = 0; g < space.n; ++g) {
        const Status st = statuses[static_cast<std::size_t>(g)];
        if (held[static_cast<std::size_t>(g)] && (st == Status::HIDDEN || st == Status::NOT_AVAILABLE))
            refused.push_back(space.Id(g) + " is " + Name(st));
    }
    // "countsAsSelected" can be true for a feature missing from "configuration", when the rules
    // give it Selected.
    out = {{"feature", featureId},
           {"refused", refused},
           {"market", space.market ? space.market->name : ""},
           {"configuration", selected},
           {"configurationValid", valid},
           {"entries", entries},
           {"availability", Name(final.status)},
           {"reasonId", final.reasonId},
           {"won", won},
           {"countsAsSelected", space.Selected(held, statuses, static_cast<int>(f))}};
    return true;
}

// Expects the object a successful Explain wrote: operator[] on a const json requires the key to
// exist, and get throws when the value is of another kind.
std::string ExplainText(const nlohmann::json& j) {
    std::ostringstream out;
    out << "'" << j["feature"].get<std::string>() << "' in " << j["market"].get<std::string>() << ": "
        << j["availability"].get<std::string>();
    if (!j["reasonId"].get<std::string>().empty()) out << " (" << j["reasonId"].get<std::string>() << ")";
    out << (j["countsAsSelected"].get<bool>() ? ", counts as selected" : ", not selected") << "\n";
    out << "configuration:";
    for (const auto& id : j["configuration"]) out << " " << id.get<std::string>();
    if (!j["configurationValid"].get<bool>()) {
        out << "  (not a valid configuration";
        for (const auto& r : j["refused"]) out << "; " << r.get<std::string>();
        out << ")";
    }
    out << "\n";
    const auto& entries = j["entries"];
    if (entries.empty()) out << "no rule concerns it: Available\n";
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto& entry = entries[e];
        // The index in "won" counts from 0 and the printed number from 1, so a value of 2 puts the
        // star on entry 3.
        out << (static_cast<int>(e) == j["won"].get<int>() ? " * " : "   ") << e + 1 << ". "
            << entry["source"].get<std::string>() << ": when";
        for (const auto& c : entry["conditions"])
            out << " " << c["feature"].get<std::string>() << (c["selected"].get<bool>() ? " [selected]" : " [not selected]");
        out << " -> " << entry["status"].get<std::string>();
        if (!entry["reasonId"].get<std::string>().empty()) out << " (" << entry["reasonId"].get<std::string>() << ")";
        out << (entry["applies"].get<bool>() ? "; applies, now " + entry["after"].get<std::string>() : "; does not apply")
            << "\n";
    }
    if (j["won"].get<int>() >= 0) out << " * won under the precedence (Hidden > Unique Selected > first of Not Available/Selected)\n";
    return out.str();
}

}  // namespace Talvex::Check
