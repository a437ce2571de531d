#include "Why.h"

#include <functional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace Talvex::Check {

namespace {

std::string Name(Status s) { return std::string(Rules::ToString(s)); }

}  // namespace

std::vector<char> Configure(const Space& space, const std::vector<std::string>& picks, std::vector<std::string>& notes) {
    const Content& content = *space.content;
    const std::size_t n = static_cast<std::size_t>(space.n);
    std::vector<char> held(n, 0);
    auto setOf = [&](std::size_t f) { return content.features[f].set; };
    auto exclusiveSet = [&](std::size_t f) {
        const FeatureSetNode* s = content.SetOf(content.features[f]);
        return s && s->exclusive;
    };
    std::function<void(std::size_t)> add = [&](std::size_t f) {
        if (held[f] || space.nullValue[f] || !space.inSpace[f]) return;
        held[f] = 1;
        for (int b : space.bundle[f]) add(static_cast<std::size_t>(b));
    };
    std::function<void(std::size_t)> remove = [&](std::size_t f) {
        if (!held[f] || space.forced[f]) return;
        held[f] = 0;
        for (int b : space.bundle[f]) remove(static_cast<std::size_t>(b));
        for (std::size_t g = 0; g < n; ++g)
            for (int d : space.dependencies[g])
                if (static_cast<std::size_t>(d) == f) remove(g);
    };
    auto clearSet = [&](std::size_t f) {
        for (std::size_t g = 0; g < n; ++g)
            if (g != f && setOf(g) == setOf(f)) remove(g);
    };
    auto index = [&](const std::string& id) -> int {
        auto it = content.featureIndex.find(id);
        if (it == content.featureIndex.end()) notes.push_back("'" + id + "' names no loaded feature; skipped");
        return it == content.featureIndex.end() ? -1 : it->second;
    };

    // Defaults: the host's first, then each set's authored defaults; the first of a set wins.
    std::vector<std::string> defaults = space.market ? space.market->defaults : std::vector<std::string>{};
    for (const FeatureSetNode& set : content.sets) defaults.insert(defaults.end(), set.defaults.begin(), set.defaults.end());
    for (const std::string& id : defaults) {
        if (id.empty()) continue;
        const int f = index(id);
        if (f < 0) continue;
        const std::size_t i = static_cast<std::size_t>(f);
        bool taken = false;
        if (exclusiveSet(i))
            for (std::size_t g = 0; g < n; ++g) taken = taken || (held[g] && setOf(g) == setOf(i));
        if (!taken) add(i);
    }
    for (std::size_t f = 0; f < n; ++f)
        if (space.forced[f]) add(f);

    for (const std::string& id : picks) {
        const int f = index(id);
        if (f < 0) continue;
        const std::size_t i = static_cast<std::size_t>(f);
        if (space.nullValue[i]) {
            clearSet(i);
            continue;
        }
        if (exclusiveSet(i) || content.features[i].exclusive) {
            clearSet(i);
            add(i);
        } else if (held[i]) {
            remove(i);
        } else {
            add(i);
        }
    }
    for (std::size_t f = 0; f < n; ++f)
        if (space.forced[f]) add(f);
    return held;
}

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
    const Rules::FeatureAvailability final = availabilities.at(featureId);

    nlohmann::json entries = nlohmann::json::array();
    Rules::FeatureAvailability running{};
    int won = -1;
    const auto& list = space.entries[f];
    for (std::size_t e = 0; e < list.size(); ++e) {
        const SpaceEntry& entry = list[e];
        nlohmann::json conditions = nlohmann::json::array();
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
        entries.push_back({{"source", source},
                           {"conditions", conditions},
                           {"status", Name(entry.status)},
                           {"reasonId", entry.reasonId},
                           {"applies", applies},
                           {"after", Name(running.status)}});
    }
    // What makes the configuration invalid, when it is: held features the rules refuse.
    nlohmann::json refused = nlohmann::json::array();
    for (int g = 0; g < space.n; ++g) {
        const Status st = statuses[static_cast<std::size_t>(g)];
        if (held[static_cast<std::size_t>(g)] && (st == Status::HIDDEN || st == Status::NOT_AVAILABLE))
            refused.push_back(space.Id(g) + " is " + Name(st));
    }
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
