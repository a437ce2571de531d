/*
 * Reads the feature sets, features and rules of a content folder twice and joins the two results.
 * Loader walks the JSON files itself, so that it can report a fault with its file and position.
 * TakeCatalogue and TakeModuleRules then read the same folders through the configurator's own code
 * and replace the walk's model with what that code keeps. Both passes use the folders Loader found
 * in the settings, and sets and features refer to each other by position in the content's lists
 * and by id, never by pointer.
 */
#include "Content.h"

#include "ContentFiles.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Engine/Resources.h"
#include "configuration/ConfigurationRegistration.h"
#include "configuration/TalvexFeature.h"
#include "rules/RuleReading.h"
#include "rules/RulesRegistration.h"
#include "rules/TalvexRule.h"

namespace Talvex::Check {

namespace fs = std::filesystem;

// The pointer leads into the features list and is valid until that list changes; an unknown id
// gives null.
const FeatureNode* Content::Feature(const std::string& uid) const {
    auto it = featureIndex.find(uid);
    return it == featureIndex.end() ? nullptr : &features[static_cast<std::size_t>(it->second)];
}

// A negative set number marks a feature that has no loaded set, which callers see as null.
const FeatureSetNode* Content::SetOf(const FeatureNode& feature) const {
    return feature.set < 0 ? nullptr : &sets[static_cast<std::size_t>(feature.set)];
}

// An id without a loaded feature comes back unchanged, so a message always has something to show.
std::string Content::FileOf(const std::string& uid) const {
    const FeatureNode* f = Feature(uid);
    return f ? f->file + ".json" : uid;
}

namespace {

// The folders the configurator reads when the settings asset does not say.
const char* const kDefaultFeatureFolders[] = {
    "Configuration/Features/Trims",     "Configuration/Features/Colors",   "Configuration/Features/Wheels",
    "Configuration/Features/Interiors", "Configuration/Features/Packages", "Configuration/Features/Accessories"};

// Takes both the display names and the enumerator names, matched exactly by case. No match gives
// an empty result, which LoadRules turns into a finding.
std::optional<Status> StatusNamed(const std::string& name) {
    static const std::pair<const char*, Status> kNames[] = {
        {"Available", Status::AVAILABLE},     {"Not Available", Status::NOT_AVAILABLE},
        {"Hidden", Status::HIDDEN},           {"Selected", Status::SELECTED},
        {"Unique Selected", Status::ALWAYS_SELECTED}, {"AVAILABLE", Status::AVAILABLE},
        {"NOT_AVAILABLE", Status::NOT_AVAILABLE},     {"HIDDEN", Status::HIDDEN},
        {"SELECTED", Status::SELECTED},               {"ALWAYS_SELECTED", Status::ALWAYS_SELECTED}};
    for (const auto& [n, s] : kNames)
        if (name == n) return s;
    return std::nullopt;
}

// Index("$.Bundle", 2) gives $.Bundle[2], the position form the findings use.
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Writes into the report and content it is given by reference, so both must outlive it. The
// private maps connect files with loaded entries and describe the walk's lists, not those that
// replace them later.
class Loader {
public:
    Loader(const fs::path& root, Report& report, Content& content) : _files(root, report), _report(report), _content(content) {}

    // The order matters. The settings name the folders; features look up their set, so sets come
    // first; the lists of a set can be resolved only when all features are known; and the cycle
    // search needs the resolved links.
    void Run() {
        ReadSettings();
        LoadFeatureSets();
        LoadFeatures();
        ResolveFeatureSets();
        ResolveFeatureLinks();
        ReportCycles("Bundle", [](const FeatureNode& f) -> const std::vector<std::string>& { return f.bundle; });
        ReportCycles("Dependencies",
                     [](const FeatureNode& f) -> const std::vector<std::string>& { return f.dependencies; });
        LoadRules();
        CheckProducts(_files, _content);
    }

