#pragma once
// The content folder's JSON files as the engine reads them: parsed once each, listed by folder
// in load order, and references checked for their target and its type. Unreadable files and
// bad references become findings.
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "Content.h"
#include "Findings.h"

namespace Talvex::Check {

using Json = nlohmann::json;

// "<path>.json", as authors see the file.
inline std::string Display(const std::string& path) { return path + ".json"; }
// The value's "$type", or empty.
std::string TypeOf(const Json& j);
// A text or boolean member; empty or false when absent or of another kind.
std::string Text(const Json& j, const char* key);
bool Bool(const Json& j, const char* key);

class ContentFiles {
public:
    ContentFiles(std::filesystem::path root, Report& report) : _root(std::move(root)), _report(report) {}

    // The parsed file at a content path (no extension), or null; an unreadable file is reported once.
    const Json* File(const std::string& path);
    // Every content path below `folder`, in the order the engine loads them.
    std::vector<std::string> Folder(const std::string& folder) const;
    // A {"$ref": path} to an asset of `type`; the path, or empty after reporting why not.
    std::string Ref(const Json& value, const std::string& file, const std::string& jpath, const std::string& type,
                    const std::string& subject);

    Report& Findings() { return _report; }

private:
    std::filesystem::path _root;
    Report& _report;
    std::unordered_map<std::string, std::optional<Json>> _files;
};

// The products' variant tables: variant codes into `content`, and every scene action's target
// checked against the product's car model.
void CheckProducts(ContentFiles& files, Content& content);

}  // namespace Talvex::Check
