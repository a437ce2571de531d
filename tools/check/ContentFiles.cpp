/*
 * Reads the JSON files of a content folder and checks the products' scene targets against their
 * car models. CheckProducts drives the work: it lists the product files with Folder, gets them
 * parsed from File, follows the model reference with Ref, then holds the paths in target groups
 * and variant actions against that model's object tree. Parsed files stay in a cache keyed by
 * content path, so a model shared by two products is parsed once. Faults go to the shared Report
 * and the walk goes on.
 */
#include "ContentFiles.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Talvex::Check {

namespace fs = std::filesystem;

// Null means either that there is no such file or that it does not parse. Only the second adds a
// finding here, so a caller that must report a missing file does it itself, as Ref does.
const Json* ContentFiles::File(const std::string& path) {
    auto it = _files.find(path);
    if (it != _files.end()) return it->second ? &*it->second : nullptr;
    // The empty slot goes in before the file is opened, so a failed read is remembered too: the
    // next call for this path returns null at once and bad JSON is not reported twice. References
    // into an unordered_map survive later insertions, which lets callers keep the returned pointer
    // while they load other files.
    std::optional<Json>& slot = _files[path];
    std::ifstream in(_root / (path + ".json"), std::ios::binary);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    Json j = Json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        _report.Add(Level::Error, "content-unreadable", Display(path), Display(path), "$",
                    "the file is not valid JSON; the configurator skips it");
        return nullptr;
    }
    slot = std::move(j);
    return &*slot;
}