    const std::string& SetsFolder() const { return _setsFolder; }
    const std::string& RulesFolder() const { return _rulesFolder; }
    const std::vector<std::string>& FeatureFolders() const { return _featureFolders; }

private:
    // Starts from the defaults and replaces only what the settings really give, so a missing file,
    // a missing Paths object or a value of the wrong type leaves the matching default in place.
    void ReadSettings() {
        _featureFolders.assign(std::begin(kDefaultFeatureFolders), std::end(kDefaultFeatureFolders));
        const Json* constants = _files.File("Data/Constants");
        if (!constants) {
            _report.Add(Level::Warning, "settings-missing", "Data/Constants.json", "Data/Constants.json", "$",
                        "no settings asset; the checker reads the configurator's default folders");
            return;
        }
        const Json* paths = constants->contains("Paths") ? &(*constants)["Paths"] : nullptr;
        if (!paths || !paths->is_object()) return;
        auto text = [&](const char* key, std::string& out) {
            if (auto it = paths->find(key); it != paths->end() && it->is_string()) out = it->get<std::string>();
        };
        text("FeatureSetsResourcesPath", _setsFolder);
        text("RulesResourcesPath", _rulesFolder);
        if (auto it = paths->find("FeaturesResourcesPaths"); it != paths->end() && it->is_array()) {
            // A given list replaces the defaults as a whole and is not merged with them. An empty
            // list therefore leaves no feature folder at all.
            _featureFolders.clear();
            for (const Json& f : *it)
                if (f.is_string()) _featureFolders.push_back(f.get<std::string>());
        }
    }

    // The first file with an id wins, in the order the folder is listed. Files of another type are
    // passed over without a finding, as a folder may hold other assets.
    void LoadFeatureSets() {
        for (const std::string& path : _files.Folder(_setsFolder)) {
            const Json* j = _files.File(path);
            if (!j || TypeOf(*j) != "TalvexFeatureSet") continue;
            FeatureSetNode set;
            set.id = Text(*j, "FeatureSetID");
            set.file = path;
            set.exclusive = Bool(*j, "IsExclusive");
            if (set.id.empty()) {
                _report.Add(Level::Error, "id-missing", Display(path), Display(path), "$.FeatureSetID",
                            "the feature set has no id");
                continue;
            }
            if (auto it = _content.setIndex.find(set.id); it != _content.setIndex.end()) {
                _report.Add(Level::Warning, "duplicate-id", set.id, Display(path), "$.FeatureSetID",
                            "feature set id '" + set.id + "' is already used by " +
                                Display(_content.sets[static_cast<std::size_t>(it->second)].file) +
                                ", which wins; this set is ignored");
                // References to the losing file are led to the winner. If a.json and b.json both
                // hold the id trims and a.json is at position 0, both paths map to 0, and a
                // feature that names b.json still gets its set.
                _setAlias[path] = it->second;
                continue;
            }
            // The size before the push is the position the set is about to get, and the id has to
            // be read before the set is moved away.
            _content.setIndex.emplace(set.id, static_cast<int>(_content.sets.size()));
            _setAlias[path] = static_cast<int>(_content.sets.size());
            _content.sets.push_back(std::move(set));
        }
    }

