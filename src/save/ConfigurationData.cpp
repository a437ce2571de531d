/*
 * Converts a ConfigurationData to its JSON text and back. The writer appends the text piece by
 * piece and sends only strings that need escaping through the JSON library. The reader has the
 * library parse the whole text, checks the kind of the values it uses, and fills a local result
 * that reaches the caller once everything has passed. Empty optionals are written as null and null
 * is read as an empty optional, so they survive a round trip, while the total price goes out but
 * is not read back.
 */
#include "save/ConfigurationData.h"

#include <nlohmann/json.hpp>

namespace Talvex::Save {

namespace {

using Json = nlohmann::json;

// Printable ASCII without a quote or a backslash is written as it stands (feature ids, prices);
// anything else goes through the JSON writer, which escapes it and replaces bad UTF-8.
bool NeedsEscaping(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // 0x7F counts as plain, which JSON allows; control characters below 0x20 must be escaped.
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return true;
    }
    return false;
}

void AppendString(std::string& out, const std::string& text) {
    if (NeedsEscaping(text)) {
        // The dump adds the surrounding quotes itself, hence the early return: a"b comes out as
        // "a\"b". Passing false keeps valid UTF-8 unescaped, and the replace handler matters
        // because the default one throws on bad bytes.
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

const char* Kind(const Json& j) { return j.type_name(); }

}  // namespace

std::string WriteConfigurationData(const ConfigurationData& data) {
    // Written by hand: the key order is part of the format, and this runs on every change.
    std::string out;
    // An estimate for one allocation, not a limit: 64 covers the fixed keys and brackets, and 10
    // covers {"id":""} plus a comma, so "trim-t1" counts 17. Escapes or null ids can need more,
    // and the string then simply grows.
    std::size_t size = 64 + (data.plateName ? data.plateName->size() : 0) + data.totalPrice.size();
    if (data.configuration)
        for (const FeatureData& feature : *data.configuration) size += 10 + (feature.id ? feature.id->size() : 0);
    out.reserve(size);
    out += "{\"configuration\":";
    if (!data.configuration) {
        out += "null";
    } else {
        out += '[';
        bool first = true;
        for (const FeatureData& feature : *data.configuration) {
            if (!first) out += ',';
            first = false;
            out += "{\"id\":";
            if (feature.id) AppendString(out, *feature.id);
            else out += "null";
            out += '}';
        }
        out += ']';
    }
    out += ",\"plateName\":";
    if (data.plateName) AppendString(out, *data.plateName);
    else out += "null";
    out += ",\"totalPrice\":";
    AppendString(out, data.totalPrice);
    out += '}';
    return out;
}

bool ReadConfigurationData(std::string_view json, ConfigurationData& data, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = std::string("expected an object, got ") + Kind(root);
        return false;
    }
    ConfigurationData read;
    // An empty array still fills the optional, with a list of no elements, so callers can tell it
    // from a missing or null key.
    if (const auto it = root.find("configuration"); it != root.end() && !it->is_null()) {
        if (!it->is_array()) {
            error = std::string("$.configuration: expected an array, got ") + Kind(*it);
            return false;
        }
        std::vector<FeatureData> features;
        features.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& element = (*it)[i];
            const std::string path = "$.configuration[" + std::to_string(i) + "]";
            if (!element.is_object()) {
                error = path + ": expected an object, got " + Kind(element);
                return false;
            }
            FeatureData feature;
            // An element without an id is still added below, so the result has as many entries as
            // the array and callers can report the gap.
            if (const auto id = element.find("id"); id != element.end() && !id->is_null()) {
                if (!id->is_string()) {
                    error = path + ".id: expected a string, got " + Kind(*id);
                    return false;
                }
                feature.id = id->get<std::string>();
            }
            features.push_back(std::move(feature));
        }
        read.configuration = std::move(features);
    }
    if (const auto it = root.find("plateName"); it != root.end() && !it->is_null()) {
        if (!it->is_string()) {
            error = std::string("$.plateName: expected a string, got ") + Kind(*it);
            return false;
        }
        read.plateName = it->get<std::string>();
    }
    // Reached only after every check has passed, which is what keeps the caller's data intact on
    // failure.
    data = std::move(read);
    return true;
}

}  // namespace Talvex::Save