std::string TypeOf(const Json& j) {
    auto it = j.is_object() ? j.find("$type") : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> ContentFiles::Folder(const std::string& folder) const {
    std::vector<std::string> paths;
    std::error_code ec;
    const fs::path dir = _root / folder;
    if (!fs::is_directory(dir, ec)) return paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // The path is relative to the root, not to the folder, and loses its extension, because
        // that is the key File and Ref work with: Products/Sub/A.json becomes Products/Sub/A.
        fs::path rel = it->path().lexically_relative(_root);
        rel.replace_extension();
        paths.push_back(rel.generic_string());
    }
    // Directory iteration has no defined order; sorting keeps the order of findings and variant
    // codes the same from run to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Tests from the outside in: the value is there, it holds a text $ref, the file parses, its type
// matches. The first test that fails returns an empty path, which is all a caller has to look for.
std::string ContentFiles::Ref(const Json& value, const std::string& file, const std::string& jpath,
                              const std::string& type, const std::string& subject) {
    if (value.is_null()) {
        _report.Add(Level::Error, "reference-missing", subject, Display(file), jpath,
                    "the reference is empty; a " + type + " is expected here");
        return {};
    }
    auto it = value.is_object() ? value.find("$ref") : value.end();
    if (it == value.end() || !it->is_string()) {
        _report.Add(Level::Error, "reference-missing", subject, Display(file), jpath,
                    "expected a {\"$ref\": path} to a " + type);
        return {};
    }
    // Slashes at both ends are dropped, so "/Models/Car/" and "Models/Car" share one cache entry;
    // slashes inside the path stay.
    std::string target = it->get<std::string>();
    while (!target.empty() && target.back() == '/') target.pop_back();
    while (!target.empty() && target.front() == '/') target.erase(target.begin());
    const Json* j = File(target);
    if (!j) {
        std::error_code ec;
        // A file that is there but does not parse already has its content-unreadable finding from
        // File, so a reference finding is added only when the file does not exist.
        const bool exists = fs::exists(_root / (target + ".json"), ec);
        if (!exists)
            _report.Add(Level::Error, "reference-missing", subject, Display(file), jpath,
                        "'" + target + "' names no content file");
        return {};
    }
    const std::string actual = TypeOf(*j);
    if (actual != type) {
        _report.Add(Level::Error, "reference-type", subject, Display(file), jpath,
                    "'" + target + "' is a " + (actual.empty() ? std::string("file without a $type") : actual) +
                        ", not a " + type);
        return {};
    }
    return target;
}

// On a value that is not an object find gives end(), so callers can pass an array entry without
// testing its kind first.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool Bool(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

namespace {

// Every object path below a model's root, with the material names of its slots.
void ModelPaths(const Json& node, const std::string& prefix, std::map<std::string, std::set<std::string>>& out) {
    auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return;
    for (const Json& child : *children) {
        if (!child.is_object()) continue;
        // The root's own name is not part of the path: its child Body is "Body", and Door below
        // that is "Body/Door".
        const std::string path = prefix.empty() ? Text(child, "name") : prefix + "/" + Text(child, "name");
        // The entry is made even for an object without material slots, since CheckProducts takes
        // the presence of a path as proof that the object exists. Siblings of one name share an
        // entry, with their materials merged.
        std::set<std::string>& materials = out[path];
        if (auto comps = child.find("components"); comps != child.end() && comps->is_array())
            for (const Json& c : *comps)
                if (TypeOf(c) == "MaterialSlot") materials.insert(Text(c, "material"));
        ModelPaths(child, path, out);
    }
}

}  // namespace

void CheckProducts(ContentFiles& files, Content& content) {
    Report& report = files.Findings();
    for (const std::string& path : files.Folder("Products")) {
        const Json* j = files.File(path);
        if (!j || TypeOf(*j) != "ProductAsset") continue;
        std::map<std::string, std::set<std::string>> objects;
        std::set<std::string> rootMaterials;
        bool haveModel = false;
        if (auto model = j->find("model"); model != j->end()) {
            const std::string modelPath = files.Ref(*model, path, "$.model", "GameObject", Display(path));
            if (const Json* m = modelPath.empty() ? nullptr : files.File(modelPath)) {
                // Without a model there is nothing to compare a target with; the flag keeps one
                // bad model reference from turning into a finding for each action target.
                haveModel = true;
                ModelPaths(*m, "", objects);
                if (auto comps = m->find("components"); comps != m->end() && comps->is_array())
                    for (const Json& c : *comps)
                        if (TypeOf(c) == "MaterialSlot") rootMaterials.insert(Text(c, "material"));
            }
        }
        // Target groups as the configurator reads them: "@name" in an action's targets stands
        // for the group's paths. A group's paths are checked once, where the group is written.
        std::map<std::string, std::vector<std::string>> groups;
        if (auto g = j->find("targetGroups"); g != j->end() && g->is_object())
            for (const auto& [name, members] : g->items()) {
                // Made before the array test, so a group whose value is of the wrong kind is still
                // a known name with no paths, and an action that uses it is not reported as naming
                // an unknown group.
                std::vector<std::string>& paths = groups[name];
                if (!members.is_array()) continue;
                for (std::size_t i = 0; i < members.size(); ++i) {
                    paths.push_back(members[i].is_string() ? members[i].get<std::string>() : "");
                    const std::string& target = paths.back();
                    if (haveModel && !target.empty() && target != "." && !objects.contains(target))
                        report.Add(Level::Error, "action-target-missing", "@" + name, Display(path),
                                   "$.targetGroups." + name + "[" + std::to_string(i) + "]",
                                   "target group '" + name + "' names '" + target +
                                       "', which is no object of the car model");
                }
            }
        auto sets = j->find("featureSets");
        if (sets == j->end() || !sets->is_array()) continue;
        for (std::size_t s = 0; s < sets->size(); ++s) {
            const Json& set = (*sets)[s];
            auto features = set.find("features");
            if (features == set.end() || !features->is_array()) continue;
            for (std::size_t f = 0; f < features->size(); ++f) {
                const Json& variant = (*features)[f];
                const std::string code = Text(variant, "code");
                const std::string vpath = "$.featureSets[" + std::to_string(s) + "].features[" + std::to_string(f) + "]";
                // Collected before the haveModel test, so a product whose model could not be read
                // still supplies its codes. A variant without a text code adds an empty string.
                content.variantCodes.push_back(code);
                if (!haveModel) continue;
                for (const char* list : {"actions", "deselectActions"}) {
                    auto actions = variant.find(list);
                    if (actions == variant.end() || !actions->is_array()) continue;
                    for (std::size_t a = 0; a < actions->size(); ++a) {
                        const Json& action = (*actions)[a];
                        auto targets = action.find("targets");
                        if (targets == action.end() || !targets->is_array()) continue;
                        const std::string material = Text(action, "material");
                        // `group` is the name the target came through, or empty.
                        auto check = [&](const std::string& target, const std::string& tpath, const std::string& group) {
                            // An empty target and "." both mean the model's root, which ModelPaths
                            // leaves out of the object map. The root is therefore exempt from the
                            // lookup, and its slots come from rootMaterials.
                            const bool root = target.empty() || target == ".";
                            auto object = objects.find(target);
                            if (!root && object == objects.end()) {
                                if (group.empty())  // a group's own paths are reported where the group is
                                    report.Add(Level::Error, "action-target-missing", code, Display(path), tpath,
                                               "variant '" + code + "' acts on '" + target +
                                                   "', which is no object of the car model");
                                return;
                            }
                            // For the root, the lookup result may be end(), so it is dereferenced
                            // only in the other branch.
                            const std::set<std::string>& slots = root ? rootMaterials : object->second;
                            if (!material.empty() && !slots.contains(material))
                                report.Add(Level::Error, "action-target-missing", code, Display(path), tpath,
                                           "variant '" + code + "' sets material '" + material + "' on '" + target +
                                               "'" + (group.empty() ? "" : " (target group '" + group + "')") +
                                               ", which has no such material slot");
                        };
                        for (std::size_t t = 0; t < targets->size(); ++t) {
                            const std::string target = (*targets)[t].is_string() ? (*targets)[t].get<std::string>() : "";
                            const std::string tpath = vpath + "." + list + "[" + std::to_string(a) + "].targets[" +
                                                      std::to_string(t) + "]";
                            if (target.empty() || target.front() != '@') {
                                check(target, tpath, "");
                                continue;
                            }
                            const std::string name = target.substr(1);
                            auto group = groups.find(name);
                            if (group == groups.end()) {
                                report.Add(Level::Error, "action-target-missing", code, Display(path), tpath,
                                           "variant '" + code + "' names target group '" + name +
                                               "', which \"targetGroups\" does not hold; the action applies to no target");
                                continue;
                            }
                            // Members go through the same check at the location of the "@name"
                            // entry, because the material belongs to this action and not to the
                            // group. If one path of three lacks the material, one finding results,
                            // naming that path and the group.
                            for (const std::string& member : group->second) check(member, tpath, name);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace Talvex::Check