    // Also first come, first served, across the folders in their given order. A feature whose set
    // cannot be found is reported but still loaded, so that references to it resolve and do not
    // cause further findings.
    void LoadFeatures() {
        for (const std::string& folder : _featureFolders) {
            for (const std::string& path : _files.Folder(folder)) {
                const Json* j = _files.File(path);
                if (!j || TypeOf(*j) != "TalvexFeature") continue;
                FeatureNode f;
                f.uid = Text(*j, "UID");
                f.file = path;
                f.exclusive = Bool(*j, "IsExclusive");
                f.nullValue = Bool(*j, "IsNullValue");
                // Anything but an integer is ignored and leaves the node's default priority.
                if (auto it = j->find("DisplayPriority"); it != j->end() && it->is_number_integer())
                    f.displayPriority = it->get<int>();
                if (f.uid.empty()) {
                    _report.Add(Level::Error, "id-missing", Display(path), Display(path), "$.UID",
                                "the feature has no id");
                    continue;
                }
                if (auto it = _content.featureIndex.find(f.uid); it != _content.featureIndex.end()) {
                    _report.Add(Level::Warning, "duplicate-id", f.uid, Display(path), "$.UID",
                                "feature id '" + f.uid + "' is already used by " +
                                    Display(_content.features[static_cast<std::size_t>(it->second)].file) +
                                    ", which wins; this feature is ignored");
                    // Both files now lead to the same id, so a reference to the ignored file
                    // counts as one to the winner.
                    _featureOfPath[path] = f.uid;
                    continue;
                }
                auto set = j->find("FeatureSet");
                if (set != j->end()) {
                    // An empty path means the reference itself was at fault, so no second finding
                    // about the set is made.
                    const std::string setPath = _files.Ref(*set, path, "$.FeatureSet", "TalvexFeatureSet", f.uid);
                    if (!setPath.empty()) {
                        auto alias = _setAlias.find(setPath);
                        // The configuration files a feature under its set's id, wherever that set's file is.
                        const Json* setFile = alias == _setAlias.end() ? _files.File(setPath) : nullptr;
                        // Used when the named set file lies outside the set folder: if its
                        // FeatureSetID equals that of a loaded set, the feature belongs there.
                        // Without a readable file there is no id to look for.
                        auto byId = setFile ? _content.setIndex.find(Text(*setFile, "FeatureSetID")) : _content.setIndex.end();
                        if (alias != _setAlias.end()) f.set = alias->second;
                        else if (byId != _content.setIndex.end()) f.set = byId->second;
                        else
                            _report.Add(Level::Error, "set-unloaded", f.uid, Display(path), "$.FeatureSet",
                                        "'" + setPath + "' is not in the feature-set folder '" + _setsFolder +
                                            "'; the configuration has no place for this feature");
                    }
                } else {
                    _report.Add(Level::Error, "reference-missing", f.uid, Display(path), "$.FeatureSet",
                                "the feature names no feature set");
                }
                // The path and the id are recorded before the move below empties the node.
                _featureOfPath[path] = f.uid;
                _content.featureIndex.emplace(f.uid, static_cast<int>(_content.features.size()));
                _content.features.push_back(std::move(f));
            }
        }
    }

    // The loaded feature a reference names: its id, or empty after reporting.
    std::string FeatureRef(const Json& value, const std::string& file, const std::string& jpath,
                           const std::string& subject, const char* unloadedCode, Level unloadedLevel,
                           const std::string& unloadedWhat) {
        const std::string path = _files.Ref(value, file, jpath, "TalvexFeature", subject);
        if (path.empty()) return {};
        auto it = _featureOfPath.find(path);
        // The usual case: the file was met in a feature folder, as a winner or as a duplicate.
        if (it != _featureOfPath.end()) return it->second;
        const Json* j = _files.File(path);
        const std::string uid = j ? Text(*j, "UID") : std::string();
        // A file outside the folders can still carry the id of a loaded feature. The configuration
        // works by id, so the reference is taken as one to that feature.
        if (!uid.empty() && _content.featureIndex.contains(uid)) return uid;
        // The caller chooses the code and level, because the same fault weighs differently: an
        // error in a feature list, a warning in a rule's conditions.
        _report.Add(unloadedLevel, unloadedCode, subject, Display(file), jpath,
                    "'" + path + "' is outside the feature folders, so the configurator never loads it" +
                        unloadedWhat);
        return {};
    }

    // Returns the ids that could be resolved, in list order. Faulty entries are left out, so
    // positions shift: a list of a, a broken entry and c gives a and c. An absent key and a null
    // both count as an empty list.
    std::vector<std::string> FeatureList(const Json& owner, const char* key, const std::string& file,
                                         const std::string& subject) {
        std::vector<std::string> out;
        auto it = owner.find(key);
        if (it == owner.end() || it->is_null()) return out;
        const std::string jpath = std::string("$.") + key;
        if (!it->is_array()) {
            _report.Add(Level::Error, "content-type", subject, Display(file), jpath, "expected a list of references");
            return out;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            std::string uid = FeatureRef((*it)[i], file, Index(jpath, i), subject, "reference-unloaded",
                                         Level::Error, "");
            if (!uid.empty()) out.push_back(std::move(uid));
        }
        return out;
    }

