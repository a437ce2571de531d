#pragma once
// A catalog `factor` times the sample car's: the sample content with `factor - 1` more copies of
// every feature asset, rule, product variant and document feature and price (copy k of "x" is
// "x-gk"). For the benches and the tests that need a large catalog on the real start-up.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace Talvex::Testing::Catalog {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteJson(const fs::path& path, const Json& j) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << j.dump();
}

// Copy k of a feature id; copy 0 is the original.
inline std::string Copy(const std::string& id, int k) { return k == 0 ? id : id + "-g" + std::to_string(k); }

// Rewrites every reference to a feature asset so that it names copy k.
inline void RenameFeatureRefs(Json& j, int k) {
    if (j.is_object()) {
        if (auto it = j.find("$ref"); it != j.end() && it->is_string()) {
            const std::string ref = *it;
            if (ref.rfind("Configuration/Features/", 0) == 0) *it = Copy(ref, k);
        }
        for (auto& [key, value] : j.items()) RenameFeatureRefs(value, k);
    } else if (j.is_array()) {
        for (auto& value : j) RenameFeatureRefs(value, k);
    }
}

inline fs::path GenerateCatalogIn(int factor, std::string& document) {
    const fs::path source = TALVEX_CONTENT_DIR;
    Json doc = Json::parse(ReadText(fs::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json"));
    if (factor == 1) {
        document = doc.dump();
        return source;
    }
    const fs::path root = fs::temp_directory_path() /
                           ("talvex-catalog-" + std::to_string(factor) + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::copy(source, root, fs::copy_options::recursive);

    for (const auto& entry : fs::recursive_directory_iterator(source / "Configuration" / "Features")) {
        if (!entry.is_regular_file()) continue;
        const Json original = Json::parse(ReadText(entry.path()));
        const fs::path relative = fs::relative(entry.path(), source);
        for (int k = 1; k < factor; ++k) {
            Json feature = original;
            feature["UID"] = Copy(original["UID"], k);
            if (feature.contains("Bundle")) RenameFeatureRefs(feature["Bundle"], k);
            if (feature.contains("Dependencies")) RenameFeatureRefs(feature["Dependencies"], k);
            fs::path target = root / relative;
            target.replace_filename(Copy(relative.stem().string(), k) + ".json");
            WriteJson(target, feature);
        }
    }
    for (const auto& entry : fs::directory_iterator(source / "Configuration" / "FeatureSets")) {
        Json set = Json::parse(ReadText(entry.path()));
        const Json features = set["Features"];
        for (int k = 1; k < factor; ++k) {
            Json copies = features;
            RenameFeatureRefs(copies, k);
            for (auto& ref : copies) set["Features"].push_back(ref);
        }
        WriteJson(root / fs::relative(entry.path(), source), set);
    }
    for (const auto& entry : fs::recursive_directory_iterator(source / "Rules")) {
        if (!entry.is_regular_file()) continue;
        const Json original = Json::parse(ReadText(entry.path()));
        for (int k = 1; k < factor; ++k) {
            Json rule = original;
            RenameFeatureRefs(rule, k);
            WriteJson(root / "Rules" / ("g" + std::to_string(k)) / fs::relative(entry.path(), source / "Rules"), rule);
        }
    }
    for (const auto& entry : fs::directory_iterator(source / "Products")) {
        Json product = Json::parse(ReadText(entry.path()));
        for (auto& set : product["featureSets"]) {
            const Json features = set["features"];
            for (int k = 1; k < factor; ++k) {
                for (Json variant : features) {
                    variant["code"] = Copy(variant["code"], k);
                    set["features"].push_back(variant);
                }
            }
        }
        WriteJson(root / fs::relative(entry.path(), source), product);
    }

    for (auto& set : doc["content"]["configurator"]["configuration"]) {
        const Json features = set["features"];
        for (int k = 1; k < factor; ++k) {
            for (Json feature : features) {
                feature["uid"] = Copy(feature["uid"], k);
                set["features"].push_back(feature);
            }
        }
    }
    auto& prices = doc["session"]["prices"]["featurePrices"];
    const Json originalPrices = prices;
    for (int k = 1; k < factor; ++k) {
        for (Json price : originalPrices) {
            price["uid"] = Copy(price["uid"], k);
            if (price.contains("rules"))
                for (auto& rule : price["rules"]) rule["uid"] = Copy(rule["uid"], k);
            prices.push_back(price);
        }
    }
    document = doc.dump();
    return root;
}

}  // namespace Talvex::Testing::Catalog

namespace Talvex::Testing {

// Returns the content root (content/ itself for factor 1, else a folder of this process under the
// system's temporary one, written afresh; the caller may remove it) and fills `document` with the
// matching data document.
inline std::filesystem::path GenerateCatalog(int factor, std::string& document) {
    return Catalog::GenerateCatalogIn(factor, document);
}

}  // namespace Talvex::Testing