    // Resolves both lists of a set and compares them with what the features say about themselves.
    // Defaults must be listed and must not be the null value, and listed features must name this
    // set.
    void ResolveFeatureSets() {
        for (std::size_t s = 0; s < _content.sets.size(); ++s) {
            FeatureSetNode& set = _content.sets[s];
            // Not tested for null, since the set exists only because this same file was read in
            // LoadFeatureSets.
            const Json& j = *_files.File(set.file);
            set.features = FeatureList(j, "Features", set.file, set.id);
            set.defaults = FeatureList(j, "DefaultSelectedFeatures", set.file, set.id);
            const std::set<std::string> own(set.features.begin(), set.features.end());
            // Needed because the resolved lists have lost their JSON positions. When no entry
            // matches, as with a reference resolved by id from outside the folders, the plain key
            // is returned without an index.
            auto jpathOf = [&](const char* key, const std::string& uid) {
                // The first list position naming the id, for the author to find it.
                auto list = j.find(key);
                for (std::size_t i = 0; list != j.end() && list->is_array() && i < list->size(); ++i) {
                    const Json& e = (*list)[i];
                    if (e.is_object() && e.contains("$ref") && e["$ref"].is_string()) {
                        auto p = _featureOfPath.find(e["$ref"].get<std::string>());
                        if (p != _featureOfPath.end() && p->second == uid) return Index(std::string("$.") + key, i);
                    }
                }
                return std::string("$.") + key;
            };
            // The foreign test comes first, so a default that is both foreign and a null value
            // yields one finding.
            for (const std::string& uid : set.defaults) {
                const FeatureNode* f = _content.Feature(uid);
                if (!own.contains(uid))
                    _report.Add(Level::Error, "set-foreign-default", uid, Display(set.file),
                                jpathOf("DefaultSelectedFeatures", uid),
                                "default '" + uid + "' is not one of the set's own features");
                else if (f && f->nullValue)
                    _report.Add(Level::Error, "set-null-default", uid, Display(set.file),
                                jpathOf("DefaultSelectedFeatures", uid),
                                "default '" + uid + "' is the set's null value, which is never selected");
            }
            // The other direction: a feature listed here whose own FeatureSet leads elsewhere or
            // nowhere. For a null value this is an error, for an ordinary feature a warning.
            for (const std::string& uid : set.features) {
                const FeatureNode* f = _content.Feature(uid);
                if (f && f->set != static_cast<int>(s))
                    _report.Add(f->nullValue ? Level::Error : Level::Warning, "set-foreign-feature", uid,
                                Display(set.file), jpathOf("Features", uid),
                                std::string(f->nullValue ? "null value '" : "feature '") + uid + "' belongs to " +
                                    (f->set < 0 ? std::string("no loaded set")
                                                : "set '" + _content.sets[static_cast<std::size_t>(f->set)].id + "'"));
            }
        }
        // A null value the set does not list cannot clear it from the panel.
        for (const FeatureNode& f : _content.features) {
            // Features without a loaded set are skipped, as LoadFeatures has already reported
            // them.
            const FeatureSetNode* set = _content.SetOf(f);
            if (!set || !f.nullValue) continue;
            if (std::find(set->features.begin(), set->features.end(), f.uid) == set->features.end())
                _report.Add(Level::Error, "set-foreign-feature", f.uid, Display(f.file), "$.FeatureSet",
                            "null value '" + f.uid + "' of set '" + set->id + "' is not in the set's features");
        }
    }

    // A pass of its own, because a feature may name another that is loaded later, from a later
    // file or folder.
    void ResolveFeatureLinks() {
        for (FeatureNode& f : _content.features) {
            const Json& j = *_files.File(f.file);
            f.bundle = FeatureList(j, "Bundle", f.file, f.uid);
            f.dependencies = FeatureList(j, "Dependencies", f.file, f.uid);
        }
    }

    // Each cycle once, as "a -> b -> a", at the first feature on it in load order.
    template <class Edges>
    void ReportCycles(const char* field, Edges edges) {
        // A depth-first walk along the links that the edges function returns, which lets one
        // routine serve both bundles and dependencies.
        const std::size_t n = _content.features.size();
        std::vector<int> state(n, 0);  // 0 new, 1 on the path, 2 done
        std::vector<int> path;
        // A std::function because the lambda has to call itself by name. The recursion goes as
        // deep as the longest chain of links.
        std::function<void(int)> visit = [&](int v) {
            state[static_cast<std::size_t>(v)] = 1;
            path.push_back(v);
            for (const std::string& next : edges(_content.features[static_cast<std::size_t>(v)])) {
                // The lookup cannot fail: FeatureList keeps only ids of loaded features, and at
                // would throw for any other.
                const int w = _content.featureIndex.at(next);
                // Meeting a feature that is still on the path closes a cycle; one that is done has
                // been explored and is passed over. From a to b to c and back to b, the path is a,
                // b, c, and the text becomes b -> c -> b, without a.
                if (state[static_cast<std::size_t>(w)] == 1) {
                    auto from = std::find(path.begin(), path.end(), w);
                    std::string text;
                    int first = w;
                    for (auto it = from; it != path.end(); ++it) {
                        text += _content.features[static_cast<std::size_t>(*it)].uid + " -> ";
                        // The lowest position on the cycle decides where it is reported, so the
                        // place does not depend on where the walk entered it.
                        first = std::min(first, *it);
                    }
                    text += next;
                    const FeatureNode& at = _content.features[static_cast<std::size_t>(first)];
                    _report.Add(Level::Error, "cycle", at.uid, Display(at.file), std::string("$.") + field,
                                std::string(field == std::string("Bundle") ? "bundle" : "dependency") + " cycle " +
                                    text + "; selecting these features never ends");
                } else if (state[static_cast<std::size_t>(w)] == 0) {
                    visit(w);
                }
            }
            // Taking the feature off the path and marking it done keeps shared targets apart from
            // cycles: if a leads to b and c and both lead to d, the second arrival at d finds it
            // done.
            path.pop_back();
            state[static_cast<std::size_t>(v)] = 2;
        };
        // Starts again at each feature not yet reached, so groups without any link between them
        // are covered too.
        for (std::size_t v = 0; v < n; ++v)
            if (state[v] == 0) visit(static_cast<int>(v));
    }

    // Makes a node for each rule file, even when the rule will be dropped, so that faults are
    // reported with their place and TakeModuleRules can find the node by its file.
    void LoadRules() {
        for (const std::string& path : _files.Folder(_rulesFolder)) {
            const Json* j = _files.File(path);
            if (!j || TypeOf(*j) != "TalvexRule") continue;
            RuleNode rule;
            rule.file = path;
            const std::string subject = Display(path);
            auto conditions = j->find("ConditionsVariants");
            if (conditions != j->end() && conditions->is_array()) {
                for (std::size_t i = 0; i < conditions->size(); ++i) {
                    std::string uid = FeatureRef((*conditions)[i], path, Index("$.ConditionsVariants", i), subject,
                                                 "rule-never-applies", Level::Warning,
                                                 ", so the rule never applies");
                    if (uid.empty()) {
                        // The module drops a rule whose condition names nothing; an unloaded asset
                        // still gives an id that no configuration holds.
                        const Json& c = (*conditions)[i];
                        // FeatureRef returns empty both for a broken reference and for an existing
                        // asset that is never loaded. Only looking for the file again tells the
                        // two apart.
                        const bool resolves = c.is_object() && c.contains("$ref") && c["$ref"].is_string() &&
                                              _files.File(c["$ref"].get<std::string>()) != nullptr;
                        // A broken reference drops the whole rule. Otherwise a marker id stays in
                        // the list, because leaving the condition out would make the rule apply
                        // more widely.
                        if (!resolves) rule.dropped = true;
                        else rule.conditions.push_back("\x01unloaded");
                        continue;
                    }
                    rule.conditions.push_back(std::move(uid));
                }
            }
            // A rule already dropped for a broken condition is passed over, as that reference has
            // had its finding. A rule without the ConditionsVariants key ends up here as well.
            if (rule.conditions.empty() && !rule.dropped) {
                _report.Add(Level::Warning, "rule-never-applies", subject, subject, "$.ConditionsVariants",
                            "the rule has no conditions; the configurator ignores it");
                rule.dropped = true;
            }
            auto impacted = j->find("ImpactedVariants");
            if (impacted != j->end() && impacted->is_array()) {
                for (std::size_t i = 0; i < impacted->size(); ++i) {
                    std::string uid = FeatureRef((*impacted)[i], path, Index("$.ImpactedVariants", i), subject,
                                                 "rule-impacts-unloaded", Level::Error,
                                                 "; the rule's result for it goes nowhere");
                    if (uid.empty()) continue;
                    // The two lists grow together. With a, a broken entry and c, they hold a, c
                    // and 0, 2, so a later finding about c can still point at position 2 of the
                    // file.
                    rule.impacted.push_back(std::move(uid));
                    rule.impactedIndex.push_back(static_cast<int>(i));
                }
            }
            // Without a Result object, or with a status that is not recognised, the node keeps the
            // status it was created with.
            if (auto result = j->find("Result"); result != j->end() && result->is_object()) {
                const std::string status = Text(*result, "status");
                if (auto s = StatusNamed(status)) rule.result.status = *s;
                else
                    _report.Add(Level::Error, "rule-status-unknown", subject, subject, "$.Result.status",
                                "'" + status +
                                    "' is no availability (Available, Not Available, Hidden, Selected, Unique "
                                    "Selected); the rule gives Available");
                rule.result.reasonId = Text(*result, "reasonId");
            }
            _content.rules.push_back(std::move(rule));
        }
    }

    ContentFiles _files;
    Report& _report;
    Content& _content;
    std::string _setsFolder = "Configuration/FeatureSets";
    std::string _rulesFolder = "Rules";
    std::vector<std::string> _featureFolders;
    std::unordered_map<std::string, int> _setAlias;              // set file -> loaded set (duplicates to the winner)
    std::unordered_map<std::string, std::string> _featureOfPath;  // feature file -> loaded id
};

// The configuration manager's catalogue of the folders the walk read, through the engine's own
// asset reading, as the model: the walk's findings say where a fault is, the catalogue says what
// the module keeps. Feature and set files come from the engine's record of where it loaded each
// asset, so a finding about a catalogue feature still names the file that won.
void TakeCatalogue(const fs::path& root, const std::string& setsFolder, const std::vector<std::string>& featureFolders,
                   Content& content) {
    using Configuration::FeatureCatalogue;
    using Configuration::TalvexFeature;
    using Configuration::TalvexFeatureSet;
    // The types have to be registered before the runtime below is asked to read assets of these
    // types.
    Configuration::RegisterConfiguration();
    Rules::RegisterRules();
    content.loaded.reset();  // its runtime goes before the next one starts
    auto loaded = std::make_shared<LoadedCatalogue>();
    // The runtime is rooted at the content folder, so the folder names from the settings resolve
    // against it. It lives inside the loaded catalogue because the catalogue points at assets it
    // has read.
    loaded->runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{root});
    FeatureCatalogue& catalogue = loaded->catalogue;
    // Sets before features, and dependencies last, as each step refers to what the one before has
    // put into the catalogue.
    catalogue.LoadFeatureSets(Engine::Resources::LoadAll<TalvexFeatureSet>(setsFolder), nullptr);
    // The features of all folders go into one list in folder order, so a single call sees them
    // all, including ids that two folders share.
    std::vector<TalvexFeature*> assets;
    for (const std::string& folder : featureFolders)
        for (TalvexFeature* feature : Engine::Resources::LoadAll<TalvexFeature>(folder)) assets.push_back(feature);
    catalogue.LoadFeatures(assets, nullptr, {});
    catalogue.LoadDependencies();

    auto uidOf = [&](FeatureCatalogue::Index n) { return catalogue[n].asset->UID; };
    // From here on the walk's positions are void: the lists are refilled in the catalogue's order.
    // The rules are not affected, because they name features by id.
    content.sets.clear();
    content.setIndex.clear();
    for (const FeatureCatalogue::Set& set : catalogue.Sets()) {
        FeatureSetNode node;
        node.id = set.asset->FeatureSetID;
        node.file = Engine::Resources::PathOf(set.asset);
        node.exclusive = set.asset->IsExclusive;
        for (FeatureCatalogue::Index n : set.features) node.features.push_back(uidOf(n));
        // A default that the catalogue does not hold gives kNone and is left out; the walk has its
        // own findings for such references.
        for (const auto& handle : set.asset->DefaultSelectedFeatures)
            if (FeatureCatalogue::Index n = catalogue.FeatureOf(handle.Get()); n != FeatureCatalogue::kNone)
                node.defaults.push_back(uidOf(n));
        content.setIndex.emplace(node.id, static_cast<int>(content.sets.size()));
        content.sets.push_back(std::move(node));
    }
    content.features.clear();
    content.featureIndex.clear();
    // One node per catalogue entry in the same order, so a position in the content's features is
    // also the catalogue's index.
    for (FeatureCatalogue::Index n = 0; n < catalogue.Features().size(); ++n) {
        const TalvexFeature& asset = *catalogue[n].asset;
        FeatureNode node;
        node.uid = asset.UID;
        node.file = Engine::Resources::PathOf(&asset);
        // The configuration keeps a feature's selection under its set's id.
        if (const TalvexFeatureSet* set = asset.FeatureSet.Get())
            if (auto it = content.setIndex.find(set->FeatureSetID); it != content.setIndex.end()) node.set = it->second;
        node.displayPriority = asset.DisplayPriority;
        node.exclusive = asset.IsExclusive;
        node.nullValue = asset.IsNullValue;
        // Bundles are translated from the asset's own handles, with unknown features left out,
        // while dependencies come from the catalogue, which resolved them in LoadDependencies.
        for (const auto& handle : asset.Bundle)
            if (FeatureCatalogue::Index m = catalogue.FeatureOf(handle.Get()); m != FeatureCatalogue::kNone)
                node.bundle.push_back(uidOf(m));
        for (FeatureCatalogue::Index d : catalogue[n].dependencies) node.dependencies.push_back(uidOf(d));
        content.featureIndex.emplace(node.uid, static_cast<int>(content.features.size()));
        content.features.push_back(std::move(node));
    }
    // The content now keeps the runtime alive. TakeModuleRules depends on it, since it reads the
    // rules through the same resources.
    content.loaded = std::move(loaded);
}

// The rules as the rules manager takes them, through the catalogue's runtime: which rules count,
// their conditions and impacted features by id, and their result. The walk's record of each
// rule keeps its file and the JSON positions of its impacted features.
void TakeModuleRules(const std::string& rulesFolder, Content& content) {
    // Must stay unchanged while the function runs, as the map below points into it.
    const std::vector<Rules::TakenRule> taken = Rules::TakeRules(rulesFolder);
    std::unordered_map<std::string, const Rules::TakenRule*> byFile;
    for (const Rules::TakenRule& rule : taken) byFile.emplace(Engine::Resources::PathOf(rule.asset), &rule);
    for (RuleNode& rule : content.rules) {
        auto it = byFile.find(rule.file);
        // The rules manager did not take this rule. It is marked as dropped but stays in the list
        // with the walk's conditions.
        if (it == byFile.end()) {
            rule.dropped = true;
            continue;
        }
        const Rules::TakenRule& module = *it->second;
        // The manager's decision overrides the walk's: a rule the walk had dropped counts again if
        // the manager took it, with the manager's conditions.
        rule.dropped = false;
        rule.conditions = module.conditions;
        rule.impacted.clear();
        rule.impactedIndex.clear();
        // Features the catalogue does not hold are never impacted: the rules manager drops them.
        for (std::size_t i = 0; i < module.impacted.size(); ++i) {
            // Skipping the feature passes over its position as well, so the ids and their JSON
            // positions stay parallel.
            if (!content.featureIndex.contains(module.impacted[i])) continue;
            rule.impacted.push_back(module.impacted[i]);
            rule.impactedIndex.push_back(static_cast<int>(module.impactedAt[i]));
        }
        rule.result = module.result;
    }
}

}  // namespace

// Fails only when the root is no directory, and then leaves the content untouched. The error_code
// form keeps a file system error from being thrown and counts it as no directory.
bool LoadContent(const fs::path& root, Report& report, Content& content) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return false;
    // Starts from an empty content, so nothing of an earlier load, its catalogue included, mixes
    // with the new one.
    content = Content{};
    content.root = root;
    Loader loader(root, report, content);
    loader.Run();
    // Follows the walk because the folder names come from the settings it read. The rules are
    // last, as they need both the new feature index and the runtime started here.
    TakeCatalogue(root, loader.SetsFolder(), loader.FeatureFolders(), content);
    TakeModuleRules(loader.RulesFolder(), content);
    return true;
}

}  // namespace Talvex::Check
